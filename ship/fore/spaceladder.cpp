// "spaceladder" (scene 61): the ladder up the hull lacks its steps; the pole
// from engine room two fits as them, and the ladder then leads to the top.

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr const char* kClimbSound = "spaceladderusesound";

class SpaceLadder : public LocationScene {
public:
    SpaceLadder() : LocationScene(61) {}

private:
    void build(engine::Object view) override {
        scrap_ = loadSound("sounds/scrapmetal.mp3");
        loadOneShot(kClimbSound, "sounds/ladderuse.mp3");

        kit::picture(view, "images/spaceladder.jpg", {240, 160, 480, 320});
        pole_ = kit::picture(view, "images/poleplaced.jpg", {227, 125, 360, 64});
        pole_.setVisible(isOn(Key::spacepoleplaced));
        kit::hotspot(view, {251, 112, 157, 203}, [this] { tapLadder(); });
        popup_ = kit::Popup(view, {.message = "The ladder is missing steps.",
                                   .name = "ladder",
                                   .size = state().language == "de" ? 11.0f : 14.0f});
    }

    void tapLadder() {
        if (isOn(Key::spacepoleplaced)) {
            // Climbing plays on into the hull top; the shell releases it when it ends.
            playOneShot(kClimbSound, 3);
            fadetoscene("spacetop", "onhangarshuttleStart");
            return;
        }
        kit::applyitem({.item = "pole",
                        .progress = Key::spacepoleplaced,
                        .refusal = [this] { popup_.show(); },
                        .sound = scrap_,
                        .effect = [this] { pole_.setVisible(true); }});
    }

    engine::Sound scrap_;
    engine::Object pole_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeSpaceladder() { return std::make_unique<SpaceLadder>(); }

}  // namespace game
