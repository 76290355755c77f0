// "introtwo": page 4 of the intro. Stars stream out of one point behind the
// cockpit window, whose picture flickers between two versions; the page's tap
// goes on to "introthree".

#include <memory>

#include "engine/particles.h"
#include "scenekit/lights.h"
#include "shell/scenes.h"
#include "story/namedpicture.h"
#include "story/narratorpage.h"

namespace game {

namespace {

const engine::ParticleType kStarfield{
    .image = "images/stars1.png", .width = 96, .height = 96, .lifeMs = 5000,
    .speed = 100, .directionSpread = 360, .rotationSpread = 360, .facesTravel = false,
    .opacity = 0, .fadeInSpeed = 2, .fadeOutSpeed = -0.7f, .fadeOutDelayMs = 1250,
    .scale = 0.15f, .scaleVariation = 0.15f, .scaleInSpeed = 2,
    .removeOffScreen = false, .additive = true, .colorChange = {50, 50, 50}};

constexpr kit::Area kScreen{240, 160, 480, 320};

class IntroTwo : public IntroScene {
    void pictures(engine::Object view) override {
        useParticles();
        namedPicture(view, "images/introstarbg.jpg", kScreen);
        engine::Object starfield = engine::newGroup(view);
        engine::particles::defineType("starfield", kStarfield);
        engine::particles::createEmitter("starfieldE1", starfield, 300, 92, 0, true);
        engine::particles::attach("starfieldE1", "starfield", 12, 99999, 0);

        // Where the mask is dark, the stars show through the window.
        first_ = namedPicture(view, "images/introbg2.jpg", kScreen);
        first_.setMask("images/introbg2mask.jpg", kScreen.w, kScreen.h, kScreen.x, kScreen.y);
        second_ = namedPicture(view, "images/introbg2_2.jpg", kScreen);
        second_.setMask("images/introbg2mask.jpg", kScreen.w, kScreen.h, kScreen.x, kScreen.y);
    }

    NarratorSpec page() override { return {.firstPage = 4, .lastPage = 4, .leave = introLeaveTo("introthree")}; }

    void cycles() override {
        engine::particles::start("starfieldE1");
        // The console blink's timing, the first version in the opposite phase.
        constexpr int kFirst = 0, kSecond = 1;
        kit::lightcycle({.lamps = {first_, second_},
                         .steps = {{200, 1, kSecond}, {200, 0, kFirst}, {400, 0, kSecond}, {400, 1, kFirst},
                                   {700, 1, kSecond}, {700, 0, kFirst}, {900, 0, kSecond}, {900, 1, kFirst}},
                         .cycleMs = 1200,
                         .byVisibility = true,
                         .names = {{"terminalanima", "terminalanima", "terminalanimb", "terminalanimb", "terminalanimb",
                                    "terminalanimb", "terminalanimb", "terminalanimb", "terminalanimc"}}});
    }

    engine::Object first_, second_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeIntrotwo() { return std::make_unique<IntroTwo>(); }

}  // namespace game
