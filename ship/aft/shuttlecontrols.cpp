// "shuttlecontrols": the shuttle's broken control panel, close up. It smokes
// and sparks until the repair gun welds it; from then on its screen flickers
// and the panel leads to the shuttle terminal. The blank disk lies at its
// left edge.

#include <string>
#include <vector>

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/lights.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

// The three cracks the repair gun welds, one after another; each mark shows
// while the set works on it.
struct WeldPoint {
    double atMs;  // from the tap
    float x, y;   // the welding set
    kit::Picture mark;
};
constexpr WeldPoint kWeld[] = {
    {100, 160, 185, {"images/repair1.jpg", {119, 210, 90, 90}}},
    {1000, 220, 136, {"images/repair2.jpg", {182, 126, 74, 74}}},
    {2000, 345, 103, {"images/repair3.jpg", {385, 103, 74, 74}}},
};
constexpr double kWeldDoneMs = 3000;

constexpr kit::Picture kScreen[] = {
    {"images/shuttleterminal_repaired1.jpg", {240, 147, 480, 136}},
    {"images/shuttleterminal_repaired2.jpg", {240, 147, 480, 136}},
    {"images/shuttleterminal_repaired3.jpg", {240, 147, 480, 136}},
};
// The working screen's flicker over one 900 ms cycle: the frame shown from each moment on.
struct Flicker {
    double fromMs;
    int frame;
};
constexpr Flicker kFlicker[] = {{0, 1}, {200, 2}, {400, 3}, {500, 1}, {800, 2}};
constexpr double kFlickerCycleMs = 900;

constexpr double kSparkFirstMs = 1500, kSparkEveryMs = 3500;

class ShuttleControls : public LocationScene {
public:
    ShuttleControls() : LocationScene(6) {}

private:
    void build(engine::Object view) override {
        spark_ = loadSound("sounds/spark.mp3");
        repairsound_ = loadSound("sounds/repair.mp3");
        poweron_ = loadSound("sounds/poweron.mp3");

        kit::picture(view, "images/shuttle_damaged_terminal.jpg", {240, 160, 480, 320});
        screen_ = kit::pictures(view, kScreen);
        for (auto& frame : screen_) frame.setVisible(false);
        for (const WeldPoint& w : kWeld) {
            marks_.push_back(kit::picture(view, std::string(w.mark.file), w.mark.area));
            marks_.back().setVisible(false);
        }

        kit::hotspot(view, {252, 150, 311, 131}, [this] { panel(); });
        kit::itemPicture(view, "blankdisk", "images/blankdisk_pickup.png", {37, 182, 44, 44});

        smoke_ = kit::smokefx(view, {.emitter = "dmgsmokeE4", .x = 318, .y = 121, .heading = 0, .loop = false});
        sparks_ = kit::sparkfx(view, {.x = 318, .y = 121, .form = kit::SparkForm::sparksAlone, .sparksLoop = false});
        welding_ = kit::weldingset(view, {.x = 240, .y = 160});

        popup_ = kit::Popup(view, {.message = "The controls have been damaged.", .name = "damage"});

        kit::after("smokestart", 10, [this] {
            if (isOn(Key::shuttleterminalrepaired)) smoke_.stop();
            else smoke_.start();
        });
        if (isOn(Key::shuttleterminalrepaired)) workingscreen();
        kit::after("sparkcycle", kSparkFirstMs, [this] { sparkcycle(); });
    }

    void panel() {
        if (isOn(Key::shuttleterminalrepaired) && !isOn(Key::repairgunselected)) {
            fadetoscene("shuttleterminal", "onhangarshuttleStart");
            return;
        }
        kit::applyitem({.item = "repairgun",
                        .progress = Key::shuttleterminalrepaired,
                        .refusal = [this] { popup_.show(); },
                        .effect = [this] { repair(); }});
    }

    // While broken, one single-pass burst of sparks every 3500 ms.
    void sparkcycle() {
        if (isOn(Key::shuttleterminalrepaired)) {
            sparks_.stop();
            return;
        }
        sparks_.start();
        engine::play(spark_);
        kit::after("sparkcycle", kSparkEveryMs, [this] { sparkcycle(); });
    }

    void repair() {
        smoke_.stop();
        sparkcycle();
        std::vector<kit::WeldStop> stops;
        for (std::size_t i = 0; i < marks_.size(); ++i)
            stops.push_back({kWeld[i].atMs, kWeld[i].x, kWeld[i].y, marks_[i], {}});
        kit::weldalong({.set = welding_,
                        .stops = std::move(stops),
                        .endMs = kWeldDoneMs,
                        .sound = repairsound_,
                        .stashName = "weldsequence",
                        .done = [this] {
                            workingscreen();
                            engine::play(poweron_);
                        }});
    }

    // Frame 1 at once, then the flicker without end; each change hides one
    // frame and shows the next.
    void workingscreen() {
        kit::LightCycle cycle{.lamps = screen_, .cycleMs = kFlickerCycleMs, .byVisibility = true};
        std::vector<std::string> names;
        int shown = kFlicker[std::size(kFlicker) - 1].frame;  // where the cycle before ends
        for (const Flicker& f : kFlicker) {
            cycle.steps.push_back({f.fromMs, 0, shown - 1});
            cycle.steps.push_back({f.fromMs, 1, f.frame - 1});
            names.push_back("workingscreen" + std::to_string(names.size()));
            names.push_back("workingscreen" + std::to_string(names.size()));
            shown = f.frame;
        }
        names.push_back("workingscreen");
        cycle.names = {std::move(names)};
        kit::lightcycle(std::move(cycle));
    }

    std::vector<engine::Object> screen_, marks_;
    kit::Emitters smoke_, sparks_, welding_;
    kit::Popup popup_;
    engine::Sound spark_, repairsound_, poweron_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeShuttlecontrols() { return std::make_unique<ShuttleControls>(); }

}  // namespace game
