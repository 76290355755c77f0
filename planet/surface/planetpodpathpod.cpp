// "planetpodpathpod" (scene 81): inside the supply pod, where a flare gun is
// strapped to the wall.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class PlanetPodPathPod : public LocationScene {
public:
    PlanetPodPathPod() : LocationScene(81) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/podpathpodinside.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "flaregun", "images/flaregunpickup.jpg", {78, 109, 62, 110});
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetpodpathpod() { return std::make_unique<PlanetPodPathPod>(); }

}  // namespace game
