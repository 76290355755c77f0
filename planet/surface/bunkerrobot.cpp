// "bunkerrobot" (scene 87): the bunker's robot and the empty container
// beside it. Once the power is on, the robot talks; at its last line it hands
// over the key code of the base. The back button stays locked while it talks.

#include "scenekit/dialoguebox.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "scenekit/timeline.h"
#include "shell/flickreel.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

// Speaker numbers used in the lines below; they follow the order of spec.portraits in build, so
// the two must change together.
constexpr int kRobot = 0, kHunter = 1;
// Steps count from 1, because tapRobot reads step 0 as a talk that has not begun.
constexpr kit::DialogueLine kLines[] = {
    {1, TextKey("Power restored. Systems online. Who has activated this unit?"), kRobot},
    {2, TextKey("I did. Who are you, and what is this place?"), kHunter},
    {3, TextKey("I am a maintenance unit of the research base beyond the ridge."), kRobot},
    {4, TextKey("A research base? I'm tracking a fugitive who came down on this planet."), kHunter},
    {5, TextKey("A ship landed near the base some time ago. Its pilot went inside."), kRobot},
    {6, TextKey("That's my bounty. How do I get into the base?"), kHunter},
    {7, TextKey("The entrance is sealed. Only a valid key code opens it."), kRobot},
    {8, TextKey("And I suppose you have one?"), kHunter},
    {9, TextKey("My memory was damaged when the power failed."), kRobot},
    {10, TextKey("Searching... One key code is still intact."), kRobot},
    {11, TextKey("Can you give it to me?"), kHunter},
    {12, TextKey("You restored my power. It is only fair that I help you."), kRobot},
    {13, TextKey("But be careful. Whatever is inside shut down this whole outpost."), kRobot},
    {14, TextKey("Transferring the key code to your device now."), kRobot},
    {15, TextKey("Thanks. I'll take it from here."), kHunter},
    {16, TextKey("Key code transferred. This unit will now begin its repairs."), kRobot},
};
// The step that hands over the key code, and the step after it that tapRobot takes as the end of
// the talk. Adding a seventeenth line means moving both, or the key code comes a line early and
// the robot counts as finished too soon.
constexpr int kKeyLine = 16, kFinished = 17;

constexpr TextKey kOffline("The robot is offline. A power cord is hooked up to it.");
constexpr TextKey kRepairing("The robot sits lifeless as it begins repair.");

constexpr kit::Area kRobotArea{183, 93, 66, 94};
// Ten frames at speed 8 take 1250 ms, so a turn of 2000 ms leaves the robot at rest for about 750
// ms before it swings back.
constexpr double kTurnMs = 2000, kAnimSpeed = 8;

// Spanish and German get the popup at size 12 instead of 14; the dialogue box has its own sizes in
// spec.textSizeIn.
bool smallText() {
    const std::string& l = state().language;
    return l == "es" || l == "de";
}

class BunkerRobot : public LocationScene {
public:
    BunkerRobot() : LocationScene(87) {}

private:
    void build(engine::Object view) override {
        robotSound_ = loadSound("sounds/robot.mp3");
        // Read at entry, which is enough for the pictures and the turning: the switch that sets
        // this key is in another scene.
        const bool powered = isOn(Key::bunkerswitchon);

        kit::picture(view, "images/bunkerrobot.jpg", {240, 160, 480, 320});
        kit::picture(view, "images/robotactivated.jpg", {363, 229, 106, 74}).setVisible(powered);
        // Both reels use the same ten images in opposite order, so frame 1 of backward_ is image
        // 10. That is why play() can run either one from frame 1 to 10.
        forward_ = kit::reel(view, "images/brosanim", 1, 10, kRobotArea);
        backward_ = kit::reel(view, "images/brosanim", 10, 1, kRobotArea);
        forward_.object().setVisible(false);
        backward_.object().setVisible(false);
        kit::itemPicture(view, "container", "images/containerpickup.jpg", {68, 225, 58, 70});
        kit::hotspot(view, {188, 125, 166, 142}, [this] { tapRobot(); });

        kit::DialogueSpec spec;
        // Step and activity are tied to state keys, which is how a talk broken off can be found
        // active again below.
        spec.counter = Key::diagbyos;
        spec.active = Key::diagactivebyos;
        spec.lines = kLines;
        spec.portraits = {"images/byos.jpg", "images/hunter.jpg"};
        spec.flashSound = loadSound("sounds/read.mp3");
        spec.textSizeIn = {{"es", 10}, {"de", 10}, {"ja", 11}, {"ko", 11}};
        // The usual way to the key code: the tap that brings step 16 gives it. A talk resumed at
        // that step has no such tap, hence the separate check after the box is built.
        spec.afterTap = [](int step) {
            if (step == kKeyLine) kit::giveitem("basekey");
        };
        dialogue_ = kit::DialogueBox(view, std::move(spec));
        // Resumed at the last line: the key code, unless it was given before the app closed.
        if (dialogue_.active() && dialogue_.step() == kKeyLine) kit::giveitem("basekey");

        const float size = smallText() ? 12.0f : 14.0f;
        popup_ = kit::Popup(view, {.message = kOffline, .name = "robot", .size = size});
        popup_.showsWith(kRepairing);

        if (powered) turn();
    }

    // What a tap does depends on the step and the power. Step 0 starts the talk with power and
    // shows the offline message without it; step 17 with power shows the repair message. A tap
    // during the talk, or at a step in between, does nothing here.
    void tapRobot() {
        if (dialogue_.active()) return;
        const bool powered = isOn(Key::bunkerswitchon);
        if (dialogue_.step() == 0 && powered) {
            engine::play(robotSound_);
            dialogue_.start(1);
        } else if (dialogue_.step() == 0) {
            popup_.show();
        } else if (dialogue_.step() == kFinished && powered) {
            // The popup was built with the offline message, so the text must be changed before it
            // is shown.
            popup_.setMessage(kRepairing);
            popup_.show();
        }
    }

    // The powered robot turns back and forth without end.
    void turn() {
        // One round lasts 4000 ms: backward_ at 0, forward_ at 2000, then turn() sets up the next
        // round under the same name.
        kit::timeline("robotturn", {
                                       {0, [this] { play(backward_, forward_); }},
                                       {kTurnMs, [this] { play(forward_, backward_); }},
                                       {2 * kTurnMs, [this] { turn(); }},
                                   });
    }

    // Hides the other reel first, so the two never show together over the same area. The reels
    // come by reference because the calls must act on the scene's own members.
    static void play(FlickReel& shown, FlickReel& other) {
        other.object().setVisible(false);
        shown.object().setVisible(true);
        shown.play(kAnimSpeed, PlayOptions{.startFrame = 1, .endFrame = 10, .loop = 1});
    }

    engine::Sound robotSound_;
    FlickReel forward_, backward_;
    kit::DialogueBox dialogue_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBunkerrobot() { return std::make_unique<BunkerRobot>(); }

}  // namespace game
