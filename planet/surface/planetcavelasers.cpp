// "planetcavelasers" (scene 75): the laser control of the cave grid. It shows
// the beams that are on and has a lock button per beam; a locked beam is left
// alone by the symbols. With the grid off, the pliers pull the emitter out.

#include <string>

#include "planet/surface/lasergrid.h"
#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

const kit::Area kBeams[lasergrid::kBeams] = {
    {281, 208, 194, 64}, {281, 170, 196, 44}, {282, 133, 196, 22}, {282, 95, 198, 40}, {281, 57, 198, 62},
};
constexpr float kLockX = 143, kLockSize = 46;
constexpr float kLockY[lasergrid::kBeams] = {236, 185, 134, 84, 31};

class PlanetCaveLasers : public LocationScene {
public:
    PlanetCaveLasers() : LocationScene(75) {}

private:
    void build(engine::Object view) override {
        lockOn_ = loadSound("sounds/pswitch2.mp3");
        lockOff_ = loadSound("sounds/pswitch1.mp3");

        kit::picture(view, "images/planetcavelasers.jpg", {240, 160, 480, 320});
        for (int n = 1; n <= lasergrid::kBeams; ++n) {
            kit::picture(view, "images/laser" + std::to_string(n) + "close.png", kBeams[n - 1])
                .setVisible(isOn(lasergrid::beamKey(n)));
        }
        for (int n = 1; n <= lasergrid::kBeams; ++n) {
            engine::Object lit = kit::picture(view, "images/laser" + std::to_string(n) + "green.jpg",
                                              {kLockX, kLockY[n - 1], kLockSize, kLockSize});
            kit::hiddenHotspot(lit, kit::Hidden::invisible, [this, n, lit] { tapLock(n, lit); });
            lit.setVisible(isOn(lasergrid::lockKey(n)));
        }
        // No handler: a tap on it reaches lock 3 beneath.
        emptied_ = kit::picture(view, "images/lasertaken.jpg", {166, 136, 78, 52});
        emptied_.setVisible(isOn(Key::laserremove));
    }

    void tapLock(int n, engine::Object lit) {
        if (isOn(Key::pliersselected)) {
            // The pliers do nothing while a beam is on, and take the emitter once the grid is off.
            if (lasergrid::emitterCanBeTaken()) lasergrid::takeEmitter([this] { emptied_.setVisible(true); });
            return;
        }
        const bool on = !isOn(lasergrid::lockKey(n));
        engine::play(on ? lockOn_ : lockOff_);
        lit.setVisible(on);
        progress(lasergrid::lockKey(n), on ? 1 : 0);
    }

    engine::Sound lockOn_, lockOff_;
    engine::Object emptied_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetcavelasers() { return std::make_unique<PlanetCaveLasers>(); }

}  // namespace game
