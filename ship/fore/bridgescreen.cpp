// "bridgescreen" (scene 122): the bridge's main screen, where Commander
// Tyrax of the security patrol calls the hunter off the fugitive. While the
// call runs the transmission flickers on the screen and the back button is
// locked; it resumes at its saved line. Taking it to its end is one of the
// two conditions of the escape pod's launch.

#include "engine/audio.h"
#include "engine/time.h"
#include "scenekit/dialoguebox.h"
#include "scenekit/hotspot.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

enum Speaker { tyrax = 0, hunter = 1 };
constexpr kit::DialogueLine kCall[] = {
    {1, TextKey("This is Commander Tyrax of the security patrol force. Unknown vessel, identify yourself."), tyrax},
    {2, TextKey("I know who you are, hunter. You are tracking the fugitive who fled aboard this ship."), tyrax},
    {3, TextKey("The robotics company put a price on his head. That makes him my business."), hunter},
    {4, TextKey("He is under the protection of the patrol now. Your contract ends here."), tyrax},
    {5, TextKey("Nobody told me. And I came a long way to collect."), hunter},
    {6, TextKey("Then hear it from me. Leave this ship and turn back, or be treated as hostile."), tyrax},
    {7, TextKey("My patrol is on its way. We will reach this sector within the day."), tyrax},
    {8, TextKey("Then I had better be done by the time you get here."), hunter},
    {9, TextKey("Do not test me, hunter. When I arrive, you will be gone or in chains."), tyrax},
};
constexpr kit::Area kScreen{241, 101, 252, 202};
constexpr double kForwardHoldMs = 1000, kReverseHoldMs = 3000, kFadeOutMs = 1000;

class BridgeScreen : public LocationScene {
public:
    BridgeScreen() : LocationScene(122) {}

private:
    void build(engine::Object view) override {
        engine::Sound read = loadSound("sounds/read.mp3");
        kit::picture(view, "images/bridgescreen.jpg", {240, 160, 480, 320});
        forward_ = kit::reel(view, "images/screencomanim", 1, 5, kScreen);
        reverse_ = kit::reel(view, "images/screencomanim", 5, 1, kScreen);
        forward_.object().setVisible(false);
        reverse_.object().setVisible(false);

        call_ = kit::DialogueBox(view, {.counter = Key::diagscreen,
                                        .active = Key::diagactivescreen,
                                        .lines = kCall,
                                        .portraits = {"images/tyrex.jpg", "images/hunter.jpg"},
                                        .flashSound = read,
                                        .afterTap = [this](int) {
                                            if (!call_.active()) endTransmission();
                                        }});
        transmitForward();
    }

    // The loop tests the call before each step, so a finished call stops it.
    void transmitForward() {
        if (!call_.active()) return;
        reverse_.object().setVisible(false);
        forward_.object().setVisible(true);
        forward_.play(8, PlayOptions{.startFrame = 1, .endFrame = 5, .loop = 1});
        kit::after("screencomanim", kForwardHoldMs, [this] { transmitReverse(); });
    }

    void transmitReverse() {
        if (!call_.active()) return;
        forward_.object().setVisible(false);
        reverse_.object().setVisible(true);
        reverse_.play(8, PlayOptions{.startFrame = 1, .endFrame = 5, .loop = 1});
        kit::after("screencomanim", kReverseHoldMs, [this] { transmitForward(); });
    }

    void endTransmission() {
        transitionStash().put("screencomfadea", engine::transitionTo(forward_.object(), engine::Prop::Alpha, 0, kFadeOutMs));
        transitionStash().put("screencomfadeb", engine::transitionTo(reverse_.object(), engine::Prop::Alpha, 0, kFadeOutMs));
    }

    FlickReel forward_, reverse_;
    kit::DialogueBox call_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBridgescreen() { return std::make_unique<BridgeScreen>(); }

}  // namespace game
