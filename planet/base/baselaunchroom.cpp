// "baselaunchroom" (scene 105): the launch room behind the silo's security
// door, its screens glowing slowly; the launch terminal and the chest are
// close-ups, and the chest shows open from here once it has been emptied.

#include <memory>

#include "frontend/fullscreenkit.h"
#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "scenekit/lights.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kExits[] = {
    {{135, 153, 117, 109}, "baselaunchterminal"},
    {{378, 144, 155, 127}, "baselaunchroomchest"},
};

const kit::FarImage kChest[] = {
    {.file = "images/launchroomchestafar.jpg", .area = {379, 139, 126, 120}, .shownWhen = {{Key::gasgrenaderemove, 1}}},
};

class BaseLaunchRoom : public LocationScene {
public:
    BaseLaunchRoom() : LocationScene(105) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/baselaunchroom.jpg", {240, 160, 480, 320});
        engine::Object glow = kit::picture(view, "images/baselaunchroom2.jpg", {240, 160, 480, 320});
        glow.setAlpha(0);
        kit::exits(view, kExits);
        kit::farview(view, kChest);
        engine::Object light = kit::picture(view, "images/launchterminalanim.jpg", {144, 138, 56, 26});
        light.setVisible(false);
        glowcycle({.lead = glow, .halfMs = 2000, .first = FirstHalf::in});
        kit::terminalblink(light);
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeBaselaunchroom() { return std::make_unique<BaseLaunchRoom>(); }

}  // namespace game
