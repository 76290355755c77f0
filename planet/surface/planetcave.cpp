// "planetcave" (scene 70): the cave entrance under a twinkling sky, the
// crossroads of the surface: into the cave, or along the canyon to the house.

#include "scenekit/hotspot.h"
#include "scenekit/twinklestars.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kWays[] = {
    {{279, 148, 116, 120}, "planetcaveinside"},
    {{104, 148, 190, 120}, "planethouse"},
};

class PlanetCave : public LocationScene {
public:
    PlanetCave() : LocationScene(70) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/caveentrance.jpg", {240, 160, 480, 320});
        kit::twinklestars(view, kit::StarField::planetcave);
        kit::exits(view, kWays);
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetcave() { return std::make_unique<PlanetCave>(); }

}  // namespace game
