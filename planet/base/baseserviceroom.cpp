// "baseserviceroom" (scene 115): the service room behind the communications
// door, its wall light glowing; its door opens onto the service elevator shaft.

#include <memory>

#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class BaseServiceRoom : public LocationScene {
public:
    BaseServiceRoom() : LocationScene(115) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/baseserviceroom.jpg", {240, 160, 480, 320});
        engine::Object light = kit::picture(view, "images/baseserviceroomlight.jpg", {83, 139, 166, 210});
        light.setAlpha(0);
        FlickReel door = kit::reel(view, "images/servdooranim", 1, 12, {272, 81, 186, 162});
        door.object().setVisible(false);
        door_ = kit::TwoTapDoor({.animation = door,
                                 .sound = loadSound("sounds/rotateunlock.mp3"),
                                 .to = "baseserviceelevator"});
        glowcycle({.lead = light, .halfMs = 500, .first = FirstHalf::in});
    }

    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBaseserviceroom() { return std::make_unique<BaseServiceRoom>(); }

}  // namespace game
