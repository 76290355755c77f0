// "baserocketfuel" (scene 104): the rocket's fuel compartment, close up. The
// maintenance key unlocks it, the tube goes in, and the empty can comes back
// full of fuel for the sewer. The wrench lies on the rocket's hull beside it.

#include <memory>

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/flickreel.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kDoor{195, 174, 250, 194};
constexpr TextKey kCompartment = TextKey("It's the fuel compartment for the rocket.");
constexpr TextKey kTube = TextKey("This tube will help remove some fuel.");
constexpr double kCanShownMs = 2000;

class BaseRocketFuel : public LocationScene {
public:
    BaseRocketFuel() : LocationScene(104) {}

private:
    void build(engine::Object view) override {
        fuelopen_ = loadSound("sounds/fuelopen.mp3");
        placed_ = loadSound("sounds/placed.mp3");
        water_ = loadSound("sounds/water.mp3");

        kit::picture(view, "images/basesilodoor.jpg", {240, 160, 480, 320});
        door_ = kit::reel(view, "images/rocketdooranim", 1, 8, kDoor);
        door_.object().setVisible(false);
        kit::hotspot(view, {267, 167, 244, 172}, [this] { tapCompartment(); });
        openDoor_ = kit::picture(view, "images/rocketdooranim8.jpg", kDoor);
        tube_ = kit::picture(view, "images/rocketdoortube.jpg", {252, 175, 86, 104});
        showFitted(isOn(Key::tubeplaced));
        can_ = kit::picture(view, "images/fuelcanusing.jpg", {302, 183, 164, 140});
        can_.setVisible(false);
        kit::itemPicture(view, "wrench", "images/wrenchpickup.jpg", {93, 74, 80, 50});
        popup_ = kit::Popup(view, {.message = kCompartment,
                                   .name = "fuel",
                                   .size = state().language == "de" ? 11.0f : 14.0f});
        popup_.showsWith(kTube);
    }

    void showFitted(bool fitted) {
        openDoor_.setVisible(fitted);
        tube_.setVisible(fitted);
    }

    void openDoor() {
        engine::play(fuelopen_);
        doorOpened_ = true;
        door_.object().setVisible(true);
        door_.play(8, PlayOptions{.startFrame = 1, .endFrame = 8, .loop = 1});
    }

    void say(TextKey message) {
        popup_.setMessage(message);
        popup_.show();
    }

    // The compartment's answers, by its state: locked, unlocked and shut for
    // this visit, open, or with the tube fitted.
    void tapCompartment() {
        const bool key = isOn(Key::maintenancekeyselected), unlocked = isOn(Key::rocketdooropen),
                   fitted = isOn(Key::tubeplaced), tube = isOn(Key::tubeselected),
                   can = isOn(Key::fuelcanemptyselected);
        if (key && !unlocked && !doorOpened_) {
            kit::applyitem({.item = "maintenancekey", .progress = Key::rocketdooropen, .effect = [this] { openDoor(); }});
        } else if (key) {
            return;
        } else if (!unlocked) {
            say(kCompartment);
        } else if (!doorOpened_ && !fitted) {
            openDoor();
        } else if (doorOpened_ && tube && !fitted) {
            kit::applyitem({.item = "tube", .progress = Key::tubeplaced, .sound = placed_,
                            .effect = [this] { showFitted(true); }});
        } else if (fitted && can) {
            kit::applyitem({.item = "fuelcanempty", .sound = water_, .effect = [this] { drawFuel(); }});
        } else if (!tube && !can) {
            say(fitted ? kTube : kCompartment);
        }
        // The empty can on the open compartment before the tube is in: nothing.
    }

    // The can was used up first, so the full one always finds a slot.
    void drawFuel() {
        can_.setVisible(true);
        kit::after("fuelcanusing", kCanShownMs, [this] { can_.setVisible(false); });
        kit::giveitem("fuelcanfull");
    }

    engine::Sound fuelopen_, placed_, water_;
    FlickReel door_;
    engine::Object openDoor_, tube_, can_;
    kit::Popup popup_;
    bool doorOpened_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBaserocketfuel() { return std::make_unique<BaseRocketFuel>(); }

}  // namespace game
