// "planetgate" (scene 82): the canyon gate. It opens only while the house's
// laser beam falls on it, and once open it stays open and leads to the bunker.

#include "planet/surface/beamset.h"
#include "scenekit/hotspot.h"
#include "scenekit/popup.h"
#include "scenekit/twinklestars.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kGate{272, 182, 232, 130};

class PlanetGate : public LocationScene {
public:
    PlanetGate() : LocationScene(82) {}

private:
    void build(engine::Object view) override {
        opening_ = loadSound("sounds/gateopen.mp3");
        open_ = isOn(Key::planetgateopened);

        kit::picture(view, "images/canyongate.jpg", {240, 160, 480, 320});
        kit::twinklestars(view, kit::StarField::planetgate);
        gate_ = kit::reel(view, "images/gateanim", 1, 7, kGate);
        gate_.object().setVisible(false);
        // Whether the beam reaches the gate is decided as the scene is built.
        beam_ = beamsetholds();
        kit::picture(view, "images/lasertogate.png", {289, 52, 246, 110}).setVisible(beam_);
        kit::picture(view, "images/gateanim7.jpg", kGate).setVisible(open_);
        kit::hotspot(view, {274, 181, 226, 124}, [this] { tapGate(); });
        popup_ = kit::Popup(view,
                            {.message = "The gate won't open. It must be activated elsewhere.", .name = "gate"});
    }

    void tapGate() {
        if (open_) {
            kit::leadsTo("planetbunker")();
        } else if (beam_) {
            gate_.object().setVisible(true);
            gate_.play(8, PlayOptions{.startFrame = 1, .endFrame = 7, .loop = 1});
            engine::play(opening_);
            open_ = true;
            progress(Key::planetgateopened, 1);
        } else {
            popup_.show();
        }
    }

    engine::Sound opening_;
    FlickReel gate_;
    bool open_ = false, beam_ = false;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetgate() { return std::make_unique<PlanetGate>(); }

}  // namespace game
