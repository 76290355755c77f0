// "engrotatedevice" (scene 9): the right half of the power-core puzzle. Four
// bars show the levels stored in the bar device's four slots; the rotater
// moves from bar to bar, turning to the orientation that picks that bar's
// slot on the bar device.

#include <array>
#include <memory>
#include <string>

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

constexpr float kBarX[] = {120, 198, 276, 354};
constexpr float kBarY = 87;
constexpr float kRotaterY = 152;

// The rotater at each stop, and the move that leaves it for the next.
struct Stop {
    float x, rotation;
    double moveMs;
    const char *move, *turn, *timer;
};
constexpr std::array<Stop, 4> kStops{{
    {122, 0, 1000, "engrotatertoucheda", "engrotatertouchedrotatea", "onTouchengrotatera"},
    {199, 90, 1000, "engrotatertouchedb", "engrotatertouchedrotateb", "onTouchengrotaterb"},
    {276, 180, 1000, "engrotatertouchedc", "engrotatertouchedrotatec", "onTouchengrotaterc"},
    // Back to the first bar, turning back through 270 degrees.
    {355, 270, 2000, "engrotatertouchedd", "engrotatertouchedrotated", "onTouchengrotaterd"},
}};

class EngRotateDevice : public LocationScene {
public:
    EngRotateDevice() : LocationScene(9) {}

private:
    void build(engine::Object view) override {
        turnsound_ = loadSound("sounds/switchturn.mp3");
        locked_ = false;
        stop_ = kit::SavedCounter(Key::engrotaterposition, 1, kCoreLevels);

        kit::picture(view, "images/engrotatedevice.jpg", {240, 160, 480, 320});
        for (std::size_t bar = 0; bar < kCoreSlots.size(); ++bar)
            for (std::size_t level = 0; level < levels_[bar].size(); ++level)
                levels_[bar][level] = kit::picture(view,
                                                   "images/engbar" + std::to_string(bar + 1) + "lvl" +
                                                       std::to_string(level + 1) + ".jpg",
                                                   {kBarX[bar], kBarY, 66, 88});
        rotater_ = kit::picture(view, "images/engrotater.png", {kStops[0].x, kRotaterY, 78, 78});
        engine::nameObject("engrotater", rotater_);
        kit::makeHotspot(rotater_, [this] { move(); }, [this] { return !locked_; });

        powercoretest();
        showBars();
        const Stop& at = kStops[static_cast<std::size_t>(stop_.value() - 1)];
        rotater_.setX(at.x);
        rotater_.setRotation(at.rotation);
    }

    // A bar shows its slot's level 1 to 3; level 4 is the bare bar.
    void showBars() {
        for (std::size_t bar = 0; bar < kCoreSlots.size(); ++bar) {
            const int stored = kit::savedInRange(kCoreSlots[bar].key, 1, kCoreLevels);
            for (std::size_t level = 0; level < levels_[bar].size(); ++level)
                levels_[bar][level].setVisible(static_cast<int>(level) + 1 == stored);
        }
    }

    void move() {
        locked_ = true;
        engine::play(turnsound_);
        const Stop& from = kStops[static_cast<std::size_t>(stop_.value() - 1)];
        const Stop& to = kStops[static_cast<std::size_t>(stop_.step() - 1)];
        transitionStash().put(from.move, engine::transitionTo(rotater_, engine::Prop::X, to.x, from.moveMs,
                                                              engine::Ease::InOutQuad));
        transitionStash().put(from.turn,
                              engine::transitionTo(rotater_, engine::Prop::Rotation, to.rotation, from.moveMs));
        kit::after(from.timer, from.moveMs, [this] { locked_ = false; });
        powercoretest();
    }

    engine::Sound turnsound_;
    std::array<std::array<engine::Object, 3>, 4> levels_;
    engine::Object rotater_;
    kit::SavedCounter stop_;
    bool locked_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeEngrotatedevice() { return std::make_unique<EngRotateDevice>(); }

}  // namespace game
