// "planetpodpathpipe" (scene 80): the path pipe. Water from the bunker drain
// poured in here fills the pipe up to the cave, where it lifts the oil can
// within reach.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

constexpr double kPouringMs = 2000;

class PlanetPodPathPipe : public LocationScene {
public:
    PlanetPodPathPipe() : LocationScene(80) {}

private:
    void build(engine::Object view) override {
        water_ = loadSound("sounds/water.mp3");
        kit::picture(view, "images/podpathpipe.jpg", {240, 160, 480, 320});
        pouring_ = kit::picture(view, "images/watercontaineruse.jpg", {142, 149, 136, 136});
        pouring_.setVisible(false);

        // Anything else selected, or nothing: the pipe does not answer at all.
        kit::itemHotspot(view, {213, 132, 217, 171},
                         {.item = "watercontainer",
                          .progress = Key::containerpouredpipe,
                          .sound = water_,
                          .effect = [this] {
                              pouring_.setVisible(true);
                              kit::after("pouring", kPouringMs, [this] { pouring_.setVisible(false); });
                          }});
    }

    engine::Sound water_;
    engine::Object pouring_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetpodpathpipe() { return std::make_unique<PlanetPodPathPipe>(); }

}  // namespace game
