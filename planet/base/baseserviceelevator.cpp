// "baseserviceelevator" (scene 116): the service shaft, where the elevator
// hangs on two swaying cables. The cable cutters cut both, one after the
// other with a spark each, and the cabin drops away: the elevator view then
// leads down the shaft's ladder.

#include <memory>

#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "scenekit/timeline.h"
#include "shell/flickreel.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

// Plays two timelines that share the elevatorcablescut flag. sway() keeps restarting itself and
// swaps two reels, while a successful tap starts runCut(), which fades the reels out and brings in
// the two cut pictures with cutters and sparks. Once the flag is on, swing() and tapCables()
// return early and the sway is not restarted. runCut() itself records no progress; that key is
// passed to applyitem.
constexpr kit::Area kCables{194, 163, 100, 280};
constexpr kit::Area kCutters{179, 140, 100, 100};
constexpr double kSwayMs = 1000;
constexpr PlayOptions kOnce{.startFrame = 1, .endFrame = 8, .loop = 1};

class BaseServiceElevator : public LocationScene {
public:
    BaseServiceElevator() : LocationScene(116) {}

private:
    void build(engine::Object view) override {
        cut_ = loadSound("sounds/cut.mp3");
        kit::picture(view, "images/baseserviceelevator.jpg", {240, 160, 480, 320});
        // The tap area is separate from the reels, so it does not matter which of the two is
        // showing.
        kit::hotspot(view, {194, 146, 86, 228}, [this] { tapCables(); });
        out_ = kit::reel(view, "images/elevcordanim", 1, 8, kCables);
        // Built from image 8 down to 1, so playing its frames 1 to 8 with kOnce runs the swing
        // backwards.
        back_ = kit::reel(view, "images/elevcordanim", 8, 1, kCables);
        out_.object().setVisible(false);
        back_.object().setVisible(false);
        firstCut_ = kit::picture(view, "images/elevcordrightcut.jpg", kCables);
        firstCut_.setAlpha(0);
        bothCut_ = kit::picture(view, "images/elevcordleftcut.jpg", kCables);
        // Lies over firstCut_ in the same area, so on a return visit this picture alone shows the
        // finished cut.
        bothCut_.setAlpha(isOn(Key::elevatorcablescut) ? 1 : 0);
        open_ = kit::picture(view, "images/cablecutopen.png", kCutters);
        open_.setVisible(false);
        closed_ = kit::picture(view, "images/cablecutclose.png", kCutters);
        // Hidden by alpha, unlike open_, because the last step of the cut fades it out.
        closed_.setAlpha(0);
        sparks_ = kit::sparkfx(view, {.x = 0, .y = 0, .form = kit::SparkForm::oneEmitter});
        popup_ = kit::Popup(view, {.message = "The elevator cables sway back and forth.", .name = "cables", .size = 14});
        // Also called when the cables are already cut: both swings then return at once, the reels
        // stay hidden, and the timeline ends after one round of 2000 ms.
        sway();
    }

    // Out and back, a second each, for as long as the cables hang whole.
    void sway() {
        kit::timeline("cordsway", {
            {0, [this] { swing(out_, back_); }},
            {kSwayMs, [this] { swing(back_, out_); }},
            {2 * kSwayMs, [this] { if (!isOn(Key::elevatorcablescut)) sway(); }},
        });
    }

    void swing(FlickReel& shown, FlickReel& other) {
        // A swing may still be due when the cut begins. Cut at 500 ms, the step at 1000 ms must
        // not swap reels during the fade.
        if (isOn(Key::elevatorcablescut)) return;
        other.object().setVisible(false);
        shown.object().setVisible(true);
        shown.play(8, kOnce);
    }

    void tapCables() {
        if (isOn(Key::elevatorcablescut)) return;
        kit::applyitem({.item = "cablecutters",
                        .progress = Key::elevatorcablescut,
                        .refusal = [this] { popup_.show(); },
                        .effect = [this] { runCut(); }});
    }

    void spark(float x, float y) {
        // One emitter serves both cuts, so it is moved before it starts, and each cut stops it 200
        // ms later.
        sparks_.move(x, y);
        sparks_.start();
    }

    void grip() {
        closed_.setAlpha(1);
        open_.setVisible(false);
    }

    void runCut() {
        // The steps interlock: the reels are gone at 400 ms when the first cut starts, its picture
        // is fully in at 1400 when the cutters move on, and the second, begun at 1800, is in at
        // 2800 when the cutters fade.
        kit::timeline("cablecut", {
            {0, [this] {
                 // Both reels fade, as the tap can come in either half of the sway.
                 transitionStash().put("cordfadeout", engine::transitionTo(out_.object(), engine::Prop::Alpha, 0, 400));
                 transitionStash().put("cordfadeback", engine::transitionTo(back_.object(), engine::Prop::Alpha, 0, 400));
                 open_.setVisible(true);
             }},
            {400, [this] {
                 transitionStash().put("firstcut", engine::transitionTo(firstCut_, engine::Prop::Alpha, 1, 1000));
                 grip();
                 engine::play(cut_);
                 spark(208, 102);
             }},
            {600, [this] { sparks_.stop(); }},
            {1400, [this] {
                 closed_.setAlpha(0);
                 open_.setVisible(true);
                 // Both cutter pictures move from x 179 to 150, matching the spark's step from 208
                 // to 180, so that grip() closes them at the second cable.
                 closed_.setX(150);
                 open_.setX(150);
             }},
            {1800, [this] {
                 transitionStash().put("secondcut", engine::transitionTo(bothCut_, engine::Prop::Alpha, 1, 1000));
                 engine::play(cut_);
                 spark(180, 102);
                 grip();
             }},
            {2000, [this] { sparks_.stop(); }},
            {2800, [this] {
                 transitionStash().put("cutterfade", engine::transitionTo(closed_, engine::Prop::Alpha, 0, 1000));
             }},
        });
    }

    engine::Sound cut_;
    FlickReel out_, back_;
    engine::Object firstCut_, bothCut_, open_, closed_;
    kit::Emitters sparks_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBaseserviceelevator() { return std::make_unique<BaseServiceElevator>(); }

}  // namespace game
