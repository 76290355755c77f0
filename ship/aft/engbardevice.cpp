// "engbardevice" (scene 10): the left half of the power-core puzzle. A tap on
// the bar raises its level, the rotater turns a quarter at a time to choose
// one of four slots, and the button stores the bar's level in that slot.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/time.h"
#include "scenekit/counter.h"
#include "scenekit/hotspot.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"
#include "ship/aft/powercore.h"

namespace game {

namespace {

// Level 1 shows none of them.
constexpr kit::Picture kBars[] = {
    {"images/engbar2.jpg", {237, 154, 166, 90}},
    {"images/engbar3.jpg", {237, 154, 166, 90}},
    {"images/engbar4.jpg", {237, 154, 166, 90}},
};
constexpr kit::Area kRotater{118, 135, 78, 78};
// The lock on the rotater and its animation both last kTurnMs, so taps come back as the turn ends;
// change them together.
constexpr double kTurnMs = 1000, kPushedMs = 400;
// The turn that leaves orientation n, by n.
constexpr const char* kTurnNames[] = {"rotatebarrotatera", "rotatebarrotaterb", "rotatebarrotaterc",
                                      "rotatebarrotaterd"};

// Orientations count from 1, so 1 lies at 0 degrees, 2 at 90 and 4 at 270.
float rotationOf(int orientation) { return 90.0f * static_cast<float>(orientation - 1); }

// Level and orientation live in saved counters, and the pictures are set from them when the scene
// is built. Raising and turning change only these two counters; a slot changes only in confirm(),
// which then runs powercoretest().
class EngBarDevice : public LocationScene {
public:
    EngBarDevice() : LocationScene(10) {}

private:
    void build(engine::Object view) override {
        for (int n = 1; n <= kCoreLevels; ++n) tones_[n - 1] = loadSound("sounds/switch" + std::to_string(n) + ".mp3");
        turnsound_ = loadSound("sounds/switchturn.mp3");
        confirmsound_ = loadSound("sounds/switchconfirm.mp3");
        // A rebuilt scene starts unlocked, even if it was left in the middle of a turn.
        locked_ = false;
        level_ = kit::SavedCounter(Key::engbarlevel, 1, kCoreLevels);
        orientation_ = kit::SavedCounter(Key::engbarrotaterposition, 1, kCoreLevels);

        kit::picture(view, "images/engbardevice.jpg", {240, 160, 480, 320});
        bars_ = kit::pictures(view, kBars);
        rotater_ = kit::picture(view, "images/engrotater.png", kRotater);
        engine::nameObject("engbarrotater", rotater_);
        pushed_ = kit::picture(view, "images/engbardevicebuttonpush.jpg", {363, 135, 80, 90});
        pushed_.setVisible(false);
        kit::hotspot(view, {235, 133, 147, 57}, [this] { raise(); });
        // The condition ignores taps during a turn, so two rotations never run on the picture at
        // once. The bar and the button stay live meanwhile.
        kit::makeHotspot(rotater_, [this] { turn(); }, [this] { return !locked_; });
        kit::hotspot(view, {363, 130, 42, 42}, [this] { confirm(); });

        powercoretest();
        rotater_.setRotation(rotationOf(orientation_.value()));
        level_.set(level_.value());
        showLevel();
    }

    void showLevel() {
        // Level n has its picture at index n - 2: level 3 shows kBars[1], and level 1 matches
        // none, so all are hidden.
        for (int n = 2; n <= kCoreLevels; ++n) bars_[static_cast<std::size_t>(n - 2)].setVisible(n == level_.value());
    }

    void raise() {
        level_.step();
        showLevel();
        // The level has already stepped, so the tone is that of the new level.
        engine::play(tones_[static_cast<std::size_t>(level_.value() - 1)]);
    }

    // A quarter turn clockwise; from 270 degrees it goes on to a full turn and rests at 0.
    void turn() {
        locked_ = true;
        kit::after("rotatebarrotater", kTurnMs, [this] { locked_ = false; });
        // Taken before the step, because the old orientation names the transition and gives its
        // target: leaving 2 turns to 180 degrees, leaving 4 to 360.
        const int from = orientation_.value();
        // The counter moves before the picture does, so a push of the button in mid-turn stores
        // into the slot being turned to.
        orientation_.step();
        const bool roundTheTop = from == kCoreLevels;
        transitionStash().put(kTurnNames[from - 1],
                              engine::transitionTo(rotater_, engine::Prop::Rotation, 90.0f * static_cast<float>(from),
                                                   kTurnMs, engine::Ease::Linear, [this, roundTheTop] {
                                                       // 360 looks the same as 0, but left at 360 the next
                                                       // turn, whose target is 90, would run backwards.
                                                       if (roundTheTop) rotater_.setRotation(0);
                                                   }));
        engine::play(turnsound_);
    }

    void confirm() {
        // The slot must be written before powercoretest() below, so that the test sees the new
        // level.
        slotOf(orientation_.value()).set(level_.value());
        pushed_.setVisible(true);
        engine::play(confirmsound_);
        kit::after("onTouchbarbtn", kPushedMs, [this] { pushed_.setVisible(false); });
        powercoretest();
    }

    // Slots hold the same range as the bar, 1 to kCoreLevels; orientation 1 picks kCoreSlots[0].
    static kit::SavedCounter slotOf(int orientation) {
        return kit::SavedCounter(kCoreSlots[static_cast<std::size_t>(orientation - 1)].key, 1, kCoreLevels);
    }

    std::array<engine::Sound, kCoreLevels> tones_;
    engine::Sound turnsound_, confirmsound_;
    std::vector<engine::Object> bars_;
    engine::Object rotater_, pushed_;
    kit::SavedCounter level_, orientation_;
    bool locked_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeEngbardevice() { return std::make_unique<EngBarDevice>(); }

}  // namespace game
