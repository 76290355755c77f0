// "planetcaveplatform" (scene 76): the lift platform behind the laser grid.
// The lift goes down to the pod path; beside it lies the cave pipe.

#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr const char* kLiftSound = "caveliftsound";
// The platform leaves 500 ms after the tap, while the lift still moves.
constexpr double kRideMs = 500;

class PlanetCavePlatform : public LocationScene {
public:
    PlanetCavePlatform() : LocationScene(76) {}

private:
    void build(engine::Object view) override {
        // Reaching the platform is what the hints count as past the grid.
        progress(Key::laserspassed, 1);
        // The ride's sound plays on into the pod path, so the shell releases it when it ends.
        loadOneShot(kLiftSound, "sounds/lift.mp3");

        kit::picture(view, "images/cavelift.jpg", {240, 160, 480, 320});
        lift_ = kit::reel(view, "images/lift", 1, 8, {254, 124, 322, 248});
        lift_.object().setVisible(false);

        // From the tap on, the ride is under way: nothing else here answers until the scene changes.
        kit::hotspot(view, {368, 107, 120, 102}, kit::leadsTo("planetcavepipe"), [this] { return !riding_; });
        kit::hotspot(view, {155, 126, 88, 124}, [this] { ride(); }, [this] { return !riding_; });
    }

    void ride() {
        riding_ = true;
        playOneShot(kLiftSound, 4);
        lift_.object().setVisible(true);
        lift_.play(8, PlayOptions{.startFrame = 1, .endFrame = 8, .loop = 1});
        kit::after("liftride", kRideMs, kit::leadsTo("planetpodpath"));
    }

    FlickReel lift_;
    bool riding_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetcaveplatform() { return std::make_unique<PlanetCavePlatform>(); }

}  // namespace game
