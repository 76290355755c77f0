// "armorycrate" (scene 48): the armory's open crate, with the rifle scope.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class ArmoryCrate : public LocationScene {
public:
    ArmoryCrate() : LocationScene(48) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/armorycrate.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "scope", "images/scopepickup.jpg", {241, 132, 156, 82});
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeArmorycrate() { return std::make_unique<ArmoryCrate>(); }

}  // namespace game
