// "introone": the first scene of the intro, where a new game begins. Three
// pages of the hunter's narration over a satellite that turns and a glow that
// breathes; the third page's tap goes on to "introtwo".

#include <memory>

#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "shell/flickreel.h"
#include "shell/scenes.h"
#include "story/namedpicture.h"
#include "story/narratorpage.h"

namespace game {

namespace {

class IntroOne : public IntroScene {
    void pictures(engine::Object view) override {
        namedPicture(view, "images/introbg1.jpg", {240, 160, 480, 320});
        satellite_ = kit::reel(view, "images/satanim", 1, 6, {363, 59, 74, 70});
        engine::nameObject("satellite", satellite_.object());
        glow_ = namedPicture(view, "images/satglow.jpg", {270, 99, 32, 32});
        glow_.setAlpha(1);
    }

    NarratorSpec page() override {
        return {.firstPage = 1, .lastPage = 3, .shownAtStart = false, .leave = introLeaveTo("introtwo")};
    }

    void cycles() override {
        satellite_.play(6, PlayOptions{.startFrame = 1, .endFrame = 6, .loop = 0});
        glowcycle({.lead = glow_, .halfMs = 500, .first = FirstHalf::in});
    }

    FlickReel satellite_;
    engine::Object glow_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeIntroone() { return std::make_unique<IntroOne>(); }

}  // namespace game
