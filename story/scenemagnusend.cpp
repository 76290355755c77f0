// "scenemagnusend": the first scene of the ending. The control room's talk
// is over; close up, the light of an armed grenade blinks while the hunter
// speaks six lines. The end music begins here and plays on to the credits.
// The sixth line's tap goes on to the throw, "scenemagnusendtwo".

#include <memory>

#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "shell/flickreel.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "story/endingdialogue.h"

namespace game {

namespace {

// The hunter's six lines, the portrait on each.
constexpr kit::DialogueLine kLines[] = {
    {1, TextKey("I took this job to dispose of a target. No questions asked. That's how I've always worked."), 0},
    {2, TextKey("But this target thinks for itself, and it has told me more truth than my employers ever did."), 0},
    {3, TextKey("You never came to stop a fugitive, Commander. You came to bury what it knows."), 0},
    {4, TextKey("So let me make my position clear."), 0},
    {5, TextKey("The contract is off. This is my answer."), 0},
    {6, TextKey("Catch."), 0},
};

class SceneMagnusEnd : public FullScreen {
    void build(engine::Object view) override {
        planettoend();
        hideinventoryui();
        kit::picture(view, "images/endmagnus.jpg", {240, 160, 480, 320});
        // Four images of 15 display frames each, round and round.
        FlickReel light = kit::reel(view, "images/magnusdot", 0, 3, {273, 128, 70, 70});
        light.play(2, PlayOptions{.startFrame = 1, .endFrame = 4, .loop = 0});
        engine::nameObject("magnusdot", light.object());
        dialogue_ = endingdialogue(view, {.counter = Key::diagmagnus,
                                          .active = Key::diagactivemagnus,
                                          .pages = kLines,
                                          .start = EndingStart::saved,
                                          .leave = [] { fadetoscene("scenemagnusendtwo", "onhangarshuttleStart"); }});
    }

    kit::DialogueBox dialogue_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeScenemagnusend() { return std::make_unique<SceneMagnusEnd>(); }

}  // namespace game
