// "planethousearm" (scene 92): the arm mount of the canyon house. The robot
// arm goes in first, then the laser emitter on it; from then on every tap
// turns the arm on to its next aim: the mirror holder, symbol two, symbol three.

#include "scenekit/counter.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr TextKey kEmpty("A strange device used to hold something.");
constexpr TextKey kArmFitted("The robot arm fits perfectly here.");

class PlanetHouseArm : public LocationScene {
public:
    PlanetHouseArm() : LocationScene(92) {}

private:
    void build(engine::Object view) override {
        move_ = loadSound("sounds/mechanicalmove.mp3");
        laserSound_ = loadSound("sounds/laser.mp3");
        armSound_ = loadSound("sounds/robotarmplaced.mp3");

        kit::picture(view, "images/canyonhousearm.jpg", {240, 160, 480, 320});
        // The fitted arm's picture is also the mount itself: it takes taps shown or not.
        arm_[0] = kit::hiddenHotspot(kit::picture(view, "images/armplaced.jpg", {254, 108, 298, 156}),
                                     kit::Hidden::invisible, [this] { tapMount(); });
        arm_[1] = kit::picture(view, "images/armplacement1.jpg", {296, 112, 368, 130});
        arm_[2] = kit::picture(view, "images/armplacement2.jpg", {296, 151, 368, 210});
        arm_[3] = kit::picture(view, "images/armplacement3.jpg", {295, 98, 370, 180});
        for (int i = 1; i < 4; ++i) arm_[i].setVisible(false);
        popup_ = kit::Popup(view, {.message = kEmpty, .name = "arm"});
        popup_.showsWith(kArmFitted);

        position_ = kit::SavedCounter(Key::robotarmposnumber, 1, 3);
        position_.set(position_.value());  // the store holds the aim again
        showArm();
    }

    void tapMount() {
        const bool arm = isOn(Key::robotarmselected), laser = isOn(Key::laserselected);
        const bool armIn = isOn(Key::robotarmplaced), laserIn = isOn(Key::laserplaced);
        if (arm && !laser && !armIn) {
            kit::applyitem({.item = "robotarm", .progress = Key::robotarmplaced, .sound = armSound_,
                            .effect = [this] { showArm(); }});
        } else if (!arm && laser && armIn && !laserIn) {
            kit::applyitem({.item = "laser", .progress = Key::laserplaced, .sound = laserSound_,
                            .effect = [this] { showArm(); }});
        } else if (!arm && !laser) {
            // Another item selected stays selected: only these two are asked about.
            if (armIn && laserIn) {
                engine::play(move_);
                position_.step();
                showArm();
            } else if (!armIn) {
                popup_.setMessage(kEmpty);
                popup_.show();
            } else {
                popup_.setMessage(kArmFitted);
                popup_.show();
            }
        }
    }

    // One picture: the bare arm, or the arm with its laser at its aim; none while the mount is empty.
    void showArm() {
        int shown = -1;
        if (isOn(Key::robotarmplaced)) shown = isOn(Key::laserplaced) ? position_.value() : 0;
        for (int i = 0; i < 4; ++i) arm_[i].setVisible(i == shown);
    }

    engine::Sound move_, laserSound_, armSound_;
    engine::Object arm_[4];
    kit::SavedCounter position_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanethousearm() { return std::make_unique<PlanetHouseArm>(); }

}  // namespace game
