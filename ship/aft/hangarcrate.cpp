// "hangarcrate" (scene 2): the crate in the hangar, locked until the code disk
// is read, with the battery inside.

#include "engine/audio.h"
#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/lights.h"
#include "scenekit/timeline.h"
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
// At this x the 184-wide lid reaches 59 + 92 = 151, clear of the battery picture, whose left edge
// is at 242 - 75 = 167.
constexpr float kLidAsideX = 59;
constexpr engine::Color kDisplayGreen{129 / 255.0f, 233 / 255.0f, 111 / 255.0f};

// From the tap that unlocks the crate.
constexpr double kUnlockedTextAtMs = 1000, kSlideAtMs = 1500, kSlidMs = 1000;

// The saved key hangarcrateopen decides how the crate looks on entry. Two pictures play the lid:
// lid_ while it is locked, withDisk_ from the unlocking tap on.
class HangarCrate : public LocationScene {
public:
    HangarCrate() : LocationScene(2) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/hangarcrate.jpg", {240, 160, 480, 320});
        // Drawn before both lids, so they cover it until the slide.
        kit::itemPicture(view, "battery", "images/battery_pickup.jpg", {242, 144, 150, 150},
                         [] { return isOn(Key::hangarcrateopen); });

        lid_ = kit::picture(view, "images/cratetop.jpg", kLid);
        lid_.setMask("images/cratetop_mask.jpg", kLid.w, kLid.h, kLid.x, kLid.y);
        // The lid with the disk slides aside; a group of its own carries the mask along.
        withDisk_ = engine::newGroup(view);
        withDisk_.setPosition(kLid.x, kLid.y);
        // Picture and mask sit at 0, 0 because their coordinates are relative to the group; moving
        // the group's x then shifts both together.
        kit::picture(withDisk_, "images/cratetop_withdisk.jpg", {0, 0, kLid.w, kLid.h})
            .setMask("images/cratetop_mask.jpg", kLid.w, kLid.h, 0, 0);
        withDisk_.setAlpha(0);
        engine::nameObject("cratetopdisk", withDisk_);

        display_ = engine::newTextBox(view, tr("Crate locked", state().language), 224, 104, 116, 73, 16, kDisplayGreen);
        display_.setAlpha(0);
        engine::nameObject("cratedisplay", display_);
        for (TextKey t : {TextKey("Crate locked"), TextKey("Reading disk..."), TextKey("Crate unlocked!")})
            textstate(display_, [this, t] {
                // The display starts at alpha 0, so setting the text alone would show nothing.
                display_.setText(tr(t, state().language));
                display_.setAlpha(1);
            });

        // A crate opened on an earlier visit starts with its lid aside, without the slide. This
        // has to follow the creation of both lids, which showOpen() changes.
        if (isOn(Key::hangarcrateopen)) showOpen();

        kit::makeHotspot(lid_, [use = kit::ItemUse{.item = "codedisk",
                                                   .progress = Key::hangarcrateopen,
                                                   .refusalWhen = [this] { return !busy_; },
                                                   .refusal = [this] { flashLocked(); },
                                                   .sound = sounds().terminalgranted,
                                                   .effect = [this] { unlock(); }}] { kit::applyitem(use); });
    }

    // A refused tap flashes the lit display off and on twice, then leaves it lit.
    void flashLocked() {
        engine::play(sounds().terminaldeny);
        display_.setAlpha(1);
        // Holds refusalWhen at false until the last step at 800 ms, so that a second refused tap
        // does not start another flash over this one.
        busy_ = true;
        kit::timeline("cratelockedflash", {
            {200, [this] { display_.setAlpha(0); }},
            {400, [this] { display_.setAlpha(1); }},
            {600, [this] { display_.setAlpha(0); }},
            {800, [this] {
                 display_.setAlpha(1);
                 busy_ = false;
             }},
        });
    }

    // Reads the disk, then slides the lid aside; the battery can be taken at once.
    void unlock() {
        // The display is still dark if no refused tap came first. The two lids share place, size
        // and mask, so swapping them makes the disk seem to appear on the lid.
        display_.setAlpha(1);
        withDisk_.setAlpha(1);
        lid_.setAlpha(0);
        display_.setText(tr("Reading disk...", state().language));
        // All times count from the tap: the text changes at 1000 ms, the slide starts at 1500 and
        // showOpen() runs at 1500 + 1000 = 2500.
        kit::timeline("crateunlock", {
            {kUnlockedTextAtMs, [this] { display_.setText(tr("Crate unlocked!", state().language)); }},
            {kSlideAtMs, [this] {
                 display_.setAlpha(0);
                 transitionStash().put("crateslide", engine::transitionTo(withDisk_, engine::Prop::X, kLidAsideX,
                                                                          kSlidMs, engine::Ease::OutQuad));
             }},
            {kSlideAtMs + kSlidMs, [this] { showOpen(); }},
        });
    }

    // Sets the final state outright, so it serves both a fresh build and the end of the slide,
    // where x is already due at 59.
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
