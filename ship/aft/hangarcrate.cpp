// "hangarcrate" (scene 2): the crate in the hangar, locked until the code disk
// is read, with the battery inside.

#include <array>

#include "engine/audio.h"
#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/lights.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/textstates.h"
#include "shell/translations.h"

namespace game {

namespace {

constexpr kit::Area kLid{240, 139, 184, 184};
constexpr float kLidAsideX = 59;
constexpr engine::Color kDisplayGreen{129 / 255.0f, 233 / 255.0f, 111 / 255.0f};

// A refused tap flashes the lit display off and on twice, then leaves it lit.
struct FlashStep {
    const char* name;
    double atMs;
    float alpha;
};
constexpr std::array<FlashStep, 4> kLockedFlash{{
    {"cratelockedflasha", 200, 0},
    {"cratelockedflashb", 400, 1},
    {"cratelockedflashc", 600, 0},
    {"cratelockedflashd", 800, 1},
}};

class HangarCrate : public LocationScene {
public:
    HangarCrate() : LocationScene(2) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/hangarcrate.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "battery", "images/battery_pickup.jpg", {242, 144, 150, 150},
                         [] { return isOn(Key::hangarcrateopen); });

        lid_ = kit::picture(view, "images/cratetop.jpg", kLid);
        lid_.setMask("images/cratetop_mask.jpg", kLid.w, kLid.h, kLid.x, kLid.y);
        // The lid with the disk slides aside; a group of its own carries the mask along.
        withDisk_ = engine::newGroup(view);
        withDisk_.setPosition(kLid.x, kLid.y);
        kit::picture(withDisk_, "images/cratetop_withdisk.jpg", {0, 0, kLid.w, kLid.h})
            .setMask("images/cratetop_mask.jpg", kLid.w, kLid.h, 0, 0);
        withDisk_.setAlpha(0);
        engine::nameObject("cratetopdisk", withDisk_);

        display_ = engine::newTextBox(view, tr("Crate locked", state().language), 224, 104, 116, 73, 16, kDisplayGreen);
        display_.setAlpha(0);
        engine::nameObject("cratedisplay", display_);
        for (TextKey t : {TextKey("Crate locked"), TextKey("Reading disk..."), TextKey("Crate unlocked!")})
            textstate(display_, [this, t] {
                display_.setText(tr(t, state().language));
                display_.setAlpha(1);
            });

        if (isOn(Key::hangarcrateopen)) showOpen();

        kit::makeHotspot(lid_, [use = kit::ItemUse{.item = "codedisk",
                                                   .progress = Key::hangarcrateopen,
                                                   .refusalWhen = [this] { return !busy_; },
                                                   .refusal = [this] { flashLocked(); },
                                                   .sound = sounds().terminalgranted,
                                                   .effect = [this] { unlock(); }}] { kit::applyitem(use); });
    }

    void flashLocked() {
        engine::play(sounds().terminaldeny);
        display_.setAlpha(1);
        busy_ = true;
        for (const FlashStep& s : kLockedFlash) {
            kit::after(s.name, s.atMs, [this, &s] {
                display_.setAlpha(s.alpha);
                if (&s == &kLockedFlash.back()) busy_ = false;
            });
        }
    }

    // Reads the disk, then slides the lid aside; the battery can be taken at once.
    void unlock() {
        display_.setAlpha(1);
        withDisk_.setAlpha(1);
        lid_.setAlpha(0);
        display_.setText(tr("Reading disk...", state().language));
        kit::after("cratereading", 1000, [this] {
            display_.setText(tr("Crate unlocked!", state().language));
            kit::after("crateunlocked", 500, [this] {
                display_.setAlpha(0);
                transitionStash().put("crateslide", engine::transitionTo(withDisk_, engine::Prop::X, kLidAsideX, 1000,
                                                                         engine::Ease::OutQuad));
                kit::after("crateslid", 1000, [this] { showOpen(); });
            });
        });
    }

    void showOpen() {
        withDisk_.setAlpha(1);
        withDisk_.setX(kLidAsideX);
        lid_.setAlpha(0);
    }

    engine::Object lid_, withDisk_, display_;
    bool busy_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeHangarcrate() { return std::make_unique<HangarCrate>(); }

}  // namespace game
