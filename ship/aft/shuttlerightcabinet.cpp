// "shuttlerightcabinet": the forced right storage cabinet of the shuttle. The
// empty vial lies free; the corrupted disk sits behind an energy grid that
// buzzes until the power crystal has been taken from the shuttle's outer
// compartment. Whether the grid is on is decided once, when the scene opens.

#include <memory>

#include "engine/audio.h"
#include "engine/display.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/flickreel.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

class ShuttleRightCabinet : public LocationScene {
public:
    ShuttleRightCabinet() : LocationScene(45) {}

private:
    void build(engine::Object view) override {
        buzz_ = loadSound("sounds/buzz.mp3");

        kit::picture(view, "images/shuttle_right_cabinet.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "emptyvial", "images/emptyvialpickup.jpg", {143, 173, 76, 46});
        disk_ = kit::picture(view, "images/corrupteddiskpickup.jpg", {255, 142, 112, 80});
        disk_.setVisible(false);
        // The grid is also the disk's touch target, so it takes taps while hidden.
        FlickReel grid = kit::reel(view, "images/shuttlegrid", 1, 4, {255, 142, 112, 80});
        engine::Object spot = kit::hiddenHotspot(grid.object(), kit::Hidden::invisible, [this] { tapGridSpot(); });
        popup_ = kit::Popup(view, {"An energy grid is protecting this item", "grid"});

        if (!isOn(Key::powercrystalremove)) {
            engine::PlayOptions endless;
            endless.loops = -1;
            engine::play(buzz_, endless);
            spot.setVisible(true);
            PlayOptions frames;
            frames.startFrame = 1;
            frames.endFrame = 4;
            frames.loop = 0;
            grid.play(6, frames);
        } else if (!isOn(Key::corrupteddiskremove)) {
            disk_.setVisible(true);
        }
    }

    void tapGridSpot() {
        if (!isOn(Key::powercrystalremove)) {
            popup_.show();
        } else if (!isOn(Key::corrupteddiskremove)) {
            kit::giveitem("corrupteddisk", [this] { disk_.setVisible(false); });
        }
    }

    engine::Sound buzz_;
    engine::Object disk_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeShuttlerightcabinet() { return std::make_unique<ShuttleRightCabinet>(); }

}  // namespace game
