// "shuttleleftcabinet": the open left storage cabinet of the shuttle, which
// holds the yellow key card.

#include <memory>

#include "engine/display.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class ShuttleLeftCabinet : public LocationScene {
public:
    ShuttleLeftCabinet() : LocationScene(14) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/shuttle_left_cabinet.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "yellowcard", "images/yellowcardpickup.jpg", {255, 184, 66, 58});
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeShuttleleftcabinet() { return std::make_unique<ShuttleLeftCabinet>(); }

}  // namespace game
