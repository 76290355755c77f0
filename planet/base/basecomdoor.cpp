// "basecomdoor" (scene 114): the door behind the communications room, which
// opens only while both of its buttons are down. A press by hand holds its
// button for a second and lets the other one go, so the player sets the
// magnet on the right button, locks it there with the wrench and then
// presses the left one.

#include <cstddef>
#include <memory>
#include <string>

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/flickreel.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr double kHoldMs = 1000;

struct Button {
    engine::Object pressed, lamp;
    // A held lamp stays lit as the button comes up (the wrench holds the right one).
    void release(bool lampHeld = false) {
        pressed.setVisible(false);
        if (!lampHeld) lamp.setVisible(false);
    }
};

class BaseComDoor : public LocationScene {
public:
    BaseComDoor() : LocationScene(114) {}

private:
    void build(engine::Object view) override {
        leftSound_ = loadSound("sounds/armswitch1.mp3");
        rightSound_ = loadSound("sounds/armswitch2.mp3");
        placed_ = loadSound("sounds/placed.mp3");

        kit::picture(view, "images/basecommunicationsdoor.jpg", {240, 160, 480, 320});
        door_ = kit::reel(view, "images/comdooranim", 1, 5, {236, 137, 248, 248});
        kit::hiddenHotspot(door_.object(), kit::Hidden::invisible, [this] { tapDoor(); });
        left_.pressed = kit::hiddenPicture(view, "images/comleftbtnpressed.jpg", {81, 167, 44, 44});
        right_.pressed = kit::hiddenPicture(view, "images/comrightbtnpressed.jpg", {396, 167, 44, 44});
        left_.lamp = kit::hiddenPicture(view, "images/comdoorleftgreen.jpg", {87, 102, 40, 40});
        right_.lamp = kit::hiddenPicture(view, "images/comdoorrightgreen.jpg", {390, 102, 40, 40});
        kit::hotspot(view, {80, 153, 52, 79}, [this] { tapButton(true); });
        kit::hotspot(view, {400, 153, 52, 79}, [this] { tapButton(false); });
        magnet_ = kit::hiddenPicture(view, "images/magnetrightplaced.jpg", {400, 142, 38, 24});
        magnetWrench_ = kit::hiddenPicture(view, "images/magnetrightplacedwrench.jpg", {398, 156, 42, 62});
        popup_ = kit::Popup(view, {.message = "This door requires both buttons to be activated.",
                                   .name = "door",
                                   .size = 14});
        showPlaced();
    }

    // Wherever the magnet was set, it sits on the right button; the wrench
    // locks it there and keeps that button lit.
    void showPlaced() {
        if (!isOn(Key::magnetplaced)) return;
        magnet_.setVisible(!isOn(Key::wrenchplaced));
        magnetWrench_.setVisible(isOn(Key::wrenchplaced));
        if (isOn(Key::wrenchplaced)) right_.lamp.setVisible(true);
    }

    void tapButton(bool isLeft) {
        const bool magnet = isOn(Key::magnetselected), wrench = isOn(Key::wrenchselected);
        if (magnet && !isOn(Key::wrenchplaced)) {
            kit::applyitem({.item = "magnet", .progress = Key::magnetplaced, .sound = placed_,
                            .effect = [this] { showPlaced(); }});
        } else if (wrench && isOn(Key::magnetplaced)) {
            kit::applyitem({.item = "wrench", .progress = Key::wrenchplaced, .sound = placed_,
                            .effect = [this] { showPlaced(); }});
        } else if (!magnet && !wrench) {
            if (isLeft) pressLeft();
            else if (!isOn(Key::wrenchplaced)) pressRight();
        }
    }

    void pressLeft() {
        if (!isOn(Key::wrenchplaced)) {
            right_.release();
        } else if (!doorOpen_) {
            engine::play(sounds().doorsound);
            doorOpen_ = true;
            door_.object().setVisible(true);
            door_.play(8, PlayOptions{.startFrame = 1, .endFrame = 5, .loop = 1});
        }
        engine::play(leftSound_);
        hold(left_, "left");
    }

    void pressRight() {
        engine::play(rightSound_);
        left_.release();
        hold(right_, "right");
    }

    // Each press lets its button go a second later, whatever presses follow it.
    void hold(Button& button, const char* side) {
        button.lamp.setVisible(true);
        button.pressed.setVisible(true);
        kit::after(std::string("comdoorrelease") + side + std::to_string(++presses_), kHoldMs,
                   [this, &button] { button.release(&button == &right_ && isOn(Key::wrenchplaced)); });
    }

    void tapDoor() {
        if (doorOpen_) fadetoscene("baseserviceroom", "onhangarshuttleStart");
        else popup_.show();
    }

    engine::Sound leftSound_, rightSound_, placed_;
    FlickReel door_;
    Button left_, right_;
    engine::Object magnet_, magnetWrench_;
    kit::Popup popup_;
    bool doorOpen_ = false;
    std::size_t presses_ = 0;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasecomdoor() { return std::make_unique<BaseComDoor>(); }

}  // namespace game
