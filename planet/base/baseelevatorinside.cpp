// "baseelevatorinside" (scene 110): the elevator cabin. Its security
// compartment holds the cable cutters and stands open once the launch
// terminal has enabled the lift's maintenance; the wrench unscrews the
// keypad, and behind it lies the magnet. The wrench stays in hand.

#include <memory>

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/flickreel.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

// Runs two separate puzzles, the compartment and the keypad, whose state lives in progress flags
// and not in the class. build() creates the pictures and then shows those that match the flags, so
// a return visit finds the cabin as it was left. The tap handlers test the same flags to choose
// between ignoring the tap, showing a message in the one shared popup and taking the next step.
constexpr kit::Area kCompartment{436, 197, 72, 108};
// Areas give centre x, centre y, width and height. This one spans x 14 to 88 and y 179 to 253,
// over the lower part of the keypad, which spans x 0 to 98 and y 148 to 246.
constexpr kit::Area kMagnet{51, 216, 74, 74};
constexpr TextKey kLocked = TextKey("A security compartment. It's locked.");
constexpr TextKey kKeypad = TextKey("You press the keypad, but nothing happens.");
// The keypad's eight frames at speed 3 take 80 display frames; the magnet shows after them.
constexpr double kMagnetAfterMs = 2700;

class BaseElevatorInside : public LocationScene {
public:
    BaseElevatorInside() : LocationScene(110) {}

private:
    void build(engine::Object view) override {
        wrench_ = loadSound("sounds/wrench.mp3");
        kit::picture(view, "images/baseinsideelevator.jpg", {240, 160, 480, 320});
        cutters_ = kit::picture(view, "images/cablecutterpickup.jpg", kCompartment);
        // Taps must count while the cutters are still hidden, or the locked compartment could not
        // answer with its message.
        kit::hiddenHotspot(cutters_, kit::Hidden::invisible, [this] { tapCompartment(); });
        emptied_ = kit::hiddenPicture(view, "images/cablecuttertaken.jpg", kCompartment);
        keypad_ = kit::reel(view, "images/wrenchanim", 1, 8, {49, 197, 98, 98});
        kit::hiddenHotspot(keypad_.object(), kit::Hidden::invisible, [this] { tapKeypad(); });
        magnet_ = kit::hiddenPicture(view, "images/magnetpickup.jpg", kMagnet);
        kit::makeHotspot(magnet_, [this] { takeMagnet(); });
        magnetTaken_ = kit::hiddenPicture(view, "images/magnettaken.jpg", kMagnet);
        popup_ = kit::Popup(view, {.message = kLocked, .name = "keypad"});
        popup_.showsWith(kKeypad);

        if (isOn(Key::elevatorbtnsunscrewed)) {
            magnet_.setVisible(!isOn(Key::magnetremove));
            magnetTaken_.setVisible(isOn(Key::magnetremove));
        }
        if (isOn(Key::baseliftmaintenance)) cutters_.setVisible(true);
        // Must follow the maintenance check: with both flags on, that one shows the cutters and
        // this one hides them again.
        if (isOn(Key::cablecuttersremove)) {
            cutters_.setVisible(false);
            emptied_.setVisible(true);
        }
    }

    void say(TextKey message) {
        popup_.setMessage(message);
        popup_.show();
    }

    void tapCompartment() {
        if (isOn(Key::cablecuttersremove)) return;
        if (!isOn(Key::baseliftmaintenance)) {
            say(kLocked);
            return;
        }
        // The pictures change in the callback handed to giveitem, so the swap waits on the giving.
        kit::giveitem("cablecutters", [this] {
            cutters_.setVisible(false);
            emptied_.setVisible(true);
        });
    }

    void tapKeypad() {
        if (isOn(Key::elevatorbtnsunscrewed)) return;
        if (!isOn(Key::wrenchselected)) {
            say(kKeypad);
            return;
        }
        engine::play(wrench_);
        keypad_.object().setVisible(true);
        keypad_.play(3, PlayOptions{.startFrame = 1, .endFrame = 8, .loop = 1});
        // Set at once, not after the animation: a second tap during the 2700 ms then returns
        // early, and if the player leaves before the timer fires, build() shows the magnet on the
        // next visit.
        progress(Key::elevatorbtnsunscrewed, 1);
        kit::after("onTouchbuttons", kMagnetAfterMs, [this] {
            magnet_.setVisible(true);
            keypad_.object().setVisible(false);
        });
    }

    void takeMagnet() {
        kit::giveitem("magnet", [this] {
            magnet_.setVisible(false);
            magnetTaken_.setVisible(true);
        });
    }

    engine::Sound wrench_;
    engine::Object cutters_, emptied_, magnet_, magnetTaken_;
    FlickReel keypad_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBaseelevatorinside() { return std::make_unique<BaseElevatorInside>(); }

}  // namespace game
