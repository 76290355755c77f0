// "planetbunker" (scene 83): the bunker behind the canyon gate, its door
// overgrown with vines. A flare from the flare gun burns them away; then the
// door opens on one tap and leads in on the next.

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

// The flare reaches the vines and they catch fire; they burn for two seconds.
constexpr double kFlareFlightMs = 400, kBurnMs = 2000, kClearedFadeMs = 400;

class PlanetBunker : public LocationScene {
public:
    PlanetBunker() : LocationScene(83) {}

private:
    void build(engine::Object view) override {
        doorSound_ = loadSound("sounds/bunkerdoor.mp3");
        flare_ = loadSound("sounds/flare.mp3");
        shot_ = kit::lasershotfx(view, kit::LaserShot::planetbunker);
        fire_ = kit::firefx(view, {.x = 158, .y = 183});

        kit::picture(view, "images/planetbunker.jpg", {240, 160, 480, 320});
        kit::twinklestars(view, kit::StarField::planetbunker);
        cleared_ = kit::picture(view, "images/bunkervinesgone.jpg", {137, 177, 160, 84});
        cleared_.setAlpha(isOn(Key::bunkerweedscleared) ? 1 : 0);
        engine::nameObject("bunkervinesgone", cleared_);
        FlickReel door = kit::reel(view, "images/bunkerdoor", 1, 5, {157, 181, 58, 66});
        door.object().setVisible(false);

        // Until the vines are gone the door is overgrown: the flare gun, or the message.
        door_ = kit::TwoTapDoor({.animation = door,
                                 .target = kit::touchArea(view, {162, 187, 139, 83}),
                                 .sound = doorSound_,
                                 .to = "planetbunkerinside",
                                 .gate = Key::bunkerweedscleared,
                                 .whileGated = [this] { kit::applyitem(flareUse()); }});
        popup_ = kit::Popup(view, {.message = "Vines are blocking the entrance.", .name = "vines"});
    }

    kit::ItemUse flareUse() {
        return {.item = "flaregun",
                .progress = Key::bunkerweedscleared,
                .refusal = [this] { popup_.show(); },
                .sound = flare_,
                .effect = [this] { burn(); }};
    }

    // The vines count as gone from the shot on: leaving while they burn finds the door cleared.
    void burn() {
        shot_.start(true);
        kit::timeline("vinesburn", {
                                       {kFlareFlightMs, [this] { fire_.start(); }},
                                       {kFlareFlightMs + kBurnMs, [this] {
                                            fire_.stop();
                                            transitionStash().put("vinesgone",
                                                                  engine::transitionTo(cleared_, engine::Prop::Alpha, 1,
                                                                                       kClearedFadeMs));
                                        }},
                                   });
    }

    engine::Sound doorSound_, flare_;
    kit::Emitters shot_, fire_;
    engine::Object cleared_;
    kit::TwoTapDoor door_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetbunker() { return std::make_unique<PlanetBunker>(); }

}  // namespace game
