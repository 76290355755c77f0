// "bunkerdrain" (scene 88): the bunker's drain. Once pipe one has overflowed,
// water runs into it, and the empty container is filled here.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr double kFilledShownMs = 2000;

class BunkerDrain : public LocationScene {
public:
    BunkerDrain() : LocationScene(88) {}

private:
    void build(engine::Object view) override {
        water_ = loadSound("sounds/water.mp3");
        const engine::Sound loop = loadSound("sounds/waterloop.mp3");
        // Read once for the build; tapDrain reads the key again at the tap.
        const bool running = isOn(Key::bunkerpipeoverflowed);

        kit::picture(view, "images/bunkerdrain.jpg", {240, 160, 480, 320});
        // The picture is its own tap target and must take taps while hidden: the popup in tapDrain
        // is reached only when no water runs, which is just when this picture is invisible.
        engine::Object drain = kit::hiddenHotspot(kit::picture(view, "images/drainshowing.jpg", {207, 154, 202, 134}),
                                                  kit::Hidden::invisible, [this] { tapDrain(); });
        drain.setVisible(running);
        emitters_ = kit::waterfx(view, kit::WaterMember::bunkerdrain);
        filled_ = kit::picture(view, "images/containerplaced.png", {203, 196, 78, 80});
        filled_.setVisible(false);
        popup_ = kit::Popup(view, {.message = "Liquid from the pipe used to flow into the drain.", .name = "drain"});

        // A dry drain stops here, with the loop silent and the emitters not started.
        if (!running) return;
        engine::play(loop);
        // The timer holds its own copy of the emitters handle, so the callback does not reach
        // through the scene object.
        kit::after("waterstart", 1, [w = emitters_] { w.start(); });
    }

    // The container selected before the water runs, or nothing selected after: nothing.
    void tapDrain() {
        const bool running = isOn(Key::bunkerpipeoverflowed), container = isOn(Key::containerselected);
        if (running && container) {
            // No progress key is passed, so this use records none; the swap of items rests on
            // fill() handing over the filled container.
            kit::applyitem({.item = "container", .sound = water_, .effect = [this] { fill(); }});
        } else if (!running && !container) {
            popup_.show();
        }
    }

    void fill() {
        kit::giveitem("watercontainer");
        filled_.setVisible(true);
        // Hides the picture through a copied handle two seconds later; mutable lets setVisible be
        // called on that copy.
        kit::after("containerplaced", kFilledShownMs, [f = filled_]() mutable { f.setVisible(false); });
    }

    engine::Sound water_;
    kit::Emitters emitters_;
    engine::Object filled_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBunkerdrain() { return std::make_unique<BunkerDrain>(); }

}  // namespace game
