// "cargogripper" (scene 16): the robo gripper close up. It is offline until a
// battery powers it through its power door; once it has made its run across
// the bay, the plasma drill it carries can be taken.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

class CargoGripper : public LocationScene {
public:
    CargoGripper() : LocationScene(16) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/cargogripper.jpg", {240, 160, 480, 320});
        drill_ = kit::picture(view, "images/robogripdrill.jpg", {183, 68, 112, 72});
        drill_.setVisible(isOn(Key::grippercompleted) && !isOn(Key::plasmadrillremove));
        kit::hotspot(view, {281, 152, 64, 96}, kit::leadsTo("cargogripperdoor"));
        kit::hotspot(view, {183, 103, 92, 108}, [this] { gripper(); });
        popup_ = kit::Popup(view, {.message = "The Robo Gripper appears to be offline.", .name = "gripper"});
    }

    // Powered but before its run, or with the drill gone, the gripper has nothing to say.
    void gripper() {
        if (!isOn(Key::cargogripperbatteryplaced)) popup_.show();
        else if (isOn(Key::grippercompleted) && !isOn(Key::plasmadrillremove))
            kit::giveitem("plasmadrill", [this] { drill_.setVisible(false); });
    }

    engine::Object drill_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeCargogripper() { return std::make_unique<CargoGripper>(); }

}  // namespace game
