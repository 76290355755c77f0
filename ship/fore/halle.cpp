// "halle" (scene 38): hall E, the hub of the front of the ship: navigation to
// the left, the airlock to the right, the bridge through the door ahead.

#include "scenekit/hallsparkles.h"
#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kPassages[] = {
    {{87, 150, 146, 205}, "navigation"},
    {{396, 150, 146, 205}, "airlock"},
};

class HallE : public LocationScene {
public:
    HallE() : LocationScene(38) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/halle.jpg", {240, 160, 480, 320});
        FlickReel door = kit::reel(view, "images/halledoor", 1, 5, {240, 166, 130, 130});
        door.object().setVisible(false);
        kit::exits(view, kPassages);
        // The bridge needs no key: every visit opens the door with its first tap.
        door_ = kit::TwoTapDoor(
            {.animation = door, .target = kit::touchArea(view, {239, 158, 118, 101}), .channel = 4, .to = "bridge"});
        // Hall C's sparkles, over the passages; they take no touches.
        kit::hallsparkles(view);
    }

    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeHalle() { return std::make_unique<HallE>(); }

}  // namespace game
