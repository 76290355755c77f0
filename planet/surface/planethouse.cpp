// "planethouse" (scene 72): the canyon house from outside, under a twinkling
// sky; its door leads in and a path leads on to the canyon gate. Once the beam
// set holds, the laser beam leaves the house's window.

#include "planet/surface/beamset.h"
#include "scenekit/hotspot.h"
#include "scenekit/twinklestars.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class PlanetHouse : public LocationScene {
public:
    PlanetHouse() : LocationScene(72) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/canyonhouseentrance.jpg", {240, 160, 480, 320});
        kit::twinklestars(view, kit::StarField::planethouse);
        FlickReel door = kit::reel(view, "images/canyondoor", 1, 5, {269, 84, 46, 70});
        door.object().setVisible(false);
        kit::picture(view, "images/laserfromwindow.png", {196, 127, 392, 150}).setVisible(beamsetholds());

        door_ = kit::TwoTapDoor(
            {.animation = door, .target = kit::touchArea(view, {275, 69, 111, 135}), .to = "planethouseinside"});
        kit::hotspot(view, {88, 191, 144, 135}, kit::leadsTo("planetgate"));
    }

    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanethouse() { return std::make_unique<PlanetHouse>(); }

}  // namespace game
