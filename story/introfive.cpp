// "introfive": page 7, the last of the intro. Smoke rises over the landed
// ship; the page's tap ends the intro: the ship's music takes over from the
// intro's as the curtain closes, and play begins in the "hangar".

#include <memory>

#include "engine/scene.h"
#include "scenekit/particlefx.h"
#include "shell/scenes.h"
#include "story/namedpicture.h"
#include "shell/sounds.h"
#include "story/narratorpage.h"

namespace game {

namespace {

const kit::PlumeLook kSmoke{.image = "images/smoke1_light_dark.png", .w = 128, .h = 128, .speed = 30, .speedVariation = 5};

class IntroFive : public IntroScene {
    void pictures(engine::Object view) override {
        namedPicture(view, "images/introbg5.jpg", {240, 160, 480, 320});
        smokeE2_ = kit::smokefx(view, {.emitter = "smokeE2", .x = 155, .y = 80, .loop = true, .type = "smoke", .look = kSmoke});
        smokeE1_ = kit::smokefx(view, {.emitter = "smokeE1", .x = 256, .y = 110, .loop = true, .type = "smoke", .look = kSmoke});
    }

    NarratorSpec page() override {
        return {.firstPage = 7, .lastPage = 7, .leave = [] {
                    introtogame();
                    engine::gotoScene("hangar");
                }};
    }

    void cycles() override {
        smokeE1_.start();
        smokeE2_.start();
    }

    kit::Emitters smokeE1_, smokeE2_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeIntrofive() { return std::make_unique<IntroFive>(); }

}  // namespace game
