// "bunkerpipes" (scene 86): the bunker's pipes. Three source pipes of 3, 1 and
// 2 units are filled by a tap; the green button pours the one filled source
// whose place the selector on pipe one points at. Pipe one holds five units:
// the third pour overflows it, the alarm sounds and water runs to the drain.
// The puzzle lives in the game state for the run; only pipe one's level is
// stored, after each pour (the red button's emptying is not).

#include <array>

#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "scenekit/lights.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr double kFlowMs = 1000, kFlashMs = 400;
constexpr int kPipeOneHolds = 5, kMaxLevel = 8;

struct Source {
    Key filled, poured;
    int units, position;
    float fullScale;
    const char* image;
    float x, columnX, columnY;
    const char* flowName;  // of its column's fill and drain in the transition stash
};
const Source kSources[] = {
    {Key::pipetwoactivated, Key::pipetwoempty, 3, 3, 91, "images/pipe2on.jpg", 192, 225, 215, "pipetwoflow"},
    {Key::pipethreeactivated, Key::pipethreeempty, 1, 1, 29, "images/pipe3on.jpg", 263, 303, 216, "pipethreeflow"},
    {Key::pipefouractivated, Key::pipefourempty, 2, 2, 58, "images/pipe4on.jpg", 343, 381, 217, "pipefourflow"},
};
constexpr std::size_t kSourcesCount = std::size(kSources);
constexpr float kPipeOneScale[] = {1, 18, 36, 52, 71, 89};
constexpr float kSelectorY[] = {42, 182, 147, 112, 77};  // by position 0 to 4

float pipeOneScale(int level) { return kPipeOneScale[level > kPipeOneHolds ? kPipeOneHolds : level]; }

int level() {
    const double v = value(Key::pipeonefillpos);
    return v >= 0 && v <= kMaxLevel ? static_cast<int>(v) : 0;
}

class BunkerPipes : public LocationScene {
public:
    BunkerPipes() : LocationScene(86) {}

private:
    void build(engine::Object view) override {
        setState(Key::pipeselectorcycle, 1);
        alarm_ = loadSound("sounds/alarm.mp3");
        fill_ = loadSound("sounds/pipefill.mp3");
        empty_ = loadSound("sounds/pipeempty.mp3");
        move_ = loadSound("sounds/mechanicalmove.mp3");

        kit::picture(view, "images/bunkerpipes.jpg", {240, 160, 480, 320});
        green_ = kit::hiddenHotspot(kit::picture(view, "images/pipesgreenactivate.jpg", {56, 193, 50, 50}),
                                    kit::Hidden::transparent, [this] { pour(); });
        kit::hiddenHotspot(kit::picture(view, "images/pipesredactivate.jpg", {56, 138, 50, 50}),
                           kit::Hidden::invisible, [this] { emptyPipeOne(); },
                           [] { return isOn(Key::pipeoneactivated) && !isOn(Key::bunkerpipeoverflowed); });
        for (std::size_t i = 0; i < kSourcesCount; ++i) {
            const Source& s = kSources[i];
            images_[i] = kit::hiddenHotspot(kit::picture(view, s.image, {s.x, 207, 54, 82}), kit::Hidden::invisible,
                                            [this, i] { tapSource(i); });
            images_[i].setVisible(isOn(s.filled));
        }
        lamp_ = kit::picture(view, "images/pipeoverflowlight.jpg", {109, 19, 70, 38});
        lamp_.setAlpha(0);
        engine::nameObject("pipealarmlamp", lamp_);
        pipeOne_ = column(view, 110, 212, pipeOneScale(level()));
        engine::nameObject("pipeonefluid", pipeOne_);
        selector_ = kit::picture(view, "images/pipeselector.png", {130, kSelectorY[1], 50, 50});
        engine::nameObject("pipeselector", selector_);
        kit::makeHotspot(selector_, [this] { stepSelector(); }, [this] { return selectorReady_; });
        for (std::size_t i = 0; i < kSourcesCount; ++i) {
            const Source& s = kSources[i];
            columns_[i] = column(view, s.columnX, s.columnY, isOn(s.filled) ? s.fullScale : 1);
        }
        redLamp_ = kit::picture(view, "images/pipetworedoff.jpg", {188, 214, 16, 16});
        redLamp_.setAlpha(0);
        engine::nameObject("pipetworedlamp", redLamp_);
        engine::nameObject("pipesgreen", green_);

        // At entry the stored level is not written again: the red button's emptying stays in the state alone.
        overflow();
    }

    // A fluid column grows up from its bottom point.
    static engine::Object column(engine::Object view, float x, float bottom, float scale) {
        engine::Object c = engine::newImage(view, "images/pipefluid.png", 10, 2);
        c.setAnchor(0.5f, 1);
        c.setPosition(x, bottom);
        c.setScale(1, scale);
        return c;
    }

    void flow(engine::Object c, float scale, const char* name) {
        transitionStash().put(name, engine::transitionTo(c, engine::Prop::YScale, scale, kFlowMs, engine::Ease::OutQuad));
    }

    void flash(engine::Object lamp, const char* name) {
        lamp.setAlpha(1);
        transitionStash().put(name, engine::transitionTo(lamp, engine::Prop::Alpha, 0, kFlashMs));
    }

    // 1, 2, 3, 4, 0 and round; once overflowed the selector stays at 0.
    void stepSelector() {
        const int from = static_cast<int>(value(Key::pipeselectorcycle));
        if (from == 0 && isOn(Key::bunkerpipeoverflowed)) return;
        const int to = from >= 4 ? 0 : from + 1;
        setState(Key::pipeselectorcycle, to);
        engine::play(move_);
        selectorReady_ = false;
        transitionStash().put("selector", engine::transitionTo(selector_, engine::Prop::Y, kSelectorY[to], kFlowMs,
                                                               engine::Ease::OutQuad, [this] { selectorReady_ = true; }));
    }

    void tapSource(std::size_t i) {
        const Source& s = kSources[i];
        if (isOn(s.filled)) {
            engine::play(empty_);
            images_[i].setVisible(false);
            setState(s.filled, 0);
            flow(columns_[i], 1, s.flowName);
        } else if (!isOn(s.poured) && !isOn(Key::bunkerpipeoverflowed)) {
            images_[i].setVisible(true);
            setState(s.filled, 1);
            engine::play(fill_);
            flow(columns_[i], s.fullScale, s.flowName);
        } else if (s.filled == Key::pipetwoactivated && isOn(s.poured)) {
            flash(redLamp_, "pipetworedlamp");
        }
    }

    void pour() {
        int filled = -1, count = 0;
        for (std::size_t i = 0; i < kSourcesCount; ++i)
            if (isOn(kSources[i].filled)) filled = static_cast<int>(i), ++count;
        if (count != 1) return;
        const Source& s = kSources[filled];
        if (value(Key::pipeselectorcycle) != s.position) return;
        flash(green_, "greenlamp");
        setState(Key::pipeoneactivated, 1);
        setState(s.poured, 1);
        const int next = level() + s.units > kMaxLevel ? kMaxLevel : level() + s.units;
        flow(pipeOne_, pipeOneScale(next), "pipeoneflow");
        engine::play(fill_);
        setState(Key::pipeonefillpos, next);
        checkLevel();
        flow(columns_[filled], 1, s.flowName);
        images_[filled].setVisible(false);
        setState(s.filled, 0);
    }

    void emptyPipeOne() {
        engine::play(empty_);
        flow(pipeOne_, 1, "pipeoneflow");
        // Gone for the visit: later pours show no flash until the room is entered again.
        green_.setVisible(false);
        for (Key k : {Key::pipeoneactivated, Key::pipetwoempty, Key::pipethreeempty, Key::pipefourempty,
                      Key::pipeonefillpos, Key::pipeblinkactive})
            setState(k, 0);
    }

    // The level reaches the store after each pour; above five the pipe overflows for good.
    void checkLevel() {
        progress(Key::pipeonefillpos, level());
        overflow();
    }

    void overflow() {
        if (level() > kPipeOneHolds) {
            engine::play(alarm_);
            progress(Key::bunkerpipeoverflowed, 1);
        }
        if (!isOn(Key::bunkerpipeoverflowed)) return;
        setState(Key::pipeblinkactive, 1);
        kit::lightcycle({.lamps = {lamp_}, .steps = {{0, 1}, {400, 0}}, .cycleMs = 800});
    }

    engine::Sound alarm_, fill_, empty_, move_;
    engine::Object green_, lamp_, pipeOne_, selector_, redLamp_;
    std::array<engine::Object, 3> images_, columns_;
    bool selectorReady_ = true;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBunkerpipes() { return std::make_unique<BunkerPipes>(); }

}  // namespace game
