// "planetcaveinside" (scene 71): the cave hub. A grid of five laser beams bars
// the way to the lift; the symbol wall and the laser control beside it are
// what switches the grid, and the hub mirrors their beams and lock lamps.

#include "planet/surface/lasergrid.h"
#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kCloseUps[] = {
    {{393, 142, 81, 80}, "planetcavesymbols"},
    {{127, 140, 105, 98}, "planetcavelasers"},
};

const kit::FarImage kGrid[] = {
    {"images/cavelaser1.jpg", {240, 167, 164, 12}, kit::Hidden::invisible, {{Key::laseroneactive, 1}}},
    {"images/cavelaser2.jpg", {240, 153, 164, 12}, kit::Hidden::invisible, {{Key::lasertwoactive, 1}}},
    {"images/cavelaser3.jpg", {241, 139, 164, 12}, kit::Hidden::invisible, {{Key::laserthreeactive, 1}}},
    {"images/cavelaser4.jpg", {241, 125, 164, 12}, kit::Hidden::invisible, {{Key::laserfouractive, 1}}},
    {"images/cavelaser5.jpg", {241, 111, 164, 12}, kit::Hidden::invisible, {{Key::laserfiveactive, 1}}},
    {"images/lgreenafar1.jpg", {156, 167, 12, 10}, kit::Hidden::invisible, {{Key::laseronegreen, 1}}},
    {"images/lgreenafar2.jpg", {156, 153, 12, 10}, kit::Hidden::invisible, {{Key::lasertwogreen, 1}}},
    {"images/lgreenafar3.jpg", {156, 139, 12, 10}, kit::Hidden::invisible, {{Key::laserthreegreen, 1}}},
    {"images/lgreenafar4.jpg", {156, 125, 12, 10}, kit::Hidden::invisible, {{Key::laserfourgreen, 1}}},
    {"images/lgreenafar5.jpg", {156, 112, 12, 10}, kit::Hidden::invisible, {{Key::laserfivegreen, 1}}},
};

class PlanetCaveInside : public LocationScene {
public:
    PlanetCaveInside() : LocationScene(71) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/caveinside.jpg", {240, 160, 480, 320});
        kit::exits(view, kCloseUps);
        // The beams lie over the passage but take no taps: the passage beneath answers.
        kit::hotspot(view, {259, 153, 128, 97}, [this] { tapPassage(); });
        kit::farview(view, kGrid);
        popup_ = kit::Popup(view, {.message = "You can not pass with the laser grid active.", .name = "lasers"});
    }

    void tapPassage() {
        if (lasergrid::allBeamsOff()) kit::leadsTo("planetcaveplatform")();
        else popup_.show();
    }

    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetcaveinside() { return std::make_unique<PlanetCaveInside>(); }

}  // namespace game
