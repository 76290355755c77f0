// "bunkerswitch" (scene 85): the bunker's power. The wheel is rusted fast
// until oiled; four turns of it free the power switch beside it, and the
// thrown switch powers the robot.

#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "scenekit/timeline.h"
#include "shell/flickreel.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr int kTurns = 4;
// The wheel's five frames at speed 8 take 625 ms, so the 650 ms lock outlasts the animation. The
// drop needs 800 ms to fade in and 800 ms to fall; at 2000 ms the can therefore stays 400 ms after
// the drop has gone.
constexpr double kOilingMs = 2000, kTurnLockMs = 650, kDropFadeMs = 800, kDropFallMs = 800, kSpeed = 8;
constexpr float kDropLandsY = 163;

class BunkerSwitch : public LocationScene {
public:
    BunkerSwitch() : LocationScene(85) {}

private:
    void build(engine::Object view) override {
        drip_ = loadSound("sounds/drip.mp3");
        rusty_ = loadSound("sounds/rusty.mp3");
        powerup_ = loadSound("sounds/powerup.mp3");

        kit::picture(view, "images/bunkerswitch.jpg", {240, 160, 480, 320});
        wheel_ = kit::reel(view, "images/bwheelanim", 1, 5, {106, 120, 122, 122});
        kit::hiddenHotspot(wheel_.object(), kit::Hidden::invisible, [this] { tapWheel(); });
        // Four frames for four wheel positions: showPosition uses the turn count directly as the
        // frame number, so kTurns and this reel must agree.
        switch_ = kit::reel(view, "images/switchanim", 1, 4, {298, 121, 130, 152});
        kit::hiddenHotspot(switch_.object(), kit::Hidden::invisible, [this] { tapSwitch(); });
        // Covers the same area as the switch reel, so once shown it stands in for the last frame.
        thrown_ = kit::picture(view, "images/switchactivated.jpg", {298, 121, 130, 152});
        thrown_.setVisible(false);
        oilcan_ = kit::picture(view, "images/oilcanuse.jpg", {165, 65, 124, 130});
        oilcan_.setVisible(false);
        drop_ = kit::picture(view, "images/aciddrip.png", {112, 88, 8, 28});
        drop_.setAlpha(0);
        popup_ = kit::Popup(view, {.message = "The wheel is rusted and won't budge.", .name = "wheel"});

        // Kept as a member because tapWheel hands it over at each tap until oilused is on. A tap
        // without the can ends in the popup.
        oil_ = {.item = "oilcan", .progress = Key::oilused, .refusal = [this] { popup_.show(); }, .effect = [this] {
                    oil();
                }};
        // Brings back the position saved on an earlier visit; it needs the reel and the thrown
        // picture to exist already.
        showPosition();
    }

    void tapWheel() {
        if (!isOn(Key::oilused)) return kit::applyitem(oil_);
        // Even with oilused on, the wheel waits until the can is gone and the previous turn has
        // played out. At position 4 further taps do nothing, so the count cannot pass the last
        // switch frame.
        if (oiling_ || locked_ || wheelPos() >= kTurns) return;
        engine::play(rusty_);
        wheel_.object().setVisible(true);
        wheel_.play(kSpeed, PlayOptions{.startFrame = 1, .endFrame = 5, .loop = 1});
        locked_ = true;
        kit::after("wheellock", kTurnLockMs, [this] { locked_ = false; });
        // Saved before showPosition, which reads the position back from the state: a tap at 2
        // stores 3 and then shows frame 3.
        progress(Key::bunkerwheelpos, wheelPos() + 1);
        showPosition();
    }

    void tapSwitch() {
        // The switch already shows from the first turn on, so visibility is no proof that it is
        // free; the count must be checked here.
        if (!isOn(Key::oilused) || wheelPos() != kTurns || isOn(Key::bunkerswitchon)) return;
        engine::play(powerup_);
        thrown_.setVisible(true);
        progress(Key::bunkerswitchon, 1);
    }

    // The oil can tips over the wheel and a drop runs down it.
    void oil() {
        // Holds off tapWheel until the last timeline step clears it; without that step the wheel
        // would stay blocked for the visit.
        oiling_ = true;
        oilcan_.setVisible(true);
        transitionStash().put("dropfade", engine::transitionTo(drop_, engine::Prop::Alpha, 1, kDropFadeMs));
        // Times count from the start of the oiling: the fall begins at 800 ms, when the fade is
        // done, the drop vanishes at 1600 and the can at 2000.
        kit::timeline("oiling", {
                                    {kDropFadeMs, [this] {
                                         engine::play(drip_);
                                         transitionStash().put("dropfall",
                                                               engine::transitionTo(drop_, engine::Prop::Y, kDropLandsY,
                                                                                    kDropFallMs, engine::Ease::InQuad));
                                     }},
                                    {kDropFadeMs + kDropFallMs, [this] { drop_.setVisible(false); }},
                                    {kOilingMs, [this] {
                                         oilcan_.setVisible(false);
                                         oiling_ = false;
                                     }},
                                });
    }

    // A saved turn count outside 0..4 reads as none.
    static int wheelPos() {
        const double v = value(Key::bunkerwheelpos);
        // The upper bound matters because the result becomes a frame number: a stored 4 gives 4, a
        // stored 5 gives 0.
        return v >= 0 && v <= kTurns ? static_cast<int>(v) : 0;
    }

    // The switch stands at the wheel's turns; shut, it shows nothing of its own.
    void showPosition() {
        const int pos = wheelPos();
        // At 0 the reel is hidden and no frame is chosen, since frames start at 1.
        switch_.object().setVisible(pos > 0);
        if (pos > 0) {
            progress(Key::bunkerwheelpos, pos);
            switch_.stopAtFrame(pos);
        }
        thrown_.setVisible(isOn(Key::bunkerswitchon));
    }

    engine::Sound drip_, rusty_, powerup_;
    FlickReel wheel_, switch_;
    engine::Object thrown_, oilcan_, drop_;
    kit::Popup popup_;
    kit::ItemUse oil_;
    // Both flags guard running animations and live in the scene object, apart from the saved
    // progress.
    bool oiling_ = false, locked_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBunkerswitch() { return std::make_unique<BunkerSwitch>(); }

}  // namespace game
