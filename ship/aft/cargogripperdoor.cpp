// "cargogripperdoor" (scene 17): the robo gripper's power door. It opens on a
// tap, shut again at every visit; the battery goes in behind it with a burst
// of sparks, and from then on the gripper counts as powered.

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr double kSparkBurstMs = 200;

class CargoGripperDoor : public LocationScene {
public:
    CargoGripperDoor() : LocationScene(17) {}

private:
    void build(engine::Object view) override {
        dooropen_ = false;
        lockeropen_ = loadSound("sounds/lockeropen.mp3");
        // Released by its own completion once played; the scene releases it if it never was.
        loadOneShot("gripperpowerup", "sounds/powerup.mp3");

        kit::picture(view, "images/gripperdoor.jpg", {240, 160, 480, 320});
        open_ = kit::picture(view, "images/gripperdooropen.jpg", {195, 146, 254, 292});
        open_.setVisible(false);
        withbattery_ = kit::picture(view, "images/gripperdooropenbattery.jpg", {195, 146, 254, 292});
        withbattery_.setVisible(false);
        kit::hotspot(view, {238, 135, 127, 207}, [this] { door(); });
        popup_ = kit::Popup(view, {.message = "It's missing a power source.", .name = "power"});
        sparks_ = kit::sparkfx(view, {.x = 219, .y = 103});
    }

    void door() {
        if (!dooropen_) {
            dooropen_ = true;
            engine::play(lockeropen_);
            (isOn(Key::cargogripperbatteryplaced) ? withbattery_ : open_).setVisible(true);
            return;
        }
        kit::applyitem({.item = "battery",
                        .progress = Key::cargogripperbatteryplaced,
                        .refusal = [this] { popup_.show(); },
                        .effect = [this] {
                            playOneShot("gripperpowerup", 4);
                            withbattery_.setVisible(true);
                            sparks_.start();
                            kit::after("gripperdoorsparks", kSparkBurstMs, [this] { sparks_.stop(); });
                        }});
    }

    engine::Object open_, withbattery_;
    kit::Popup popup_;
    kit::Emitters sparks_;
    engine::Sound lockeropen_;
    bool dooropen_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeCargogripperdoor() { return std::make_unique<CargoGripperDoor>(); }

}  // namespace game
