// "halla" (scene 7): the corridor behind the hangar door, with the door to
// hall B and the way into the engineering room, its lamps flickering.

#include "scenekit/hotspot.h"
#include "scenekit/lights.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

// The lamps drawn dark over the lit background: they show lit only in the flickers.
const kit::Picture kDarkLamps[] = {
    {"images/lightoffhalla1.jpg", {399, 111, 74, 60}},
    {"images/lightoffhalla2.jpg", {239, 57, 142, 52}},
    {"images/lightoffhalla3.jpg", {344, 209, 68, 60}},
};

class HallA : public LocationScene {
public:
    HallA() : LocationScene(7) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/hall_a.jpg", {240, 160, 480, 320});

        FlickReel door = kit::reel(view, "images/halladoor", 1, 7, {241, 158, 148, 148});
        door.object().setVisible(false);
        door_ = kit::TwoTapDoor({.animation = door, .speed = 8, .channel = 4, .to = "hallb"});

        kit::hotspot(view, {84, 156, 122, 173}, kit::leadsTo("engineering"));

        kit::lightflicker(kit::pictures(view, kDarkLamps),
                          {{"lightblinka", "lightblinkb", "lightblinkc", "lightblinke", "lightblinkd"}});
    }

    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeHalla() { return std::make_unique<HallA>(); }

}  // namespace game
