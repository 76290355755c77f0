// "wastecompartment" (scene 42): a locker in the waste room with the infrared
// visor in it. The first tap opens it, the second takes the visor.

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kLocker{344, 65, 46, 72};

class WasteCompartment : public LocationScene {
public:
    WasteCompartment() : LocationScene(42) {}

private:
    void build(engine::Object view) override {
        open_ = false;
        locker_ = loadSound("sounds/lockeropen.mp3");
        kit::picture(view, "images/wastecompartment.jpg", {240, 160, 480, 320});
        // The open locker with the visor is the hotspot, also while the locker is shut.
        visor_ = kit::hiddenHotspot(
            kit::picture(view, "images/visorpickup.jpg", kLocker), kit::Hidden::invisible, [this] { tap(); },
            [] { return !isOn(Key::visorremove); });
        taken_ = kit::picture(view, "images/visortaken.jpg", kLocker);
        taken_.setVisible(isOn(Key::visorremove));
    }

    void tap() {
        if (!open_) {
            engine::play(locker_);
            visor_.setVisible(true);
            open_ = true;
            return;
        }
        kit::giveitem("visor", [this] {
            visor_.setVisible(false);
            taken_.setVisible(true);
        });
    }

    engine::Sound locker_;
    engine::Object visor_, taken_;
    bool open_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeWastecompartment() { return std::make_unique<WasteCompartment>(); }

}  // namespace game
