// "basesewer" (scene 97): the dark sewer, its water overgrown with plants.
// Fuel poured into the water and set alight with the lighter burns the
// plants away for good; the player then finds the cleared sewer.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr double kSplashMs = 2000, kBurnMs = 3000;

const kit::Exit kVent[] = {{{138, 145, 87, 94}, "basesewervent"}};

class BaseSewer : public LocationScene {
public:
    BaseSewer() : LocationScene(97) {}

private:
    void build(engine::Object view) override {
        waterSound_ = loadSound("sounds/water.mp3");
        lightSound_ = loadSound("sounds/sewerlight.mp3");
        splash_ = kit::waterfx(view, kit::WaterMember::basesewer);
        fire_ = kit::firefx(view, {.x = 215, .y = 235});

        kit::picture(view, "images/sewer.jpg", {240, 160, 480, 320});
        fuelCan_ = kit::hiddenPicture(view, "images/fuelcaninsewer.jpg", {187, 169, 74, 74});
        kit::hotspot(view, {244, 232, 169, 80}, [this] {
            if (isOn(Key::fuelplacedinsewer)) kit::applyitem(lighterUse());
            else kit::applyitem(fuelUse());
        });
        kit::exits(view, kVent);
        FlickReel water = kit::reel(view, "images/seweranim", 1, 11, {285, 256, 296, 128});
        water.play(8, PlayOptions{.startFrame = 1, .endFrame = 11, .loop = 0});
        kit::itemPicture(view, "tube", "images/tubepickup.jpg", {128, 228, 38, 28});
        popup_ = kit::Popup(view, {.message = "Large plants have grown in the sewer waters.", .name = "sewer", .size = 14});
    }

    // Before the fuel is in, the plants are all there is to see; the lighter alone does nothing.
    kit::ItemUse fuelUse() {
        return {.item = "fuelcanfull",
                .progress = Key::fuelplacedinsewer,
                .refusalWhen = [] { return !isOn(Key::lighterselected); },
                .refusal = [this] { popup_.show(); },
                .sound = waterSound_,
                .effect = [this] {
                    fuelCan_.setVisible(true);
                    splash_.start();
                    kit::after("onTouchsewerwater", kSplashMs, [this] {
                        fuelCan_.setVisible(false);
                        splash_.stop();
                    });
                }};
    }

    // The sewer counts as burnt from the spark on: leaving during the fire finds it cleared.
    kit::ItemUse lighterUse() {
        return {.item = "lighter",
                .progress = Key::lighterusedinsewer,
                .sound = lightSound_,
                .effect = [this] {
                    fire_.start();
                    kit::after("onTouchsewerwaterb", kBurnMs, [this] {
                        fire_.stop();
                        if (!sceneChangeUnderWay()) fadetoscene("basesewerlit", "onhangarshuttleStart");
                    });
                }};
    }

    engine::Sound waterSound_, lightSound_;
    kit::Emitters splash_, fire_;
    engine::Object fuelCan_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasesewer() { return std::make_unique<BaseSewer>(); }

}  // namespace game
