// "engroomtwopipe" (scene 44): the leaking acid pipe of engine room two.
// Acid drips into a pool until the plasma cutter takes the upper pipe off,
// which gives the pole; the empty vial fills with acid at the pool, before
// or after the cut. The pry bar lies on the floor.

#include <memory>

#include "engine/audio.h"
#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "scenekit/timeline.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr float kDropFormsY = 189, kDropLandsY = 236;
constexpr double kDropMs = 800, kRippleMs = 200, kVialShowsMs = 2000, kCutMs = 2000;

class EngRoomTwoPipe : public LocationScene {
public:
    EngRoomTwoPipe() : LocationScene(44) {}

private:
    void build(engine::Object view) override {
        drip_ = loadSound("sounds/drip.mp3");
        repair_ = loadSound("sounds/repair2.mp3");

        kit::picture(view, "images/engroom2pipe.jpg", {240, 160, 480, 320});
        drop_ = kit::picture(view, "images/aciddrip.png", {192, kDropFormsY, 8, 28});
        drop_.setAlpha(0);
        rippleSmall_ = kit::picture(view, "images/ripplesmall.png", {191, 247, 62, 22});
        rippleMed_ = kit::picture(view, "images/ripplemed.png", {191, 247, 62, 22});
        rippleSmall_.setAlpha(0);
        rippleMed_.setAlpha(0);
        cutter_ = kit::picture(view, "images/cutteronpipe.jpg", {216, 64, 76, 70});
        cutter_.setVisible(false);
        cutPipe_ = kit::picture(view, "images/engpipegone.jpg", {197, 96, 70, 192});
        cutPipe_.setVisible(isOn(Key::engpipecut));
        vial_ = kit::picture(view, "images/vialcatchacid.jpg", {201, 207, 32, 44});
        vial_.setVisible(false);

        kit::itemHotspot(view, {195, 83, 89, 165},
                         {.item = "plasmacutter", .progress = Key::engpipecut, .sound = repair_, .effect = [this] {
                              cut();
                          }});
        // With the cutter held up to the pipe, the pool says nothing.
        kit::itemsHotspot(view, {195, 220, 89, 99},
                          {.uses = {{.item = "emptyvial", .sound = drip_, .effect = [this] { fillVial(); }}},
                           .refusalWhen = [] { return !isOn(Key::plasmacutterselected) && !isOn(Key::engpipecut); },
                           .refusal = [this] { popup_.show(); }});
        kit::itemPicture(view, "prybar", "images/prybarpickup.jpg", {310, 204, 50, 104});

        popup_ = kit::Popup(view, {.message = "The pipe is leaking acid.", .name = "pipe"});
        sparks_ = kit::sparkfx(view, {.x = 193, .y = 64});
        dripLoop();
    }

    void fillVial() {
        kit::giveitem("acidvial");
        vial_.setVisible(true);
        kit::after("onTouchdripd", kVialShowsMs, [this] { vial_.setVisible(false); });
    }

    // The cutter works for 2000 ms with sparks; the pole is in hand at once.
    void cut() {
        cutter_.setVisible(true);
        kit::after("onTouchpipe", kCutMs, [this] {
            cutter_.setVisible(false);
            cutPipe_.setVisible(true);
        });
        sparks_.start();
        kit::after("onTouchpipebb", kCutMs, [this] { sparks_.stop(); });
        kit::giveitem("pole");
    }

    // A drop forms, falls and ripples in the pool; each pass first asks
    // whether the pipe still leaks, so a cut lets the last drop finish.
    void dripLoop() {
        if (isOn(Key::engpipecut)) return;
        kit::timeline("drip", {
            {0, [this] {
                 drop_.setY(kDropFormsY);
                 transitionStash().put("dripa", engine::transitionTo(drop_, engine::Prop::Alpha, 1, kDropMs));
             }},
            {kDropMs, [this] {
                 transitionStash().put("dripdrop", engine::transitionTo(drop_, engine::Prop::Y, kDropLandsY, kDropMs,
                                                                        engine::Ease::InQuad));
             }},
            {2 * kDropMs, [this] {
                 drop_.setAlpha(0);
                 engine::play(drip_);
                 ripple("dripdisappearaf", rippleSmall_, 1);
             }},
            {2 * kDropMs + kRippleMs, [this] {
                 ripple("dripdisappearad", rippleSmall_, 0);
                 ripple("dripdisappearce", rippleMed_, 1);
             }},
            {2 * kDropMs + 2 * kRippleMs, [this] { ripple("dripdisappearab", rippleMed_, 0); }},
            {2 * kDropMs + 3 * kRippleMs, [this] { dripLoop(); }},
        });
    }

    void ripple(const char* name, engine::Object ring, float alpha) {
        transitionStash().put(name, engine::transitionTo(ring, engine::Prop::Alpha, alpha, kRippleMs));
    }

    engine::Sound drip_, repair_;
    engine::Object drop_, rippleSmall_, rippleMed_, cutter_, cutPipe_, vial_;
    kit::Popup popup_;
    kit::Emitters sparks_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeEngroomtwopipe() { return std::make_unique<EngRoomTwoPipe>(); }

}  // namespace game
