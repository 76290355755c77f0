// "repchamber" (scene 43): the repair chamber's power compartment, close up.
// A tap opens it; the power crystal then goes in and powers the chamber.
// Without the crystal the empty socket says what it lacks.

#include <memory>

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kCompartment{223, 160, 128, 158};

class RepChamber : public LocationScene {
public:
    RepChamber() : LocationScene(43) {}

private:
    void build(engine::Object view) override {
        lockeropen_ = loadSound("sounds/lockeropen.mp3");
        powerup_ = loadSound("sounds/powerup.mp3");
        open_ = false;

        kit::picture(view, "images/repchambercompartment.jpg", {240, 160, 480, 320});
        // The open, empty compartment is the touch target, shown or not.
        empty_ = kit::hiddenHotspot(kit::picture(view, "images/repchamberempty.jpg", kCompartment),
                                    kit::Hidden::invisible, [this] { tapCompartment(); });
        crystal_ = kit::picture(view, "images/repchambercrystal.jpg", kCompartment);
        popup_ = kit::Popup(view, {.message = "It's missing a power source.", .name = "missing"});
        placeCrystal_ = {.item = "powercrystal",
                         .progress = Key::crystalinrepchamber,
                         .refusal = [this] { popup_.show(); },
                         .sound = powerup_,
                         .effect = [this] { showCompartment(); }};
        showCompartment();
    }

    void tapCompartment() {
        if (!open_) {
            engine::play(lockeropen_);
            open_ = true;
            showCompartment();
            return;
        }
        kit::applyitem(placeCrystal_);
    }

    void showCompartment() {
        const bool in = isOn(Key::crystalinrepchamber);
        empty_.setVisible(open_ && !in);
        crystal_.setVisible(open_ && in);
    }

    engine::Sound lockeropen_, powerup_;
    engine::Object empty_, crystal_;
    kit::Popup popup_;
    kit::ItemUse placeCrystal_;
    bool open_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeRepchamber() { return std::make_unique<RepChamber>(); }

}  // namespace game
