// "sceneplanetbaseend": the captured base, one still picture under two pages
// of narration. The second page's tap goes on to "scenemanufactureend".

#include <memory>

#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "story/endingdialogue.h"

namespace game {

namespace {

// At namespace scope the pages outlive build, so they can still be read when a later tap turns the
// page.
constexpr kit::DialogueLine kPages[] = {
    {1, TextKey("Without their commander, the patrol gave up the fight. Before nightfall the base was ours."), -1},
    {2, TextKey("The android went straight to the base's computers and found what it had come for: the manufacturing data."), -1},
};

class ScenePlanetBaseEnd : public FullScreen {
    void build(engine::Object view) override {
        hideinventoryui();
        // The area is a centre and a size: 240 plus or minus 240 covers x 0 to 480, and 160 plus
        // or minus 160 covers y 0 to 320.
        kit::picture(view, "images/endplanetbase.jpg", {240, 160, 480, 320});
        // The leave callback captures nothing, so it needs no member of this scene when it runs.
        dialogue_ = endingdialogue(view, {.counter = Key::diagendbase,
                                          .active = Key::diagactiveendbase,
                                          .pages = kPages,
                                          .start = EndingStart::saved,
                                          .leave = [] { fadetoscene("scenemanufactureend", "onhangarshuttleStart"); }});
    }

    // Held as a member because build returns before the first tap.
    kit::DialogueBox dialogue_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeSceneplanetbaseend() { return std::make_unique<ScenePlanetBaseEnd>(); }

}  // namespace game
