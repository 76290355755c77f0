// "halldhatch" (scene 33): the hatch in hall D's ceiling. A tap opens it, but
// its ladder hangs out of reach until the chain pulls it down; then the
// ladder leads down into the service room.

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

constexpr kit::Area kHatchPicture{239, 154, 200, 270};
constexpr const char* kClimbSound = "hatchladderusesound";

class HallDHatch : public LocationScene {
public:
    HallDHatch() : LocationScene(33) {}

private:
    void build(engine::Object view) override {
        hatchopen_ = loadSound("sounds/hatchopen.mp3");
        ladder_ = loadSound("sounds/ladder.mp3");
        // Climbing plays on into the service room, so the shell releases it when it ends.
        loadOneShot(kClimbSound, "sounds/ladderuse.mp3");

        kit::picture(view, "images/halldhatch.jpg", {240, 160, 480, 320});
        open_ = kit::picture(view, "images/hatchopen.jpg", kHatchPicture);
        open_.setVisible(isOn(Key::halldhatchopen));
        kit::picture(view, "images/hatchopenladder.jpg", kHatchPicture).setVisible(isOn(Key::halldhatchopenladder));
        lowering_ = FlickReel::newAnim(view,
                                       {"images/hatchladder1.jpg", "images/hatchladder2.jpg", "images/hatchladder3.jpg",
                                        "images/hatchladder4.jpg", "images/hatchladder5.jpg", "images/hatchladder6.jpg",
                                        "images/hatchladder7.jpg", "images/hatchopenladder.jpg"},
                                       kHatchPicture.w, kHatchPicture.h);
        lowering_.object().setPosition(kHatchPicture.x, kHatchPicture.y);
        lowering_.object().setVisible(false);

        kit::hotspot(view, {241, 121, 162, 179}, [this] { tapHatch(); });
        popup_ = kit::Popup(view, {.message = "The ladder is out of reach.", .name = "ladder"});
    }

    void tapHatch() {
        if (!isOn(Key::halldhatchopen)) {
            // The shut hatch opens whatever is selected; a selected chain stays selected.
            engine::play(hatchopen_);
            progress(Key::halldhatchopen, 1);
            open_.setVisible(true);
        } else if (!isOn(Key::halldhatchopenladder)) {
            kit::applyitem({.item = "chain",
                            .progress = Key::halldhatchopenladder,
                            .refusal = [this] { popup_.show(); },
                            .sound = ladder_,
                            .effect = [this] {
                                lowering_.object().setVisible(true);
                                lowering_.play(8, PlayOptions{.startFrame = 1, .endFrame = 8, .loop = 1});
                            }});
        } else {
            playOneShot(kClimbSound, 3);
            fadetoscene("serviceroom", "onhangarshuttleStart");
        }
    }

    engine::Sound hatchopen_, ladder_;
    engine::Object open_;
    FlickReel lowering_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeHalldhatch() { return std::make_unique<HallDHatch>(); }

}  // namespace game
