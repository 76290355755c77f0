// "medicalwallguard" (scene 30): the wall case in the medical bay whose
// energy grid guards the purge gun until the terminal releases the lock.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kCase{241, 159, 220, 154};

class MedicalWallGuard : public LocationScene {
public:
    MedicalWallGuard() : LocationScene(30) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/mediwallguard.jpg", {240, 160, 480, 320});
        // The case with the gun takes the taps, drawn or not; no item is accepted here.
        engine::Object withGun = kit::hiddenHotspot(kit::picture(view, "images/wallguardopengun.jpg", kCase),
                                                    kit::Hidden::invisible, [this] { tapCase(); });
        emptied_ = kit::picture(view, "images/wallguardopenguntaken.jpg", kCase);
        popup_ = kit::Popup(view, {.message = "An energy grid is protecting this item", .name = "grid"});

        withGun.setVisible(isOn(Key::wallguardunlocked) && !isOn(Key::purgegunremove));
        emptied_.setVisible(isOn(Key::purgegunremove));
    }

    void tapCase() {
        if (isOn(Key::purgegunremove)) return;
        if (!isOn(Key::wallguardunlocked)) return popup_.show();
        // The emptied case is drawn over the gun.
        kit::giveitem("purgegun", [this] { emptied_.setVisible(true); });
    }

    engine::Object emptied_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeMedicalwallguard() { return std::make_unique<MedicalWallGuard>(); }

}  // namespace game
