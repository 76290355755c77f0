// "hallsquare" (scene 23): the junction between hall C and the medical bay.
// A pipe leaks hazardous gas across the way to the medical bay's door: the
// scrap metal laid on it and then welded with the plasma welder stops the
// leak, and only then can the door be reached.

#include <memory>

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr double kWeldMs = 1500, kLeakCheckMs = 10;
constexpr TextKey kLeaking("The pipe is leaking hazardous gas, you cannot pass.");
constexpr TextKey kUnsecured("The scrap metal is unsecured. The pipe continues to leak.");

class HallSquare : public LocationScene {
public:
    HallSquare() : LocationScene(23) {}

private:
    void build(engine::Object view) override {
        scrapsound_ = loadSound("sounds/scrapmetal.mp3");
        weldsound_ = loadSound("sounds/repair2.mp3");

        kit::picture(view, "images/hallwaysquare.jpg", {240, 160, 480, 320});
        plate_ = kit::picture(view, "images/scrapmetalplaced.jpg", {344, 178, 48, 48});
        plate_.setVisible(isOn(Key::scraponpipe));
        weld_ = kit::picture(view, "images/pipeweld.jpg", {361, 181, 80, 58});
        weld_.setVisible(false);

        FlickReel door = kit::reel(view, "images/hsquaredoor", 1, 5, {241, 164, 124, 124});
        door.object().setVisible(false);
        door_ = kit::TwoTapDoor({.animation = door,
                                 .target = kit::touchArea(view, {241, 167, 96, 91}),
                                 .channel = 3,
                                 .to = "medicalbay",
                                 .gate = Key::pipepatched});
        // Over the door: until the patch, a tap on the door is a tap on the pipe.
        pipe_ = kit::hotspot(view, {268, 153, 228, 156}, [this] { tapPipe(); });

        popup_ = kit::Popup(view, {.message = kLeaking, .name = "pipe", .size = 12});
        popup_.showsWith(kUnsecured, 14);

        smoke_ = kit::smokefx(view, {.emitter = "pipesmokeE1",
                                     .x = 334,
                                     .y = 178,
                                     .heading = 270,
                                     .loop = true,
                                     .look = kit::PlumeLook{"images/smoke.png", 256, 256, 100, 20}});
        sparks_ = kit::sparkfx(view, {.x = 343, .y = 176});

        layScrap_ = {.item = "scrapmetal",
                     .progress = Key::scraponpipe,
                     .refusal = [this] { popup_.show(); },
                     .sound = scrapsound_,
                     .effect = [this] { plate_.setVisible(true); }};
        weldPlate_ = {.item = "plasmawelder",
                      .progress = Key::pipepatched,
                      .refusalWhen = [] { return !isOn(Key::scrapmetalselected); },
                      .refusal = [this] {
                          popup_.setMessage(kUnsecured, 14);
                          popup_.show();
                      },
                      .sound = weldsound_,
                      .effect = [this] { weldPlate(); }};

        kit::after("leakcheck", kLeakCheckMs, [this] { leakCheck(); });
    }

    void tapPipe() {
        if (door_.isOpen()) return;
        kit::applyitem(isOn(Key::scraponpipe) ? weldPlate_ : layScrap_);
    }

    // The leak counts as stopped at the first spark; the door is reachable once the weld is done.
    void weldPlate() {
        weld_.setVisible(true);
        kit::after("weldtimer", kWeldMs, [this] {
            weld_.setVisible(false);
            leakCheck();
        });
        sparks_.start();
        kit::after("weldsparks", kWeldMs, [this] { sparks_.stop(); });
    }

    void leakCheck() {
        if (!isOn(Key::pipepatched)) {
            smoke_.start();
            return;
        }
        smoke_.stop();
        pipe_.setHitTestable(false);
    }

    engine::Sound scrapsound_, weldsound_;
    engine::Object plate_, weld_, pipe_;
    kit::TwoTapDoor door_;
    kit::Popup popup_;
    kit::Emitters smoke_, sparks_;
    kit::ItemUse layScrap_, weldPlate_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeHallsquare() { return std::make_unique<HallSquare>(); }

}  // namespace game
