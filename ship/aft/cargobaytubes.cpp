// "cargobaytubes" (scene 19): the tube wall of the cargo bay, where the repair
// gun hangs.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class CargoBayTubes : public LocationScene {
public:
    CargoBayTubes() : LocationScene(19) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/cargorepwall.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "repairgun", "images/repairgunpickup.jpg", {336, 114, 90, 110});
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeCargobaytubes() { return std::make_unique<CargoBayTubes>(); }

}  // namespace game
