// "basehalla" (scene 95): the base's first hall, the hub to the armory, the
// sewer hatch and hall B, lit only by the flashes of a failing lamp.

#include "scenekit/hotspot.h"
#include "scenekit/lights.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kWays[] = {
    {{367, 187, 95, 111}, "basesewerdoor"},
    {{100, 170, 145, 173}, "basearmory"},
};

class BaseHallA : public LocationScene {
public:
    BaseHallA() : LocationScene(95) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/basehalla.jpg", {240, 160, 480, 320});
        engine::Object light = kit::picture(view, "images/basehallalightanim.jpg", {375, 160, 210, 320});
        light.setAlpha(0);
        engine::nameObject("basehallalight", light);

        engine::Object doorArea = kit::touchArea(view, {238, 156, 95, 111});
        kit::exits(view, kWays);
        FlickReel door = kit::reel(view, "images/basehallaanim", 1, 4, {241, 157, 100, 100});
        door.object().setVisible(false);
        door_ = kit::TwoTapDoor({.animation = door, .target = doorArea, .to = "basehallb"});

        // The lamp is dead but for two short flashes every two seconds.
        kit::lightcycle({.lamps = {light},
                         .steps = {{500, 1}, {600, 0}, {800, 1}, {850, 0}},
                         .cycleMs = 2000,
                         .names = {{"titlelightstartonea", "titlelightstartoneb", "titlelightstartonec",
                                    "titlelightstartoned", "titlelightstartonee"}}});
    }

    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasehalla() { return std::make_unique<BaseHallA>(); }

}  // namespace game
