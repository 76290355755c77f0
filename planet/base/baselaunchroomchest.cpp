// "baselaunchroomchest" (scene 107): the launch room's chest, close up. Its
// lid opens at a tap on each visit until the gas grenade inside is taken.

#include <memory>

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/flickreel.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kLid{240, 106, 418, 156};

class BaseLaunchRoomChest : public LocationScene {
public:
    BaseLaunchRoomChest() : LocationScene(107) {}

private:
    void build(engine::Object view) override {
        unlock_ = loadSound("sounds/rotateunlock.mp3");
        const bool emptied = isOn(Key::gasgrenaderemove);
        open_ = emptied;
        kit::picture(view, "images/baselaunchroomchest.jpg", {240, 160, 480, 320});
        lid_ = kit::reel(view, "images/lchestanim", 1, 5, kLid);
        kit::hiddenHotspot(lid_.object(), kit::Hidden::invisible, [this] { tapLid(); });
        kit::picture(view, "images/lchestanim5.jpg", kLid).setVisible(emptied);
        // The emptied place is also where the grenade is taken; it lies over the lid.
        spot_ = kit::picture(view, "images/rightgrenadetaken.jpg", {269, 157, 50, 50});
        kit::hiddenHotspot(spot_, kit::Hidden::invisible, [this] { tapGrenade(); });
        spot_.setVisible(emptied);
    }

    void tapLid() {
        if (open_ || isOn(Key::gasgrenaderemove)) return;
        open_ = true;
        engine::play(unlock_);
        lid_.object().setVisible(true);
        lid_.play(8, PlayOptions{.startFrame = 1, .endFrame = 5, .loop = 1});
    }

    void tapGrenade() {
        if (!open_ || isOn(Key::gasgrenaderemove)) return;
        kit::giveitem("gasgrenade", [this] { spot_.setVisible(true); });
    }

    engine::Sound unlock_;
    FlickReel lid_;
    engine::Object spot_;
    bool open_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBaselaunchroomchest() { return std::make_unique<BaseLaunchRoomChest>(); }

}  // namespace game
