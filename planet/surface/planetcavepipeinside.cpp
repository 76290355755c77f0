// "planetcavepipeinside" (scene 89): a look into the dry cave pipe, where
// something lies just beyond the hand's reach.

#include "scenekit/hotspot.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class PlanetCavePipeInside : public LocationScene {
public:
    PlanetCavePipeInside() : LocationScene(89) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/cavepipeinside.jpg", {240, 160, 480, 320});
        kit::hotspot(view, {255, 145, 150, 150}, [this] { popup_.show(); });
        popup_ = kit::Popup(view, {.message = "You try to grab the object, but it's out of reach.", .name = "pipe"});
    }

    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetcavepipeinside() { return std::make_unique<PlanetCavePipeInside>(); }

}  // namespace game
