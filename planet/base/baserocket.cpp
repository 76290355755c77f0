// "baserocket" (scene 103): the rocket silo, with its light bars pulsing.
// The security door to the launch room opens with the security key for good;
// the rocket's fuel compartment is a close-up.

#include <memory>

#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class BaseRocket : public LocationScene {
public:
    BaseRocket() : LocationScene(103) {}

private:
    void build(engine::Object view) override {
        hatch_ = loadSound("sounds/hatchopen.mp3");
        kit::picture(view, "images/basesilo.jpg", {240, 160, 480, 320});
        engine::Object bar1 = kit::picture(view, "images/silobar1.jpg", {67, 120, 44, 94});
        engine::Object bar3 = kit::picture(view, "images/silobar3.jpg", {238, 124, 24, 54});
        engine::Object bar4 = kit::picture(view, "images/silobar4.jpg", {321, 125, 24, 48});
        kit::hotspot(view, {380, 147, 111, 111}, kit::leadsTo("baserocketfuel"));
        FlickReel door = kit::reel(view, "images/silodooranim", 1, 6, {217, 137, 134, 134});
        door.object().setVisible(false);
        // Bar 2 overlaps the door's edge and stays drawn over it.
        engine::Object bar2 = kit::picture(view, "images/silobar2.jpg", {153, 123, 24, 68});
        popup_ = kit::Popup(view, {.message = "A large security door. It's locked.", .name = "door"});

        door_ = kit::TwoTapDoor({.animation = door,
                                 .sound = hatch_,
                                 .to = "baselaunchroom",
                                 .gate = Key::launchroomdooropen,
                                 .whileGated = [this] { kit::applyitem(keyUse()); }});
        glowcycle({.lead = bar1, .followers = {bar2, bar3, bar4}, .halfMs = 500, .first = FirstHalf::in});
    }

    kit::ItemUse keyUse() {
        // The door's opening plays the hatch sound.
        return {.item = "securitykey",
                .progress = Key::launchroomdooropen,
                .refusal = [this] { popup_.show(); },
                .effect = [this] { door_.open(); }};
    }

    engine::Sound hatch_;
    kit::Popup popup_;
    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBaserocket() { return std::make_unique<BaseRocket>(); }

}  // namespace game
