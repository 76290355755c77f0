// "planetpodpath" (scene 78): the pod path at the foot of the lift, under a
// twinkling sky: the supply pod, the path pipe and the way to the base.

#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "scenekit/twinklestars.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kWays[] = {
    {{411, 193, 117, 99}, "planetbase"},
    {{279, 193, 117, 99}, "planetpodpathpipe"},
};

class PlanetPodPath : public LocationScene {
public:
    PlanetPodPath() : LocationScene(78) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/podpath.jpg", {240, 160, 480, 320});
        engine::Object antennaLow = kit::picture(view, "images/podant1.jpg", {158, 94, 16, 16});
        engine::Object antennaHigh = kit::picture(view, "images/podant2.jpg", {164, 77, 16, 16});
        antennaLow.setAlpha(0);
        antennaHigh.setAlpha(0);
        // The open door covers the antenna lights. Of the stars only the third lies over
        // the door, and above it, so the whole field can follow the door.
        FlickReel door = kit::reel(view, "images/podpdoor", 1, 6, {160, 131, 98, 170});
        door.object().setVisible(false);
        kit::twinklestars(view, kit::StarField::planetpodpath);

        kit::exits(view, kWays);
        door_ = kit::TwoTapDoor({.animation = door,
                                 .target = kit::touchArea(view, {155, 159, 117, 167}),
                                 .channel = 3,
                                 .to = "planetpodpathpod"});

        kit::after("podantonestart", 100, [antennaLow] {
            glowcycle({.lead = antennaLow, .halfMs = 800, .inKey = "podantonein", .outKey = "podantoneout"});
        });
        kit::after("podanttwostart", 300, [antennaHigh] {
            glowcycle({.lead = antennaHigh, .halfMs = 800, .inKey = "podanttwoin", .outKey = "podanttwoout"});
        });
    }

    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetpodpath() { return std::make_unique<PlanetPodPath>(); }

}  // namespace game
