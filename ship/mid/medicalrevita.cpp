// "medicalrevita" (scene 29): the revitalize chamber. The chain lies here
// from the start; the wire mends the chamber's cut wiring, after which the
// terminal can open it to the medical kit.

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

class MedicalRevita : public LocationScene {
public:
    MedicalRevita() : LocationScene(29) {}

private:
    void build(engine::Object view) override {
        powerup_ = loadSound("sounds/powerup.mp3");

        kit::picture(view, "images/medirevita.jpg", {240, 160, 480, 320});
        wired_ = kit::hiddenHotspot(kit::picture(view, "images/revitawired.jpg", {315, 201, 90, 62}),
                                    kit::Hidden::invisible, [this] { kit::applyitem(wireUse()); });
        fixedPanel_ = kit::picture(view, "images/medirevitafixed.jpg", {176, 147, 134, 54});
        kit::itemPicture(view, "chain", "images/chainpickup.jpg", {73, 197, 100, 66});
        engine::Object open = kit::picture(view, "images/revitaopen.jpg", {243, 118, 390, 236});
        engine::Object medkit = kit::itemPicture(view, "medkit", "images/medkitpickup.jpg", {215, 114, 72, 58});
        popup_ = kit::Popup(view, {.message = "The wire has been cut.", .name = "wire"});

        showRepair();
        open.setVisible(isOn(Key::revitaopen));
        // The terminal opens the chamber; until then the medkit is neither seen nor taken.
        if (!isOn(Key::revitaopen)) medkit.setVisible(false);
    }

    kit::ItemUse wireUse() {
        return {.item = "wire",
                .progress = Key::revitafixed,
                .refusal = [this] { popup_.show(); },
                .sound = powerup_,
                .effect = [this] { showRepair(); }};
    }

    void showRepair() {
        wired_.setVisible(isOn(Key::revitafixed));
        fixedPanel_.setVisible(isOn(Key::revitafixed));
    }

    engine::Sound powerup_;
    engine::Object wired_, fixedPanel_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeMedicalrevita() { return std::make_unique<MedicalRevita>(); }

}  // namespace game
