// "planethouseinside" (scene 73): the room of the canyon house with its four
// devices, each a close-up: the window, the mirror holder, the arm mount and
// the floor. The room shows from afar how far the beam puzzle has come.

#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kDevices[] = {
    {{406, 139, 142, 132}, "planethousewindow"},
    {{223, 134, 120, 108}, "planethousemirrors"},
    {{69, 156, 105, 79}, "planethousearm"},
    {{155, 233, 106, 56}, "planethousefloor"},
};

using kit::FlagIs;
constexpr auto kHidden = kit::Hidden::invisible;

// Bottom to top. The arm's five pictures exclude one another by their flags;
// the last, the beam set, lies over all the rest.
const kit::FarImage kFarViews[] = {
    {"images/armplacedafar.jpg", {84, 142, 86, 72}, kHidden,
     {{Key::robotarmplaced, 1}, {Key::laserplaced, 0}}},
    {"images/armposonenomirrorafar.jpg", {144, 138, 194, 52}, kHidden,
     {{Key::robotarmplaced, 1}, {Key::laserplaced, 1}, {Key::robotarmposnumber, 1}, {Key::mirrorplaced, 0}}},
    {"images/armpostwoafar.jpg", {237, 133, 428, 124}, kHidden,
     {{Key::robotarmplaced, 1}, {Key::laserplaced, 1}, {Key::robotarmposnumber, 2}}},
    {"images/armposthreeafar.jpg", {237, 133, 428, 124}, kHidden,
     {{Key::robotarmplaced, 1}, {Key::laserplaced, 1}, {Key::robotarmposnumber, 3}}},
    {"images/mirrorafartaken.jpg", {453, 171, 54, 76}, kHidden,
     {{Key::housesymboltwoactivated, 1}, {Key::housesymbolthreeactivated, 1}, {Key::mirrorremove, 1}}},
    {"images/mirrorafar.jpg", {453, 171, 54, 76}, kHidden,
     {{Key::housesymboltwoactivated, 1}, {Key::housesymbolthreeactivated, 1}, {Key::mirrorremove, 0}}},
    {"images/mirrorplacedafar.jpg", {221, 135, 22, 14}, kHidden, {{Key::mirrorplaced, 1}}},
    {"images/armposoneafar.jpg", {237, 133, 428, 124}, kHidden,
     {{Key::robotarmplaced, 1}, {Key::laserplaced, 1}, {Key::robotarmposnumber, 1}, {Key::mirrorplaced, 1}}},
};

class PlanetHouseInside : public LocationScene {
public:
    PlanetHouseInside() : LocationScene(73) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/canyonhouseinside.jpg", {240, 160, 480, 320});
        kit::exits(view, kDevices);
        // No handlers: a tap on a far image reaches the device beneath.
        kit::farview(view, kFarViews);
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanethouseinside() { return std::make_unique<PlanetHouseInside>(); }

}  // namespace game
