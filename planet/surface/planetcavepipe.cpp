// "planetcavepipe" (scene 77): the pipe beside the lift. The robot arm lies
// here from the start; the oil can inside the pipe is out of reach until water
// poured in at the pod path lifts it to the opening.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kOilCan{214, 182, 130, 106};

class PlanetCavePipe : public LocationScene {
public:
    PlanetCavePipe() : LocationScene(77) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/cavepipe.jpg", {240, 160, 480, 320});
        // Once filled, the opening no longer leads into the pipe.
        kit::hotspot(view, {231, 102, 115, 125}, kit::leadsTo("planetcavepipeinside"),
                     [] { return !isOn(Key::containerpouredpipe); });

        kit::itemPicture(view, "robotarm", "images/robiticarmpickup.jpg", {90, 188, 94, 62});
        engine::Object can = kit::picture(view, "images/oilcanpickup.jpg", kOilCan);
        engine::Object gone = kit::picture(view, "images/oilcangone.jpg", kOilCan);
        can.setVisible(isOn(Key::containerpouredpipe) && !isOn(Key::oilcanremove));
        gone.setVisible(isOn(Key::oilcanremove));
        kit::makeHotspot(can, [can, gone] {
            kit::giveitem("oilcan", [can, gone]() mutable {
                can.setVisible(false);
                gone.setVisible(true);
            });
        });
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetcavepipe() { return std::make_unique<PlanetCavePipe>(); }

}  // namespace game
