// "planetbunkerinside" (scene 84): the bunker's hall. It leads to the pipes,
// the power switch, the robot and the drain, and shows from afar what was
// done there: the overflowed pipe with its alarm lamp and a splash of water,
// the thrown switch, the container while it still stands by the robot.

#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "scenekit/lights.h"
#include "scenekit/particlefx.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

const kit::Exit kRooms[] = {
    {{370, 96, 186, 125}, "bunkerpipes"},
    {{229, 148, 76, 67}, "bunkerswitch"},
    {{92, 176, 128, 122}, "bunkerrobot"},
    {{314, 211, 82, 80}, "bunkerdrain"},
};

constexpr auto kFaded = kit::Hidden::transparent;
const kit::FarImage kFarViews[] = {
    {"images/pipe1afarfilled.jpg", {300, 138, 68, 200}, kFaded, {{Key::bunkerpipeoverflowed, 1}}},
    {"images/switchactivatedafar.jpg", {199, 172, 114, 84}, kit::Hidden::invisible, {{Key::bunkerswitchon, 1}}},
    {"images/containerafar.jpg", {36, 215, 32, 32}, kit::Hidden::invisible, {{Key::containerremove, 0}}},
};

class PlanetBunkerInside : public LocationScene {
public:
    PlanetBunkerInside() : LocationScene(84) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/bunkerinside.jpg", {240, 160, 480, 320});
        kit::exits(view, kRooms);
        kit::farview(view, kFarViews);
        engine::Object lamp = kit::picture(view, "images/pipeoverflowlightafar.jpg", {310, 44, 32, 14});
        lamp.setAlpha(0);
        water_ = kit::waterfx(view, kit::WaterMember::bunkerhub);
        if (!isOn(Key::bunkerpipeoverflowed)) return;
        kit::lightcycle({.lamps = {lamp}, .steps = {{0, 1}, {400, 0}}, .cycleMs = 800});
        kit::after("waterstart", 1, [w = water_] { w.start(); });
    }

    kit::Emitters water_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetbunkerinside() { return std::make_unique<PlanetBunkerInside>(); }

}  // namespace game
