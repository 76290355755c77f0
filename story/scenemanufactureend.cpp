// "scenemanufactureend": the manufacturing line at work under two pages of
// narration. Sparks flare at one point of the line every 1900 ms while a
// brighter picture of its left part pulses with them. The second page's tap
// goes on to "scenearmyend".

#include <memory>

#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "scenekit/particlefx.h"
#include "scenekit/timeline.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "story/endingdialogue.h"

namespace game {

namespace {

constexpr kit::DialogueLine kPages[] = {
    {1, TextKey("Far below the base the assembly lines were still running, turning out new androids by the hundred."), -1},
    {2, TextKey("They weren't machines built to obey. Each one was made to think and feel, just like the android beside me."), -1},
};

constexpr kit::Area kBright{167, 160, 334, 320};  // the left part, x 0 to 334
constexpr float kSparksX = 155, kSparksY = 137;
constexpr double kFirstSparksMs = 400, kSparksOnMs = 400, kSparksOffMs = 1500, kBrightFadeMs = 400;

class SceneManufactureEnd : public FullScreen {
    void build(engine::Object view) override {
        hideinventoryui();
        kit::picture(view, "images/endmanu.jpg", {240, 160, 480, 320});
        bright_ = kit::picture(view, "images/manubright.jpg", kBright);
        bright_.setAlpha(0);
        engine::nameObject("manubright", bright_);
        // Its counter and flag are set afresh here; only the taps store them.
        dialogue_ = endingdialogue(view, {.counter = Key::diagendmanu,
                                          .active = Key::diagactiveendmanu,
                                          .pages = kPages,
                                          .start = EndingStart::stateOnly,
                                          .leave = [] { fadetoscene("scenearmyend", "onhangarshuttleStart"); }});
        sparks_ = kit::sparkfx(view, {.x = kSparksX, .y = kSparksY});
        pulse(kFirstSparksMs);
    }

    // The pulse goes on, also after the last page, until the scene is left.
    void pulse(double firstAtMs) {
        kit::timeline("sparkpulse", {
            {firstAtMs, [this] { sparks(true); }},
            {firstAtMs + kSparksOnMs, [this] { sparks(false); }},
            {firstAtMs + kSparksOnMs + kSparksOffMs, [this] { pulse(0); }},
        });
    }

    void sparks(bool on) {
        if (on) sparks_.start();
        else sparks_.stop();
        transitionStash().put("manubright", engine::transitionTo(bright_, engine::Prop::Alpha, on ? 1 : 0, kBrightFadeMs));
    }

    engine::Object bright_;
    kit::Emitters sparks_;
    kit::DialogueBox dialogue_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeScenemanufactureend() { return std::make_unique<SceneManufactureEnd>(); }

}  // namespace game
