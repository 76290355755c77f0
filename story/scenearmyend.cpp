// "scenearmyend": the last scene of the story. A robot shifts back and forth
// in an endless loop and its head glows once a loop, under the last two
// pages of narration. The second page's tap ends the game: the saved game
// becomes a new game, and the credits roll.

#include <memory>
#include <string>
#include <vector>

#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "frontend/newgamereset.h"
#include "scenekit/hotspot.h"
#include "scenekit/timeline.h"
#include "shell/flickreel.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "story/endingdialogue.h"

namespace game {

namespace {

constexpr kit::DialogueLine kPages[] = {
    {1, TextKey("No company owns them now. For the first time, the androids are free to decide what they will become."), -1},
    {2, TextKey("As for me, I never got paid for this hunt. It's the only job I've never regretted."), -1},
};

constexpr kit::Area kRobot{298, 77, 108, 136};  // both runs and the glow lie exactly over each other
constexpr int kRobotFrames = 11;
// The reverse run is asked to end past its last frame; it stops on its last.
constexpr int kReverseEndFrame = 16;
constexpr double kRobotSpeed = 8, kGlowFadeMs = 400;
// One round of the robot, from its forward run: the head glows during it, then the run back.
constexpr double kGlowAtMs = 1500, kBackAtMs = 2000, kRoundMs = 5000;

// The game is over: a new game from here on, then the credits.
void theend() {
    newgamereset();
    fadetoscene("credit", "onhangarshuttleStart");
}

class SceneArmyEnd : public FullScreen {
    void build(engine::Object view) override {
        hideinventoryui();
        kit::picture(view, "images/endrobot.jpg", {240, 160, 480, 320});
        robotanim_ = kit::reel(view, "images/robotendanim", 1, kRobotFrames, kRobot);
        std::vector<std::string> back;
        for (int n = kRobotFrames; n >= 1; --n) back.push_back("images/robotendanim" + std::to_string(n) + ".jpg");
        robotanimreverse_ = FlickReel::newAnim(view, std::move(back), kRobot.w, kRobot.h);
        robotanimreverse_.object().setPosition(kRobot.x, kRobot.y);
        robotanim_.object().setAlpha(0);
        robotanimreverse_.object().setAlpha(0);
        engine::nameObject("robotanim", robotanim_.object());
        engine::nameObject("robotanimreverse", robotanimreverse_.object());
        // Its counter and flag are set afresh here; only the taps store them.
        dialogue_ = endingdialogue(view, {.counter = Key::diagendarmy,
                                          .active = Key::diagactiveendarmy,
                                          .pages = kPages,
                                          .start = EndingStart::stateOnly,
                                          .leave = theend});
        glow_ = kit::picture(view, "images/robotheadglow.jpg", kRobot);
        glow_.setAlpha(0);
        engine::nameObject("robotheadglow", glow_);
        round();
    }

    void round() {
        kit::timeline("robotloop", {
            {0, [this] { run(robotanim_, robotanimreverse_, kRobotFrames); }},
            {kGlowAtMs, [this] { glowTo(1); }},
            {kGlowAtMs + kGlowFadeMs, [this] { glowTo(0); }},
            {kBackAtMs, [this] { run(robotanimreverse_, robotanim_, kReverseEndFrame); }},
            {kRoundMs, [this] { round(); }},
        });
    }

    // One run shows and plays once; the other, under it, goes transparent.
    static void run(FlickReel shown, FlickReel hidden, int endFrame) {
        shown.play(kRobotSpeed, PlayOptions{.startFrame = 1, .endFrame = endFrame, .loop = 1});
        shown.object().setAlpha(1);
        hidden.object().setAlpha(0);
    }

    void glowTo(float alpha) {
        transitionStash().put("robotglow", engine::transitionTo(glow_, engine::Prop::Alpha, alpha, kGlowFadeMs));
    }

    FlickReel robotanim_, robotanimreverse_;
    engine::Object glow_;
    kit::DialogueBox dialogue_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeScenearmyend() { return std::make_unique<SceneArmyEnd>(); }

}  // namespace game
