// "spacetop" (scene 62): the top of the hull, where a crashed satellite blocks
// the pod bay's way out. The mine goes on it first; then the blaster's shot
// sets it off, and the pod can later launch.

#include "engine/audio.h"
#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "scenekit/timeline.h"
#include "scenekit/twinklestars.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

// The shot reaches the satellite after about 670 ms.
constexpr double kShotFlightMs = 700;
constexpr double kBlastFadeMs = 400;

class SpaceTop : public LocationScene {
public:
    SpaceTop() : LocationScene(62) {}

private:
    void build(engine::Object view) override {
        mine_ = loadSound("sounds/mistone.mp3");
        blaster_ = loadSound("sounds/blaster.mp3");
        explode_ = loadSound("sounds/explode.mp3");

        kit::picture(view, "images/spacetop.jpg", {240, 160, 480, 320});
        placed_ = kit::picture(view, "images/empplaced.jpg", {196, 92, 40, 34});
        placed_.setVisible(isOn(Key::empplaced) && !isOn(Key::satellitedestroyed));
        wreck_ = kit::picture(view, "images/satellitedestroyed.jpg", {216, 116, 316, 232});
        wreck_.setAlpha(isOn(Key::satellitedestroyed) ? 1 : 0);
        engine::nameObject("satellitewreck", wreck_);
        // Above the satellite, so the stars in its picture keep twinkling over the wreck.
        kit::twinklestars(view, kit::StarField::spacetop);

        kit::hotspot(view, {164, 79, 127, 115}, [this] { tapSatellite(); });
        popup_ = kit::Popup(view, {.message = "A crashed satellite is blocking the pod exit.",
                                   .name = "satellite",
                                   .size = 13});

        shot_ = kit::lasershotfx(view, kit::LaserShot::spacetop);
        blast_ = kit::explosionfx(view, {.x = 192, .y = 112, .emitter = "ExplosionE1", .heading = 0, .loop = false});
    }

    // Mine first, blaster second; any other tap on the satellite does nothing.
    void tapSatellite() {
        if (isOn(Key::empselected)) {
            kit::applyitem({.item = "emp",
                            .progress = Key::empplaced,
                            .sound = mine_,
                            .effect = [this] { placed_.setVisible(true); }});
        } else if (isOn(Key::empplaced)) {
            kit::applyitem({.item = "blaster",
                            .progress = Key::satellitedestroyed,
                            .sound = blaster_,
                            .effect = [this] { fire(); }});
        } else if (!isOn(Key::blasterselected) && !isOn(Key::satellitedestroyed)) {
            popup_.show();
        }
    }

    // The flag is stored with the shot: leaving before the blast still finds the wreck next time.
    void fire() {
        kit::timeline("satelliteblast", {
                                            {0, [this] { shot_.start(true); }},
                                            {kShotFlightMs, [this] { explode(); }},
                                        });
    }

    void explode() {
        blast_.start(true);
        transitionStash().put("satellitewreck",
                              engine::transitionTo(wreck_, engine::Prop::Alpha, 1, kBlastFadeMs));
        transitionStash().put("satellitemine", engine::transitionTo(placed_, engine::Prop::Alpha, 0, kBlastFadeMs));
        engine::play(explode_);
    }

    engine::Sound mine_, blaster_, explode_;
    engine::Object placed_, wreck_;
    kit::Popup popup_;
    kit::Emitters shot_, blast_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeSpacetop() { return std::make_unique<SpaceTop>(); }

}  // namespace game
