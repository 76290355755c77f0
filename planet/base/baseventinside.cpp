// "baseventinside" (scene 111): the vent shaft above the sewer, pitch dark.
// The lighter, which the player keeps, lights it for the visit and shows the
// maintenance key lying there; straight on lies the communications room.

#include "engine/audio.h"
#include "inventory/selection.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kLeftSide{107, 125, 163, 113}, kRightSide{394, 153, 131, 169};

class BaseVentInside : public LocationScene {
public:
    BaseVentInside() : LocationScene(111) {}

private:
    void build(engine::Object view) override {
        lighterSound_ = loadSound("sounds/lighter.mp3");
        flame_ = kit::firefx(view, {.x = 334, .y = 170, .scale = 0.3f});

        kit::picture(view, "images/basevent.jpg", {240, 160, 480, 320});
        lit_ = kit::hiddenPicture(view, "images/baseventlit.jpg", {240, 160, 480, 320});
        lighter_ = kit::hiddenPicture(view, "images/lighterused.jpg", {334, 201, 90, 90});
        key_ = kit::itemPicture(view, "maintenancekey", "images/maintenancekeypickup.jpg", {173, 230, 74, 48});
        key_.setVisible(false);

        kit::hotspot(view, {267, 144, 96, 96}, [this] {
            if (isOn(Key::lighterselected)) light();
            else fadetoscene("basecommunications", "onhangarshuttleStart");
        });
        for (kit::Area side : {kRightSide, kLeftSide}) {
            kit::hotspot(view, side, [this] {
                if (isOn(Key::lighterselected)) light();
                else if (!lit_.visible()) popup_.show();
            });
        }
        popup_ = kit::Popup(view, {.message = "It's too dark to see anything.", .name = "vent"});
    }

    // The lighter is only held up, not used: it stays in the bar, deselected.
    void light() {
        selectnone();
        flame_.start();
        engine::play(lighterSound_);
        lit_.setVisible(true);
        lighter_.setVisible(true);
        key_.setVisible(!isOn(Key::maintenancekeyremove));
    }

    engine::Sound lighterSound_;
    kit::Emitters flame_;
    engine::Object lit_, lighter_, key_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBaseventinside() { return std::make_unique<BaseVentInside>(); }

}  // namespace game
