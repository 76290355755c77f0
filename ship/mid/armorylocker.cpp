// "armorylocker" (scene 51): the armory's locker, its lock dissolved by the
// acid vial; behind the door lies the plasma welder. The dissolved lock is
// kept, the open door is not: every visit finds the door shut.

#include "engine/audio.h"
#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "scenekit/timeline.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kLock{307, 150, 98, 144};
constexpr float kDropTopY = 138, kDropBottomY = 194;
// From the pour: the drop shows, falls, lands on the lock, and the lock gives way.
constexpr double kDropShownMs = 800, kDropLandsMs = 1600, kLockGoneMs = 2100;

// Progress lives in two saved keys, armorylockeropened for the lock and plasmawelderremove for the
// welder; doorOpen_ and dripBusy_ belong to this object alone and gate the taps.
class ArmoryLocker : public LocationScene {
public:
    ArmoryLocker() : LocationScene(51) {}

private:
    void build(engine::Object view) override {
        dripSound_ = loadSound("sounds/drip.mp3");
        lockerchainssound_ = loadSound("sounds/chains.mp3");
        openSound_ = loadSound("sounds/lockeropen.mp3");

        kit::picture(view, "images/armorylocker.jpg", {240, 160, 480, 320});
        // The vial's picture is the lock's hotspot whether it shows or not.
        vial_ = kit::hiddenHotspot(kit::picture(view, "images/lockervial.jpg", kLock), kit::Hidden::invisible,
                                   [this] { tapLock(); });
        dissolved_ = kit::picture(view, "images/lockerunlocked.jpg", {307, 172, 98, 144});
        dissolved_.setVisible(false);
        // Later pictures are drawn over earlier ones, so the open door covers the lock, the welder
        // lies over the door, and the drop comes last.
        openLocker_ = kit::picture(view, "images/lockeropen.jpg", {171, 160, 342, 320});
        openLocker_.setVisible(false);
        welder_ = kit::picture(view, "images/plasmadrillpickup.jpg", {223, 166, 128, 94});
        welder_.setVisible(false);
        kit::makeHotspot(welder_, [this] { plasmawelderpickupcheck(); });
        drop_ = kit::picture(view, "images/aciddrip.png", {313, kDropTopY, 8, 28});
        drop_.setAlpha(0);

        popup_ = kit::Popup(view, {.message = "It's locked.", .name = "locked"});
        // Has to run after the pictures exist. With the lock already dissolved it goes straight to
        // the final look, without the pour.
        showLockState();
        removeplasmawelder();
    }

    // While armorylockeropened is off a tap tries the selected item on the lock; once it is on, a
    // tap opens the door. That second branch does nothing while the vial is still selected, the
    // door is open or the drop is running, so the door cannot cover the animation.
    void tapLock() {
        if (!isOn(Key::armorylockeropened)) {
            kit::applyitem({.item = "acidvial",
                            .progress = Key::armorylockeropened,
                            .refusalWhen = [this] { return !doorOpen_ && !dripBusy_; },
                            .refusal = [this] { popup_.show(); },
                            .sound = dripSound_,
                            .effect = [this] { pour(); }});
        } else if (!isOn(Key::acidvialselected) && !doorOpen_ && !dripBusy_) {
            openDoor();
        }
    }

    // Sets dripBusy_, which showLockState clears at the last timeline step, 2100 ms on. The saved
    // key must be on by then: otherwise showLockState returns early, the vial stays in view and
    // dripBusy_ stays set.
    void pour() {
        dripBusy_ = true;
        vial_.setVisible(true);
        drop_.setY(kDropTopY);
        transitionStash().put("dripa", engine::transitionTo(drop_, engine::Prop::Alpha, 1, kDropShownMs));
        kit::timeline("vialused", {
            {kDropShownMs, [this] {
                 // The fall takes what is left between two steps, 1600 - 800 = 800 ms, so the drop
                 // covers its 56 units from 138 to 194 just as the landing step hides it. Change
                 // the constants, not this duration, to keep them in step.
                 transitionStash().put("dripdrop", engine::transitionTo(drop_, engine::Prop::Y, kDropBottomY,
                                                                        kDropLandsMs - kDropShownMs,
                                                                        engine::Ease::InQuad));
             }},
            {kDropLandsMs, [this] {
                 engine::play(lockerchainssound_);
                 drop_.setAlpha(0);
             }},
            {kLockGoneMs, [this] { showLockState(); }},
        });
    }

    // The lock as saved: dissolved once the acid has been poured.
    void showLockState() {
        if (!isOn(Key::armorylockeropened)) return;
        vial_.setVisible(false);
        dissolved_.setVisible(true);
        dripBusy_ = false;
    }

    void openDoor() {
        doorOpen_ = true;
        openLocker_.setVisible(true);
        engine::play(openSound_);
        // After the welder has been taken, the door still opens, but on an empty locker.
        if (!isOn(Key::plasmawelderremove)) welder_.setVisible(true);
    }

    // The callback rereads plasmawelderremove instead of hiding the welder outright, so the
    // picture goes only if that key is on.
    void plasmawelderpickupcheck() { kit::giveitem("plasmawelder", [this] { removeplasmawelder(); }); }

    void removeplasmawelder() {
        if (isOn(Key::plasmawelderremove)) welder_.setVisible(false);
    }

    engine::Sound dripSound_, lockerchainssound_, openSound_;
    engine::Object vial_, dissolved_, openLocker_, welder_, drop_;
    kit::Popup popup_;
    bool doorOpen_ = false;
    bool dripBusy_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeArmorylocker() { return std::make_unique<ArmoryLocker>(); }

}  // namespace game
