#include "scenekit/lights.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "engine/time.h"
#include "shell/scenechange.h"

namespace game::kit {

namespace {

struct Running {
    LightCycle cycle;
    std::size_t cycles = 0;
};

void apply(const LightCycle& c, const LightStep& s) {
    auto set = [&](engine::Object& lamp) {
        if (c.byVisibility) lamp.setVisible(s.value != 0);
        else lamp.setAlpha(s.value);
    };
    if (s.lamp == kEveryLamp) {
        for (engine::Object lamp : c.lamps) set(lamp);
    } else if (s.lamp >= 0 && static_cast<std::size_t>(s.lamp) < c.lamps.size()) {
        engine::Object lamp = c.lamps[static_cast<std::size_t>(s.lamp)];
        set(lamp);
    }
}

// Every step's delay counts from the cycle's start, so the cycles chain
// without drift. A step at the start is set at once, so a lamp that starts
// lit is lit in the very frame of its tap or its room's creation.
void runCycle(const std::shared_ptr<Running>& r) {
    static const std::vector<std::string> unnamed;
    const LightCycle& c = r->cycle;
    const auto& names = c.names.empty() ? unnamed : c.names[r->cycles % c.names.size()];
    ++r->cycles;
    auto nameOf = [&](std::size_t i) { return i < names.size() ? names[i] : std::string(); };
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        if (c.steps[i].atMs <= 0) apply(c, c.steps[i]);
        else after(nameOf(i), c.steps[i].atMs, [r, i] { apply(r->cycle, r->cycle.steps[i]); });
    }
    after(nameOf(c.steps.size()), c.cycleMs, [r] { runCycle(r); });
}

}  // namespace

void lightcycle(LightCycle cycle) { runCycle(std::make_shared<Running>(Running{std::move(cycle)})); }

void terminalblink(engine::Object light) { terminalblink(std::vector<engine::Object>{light}); }

void terminalblink(std::vector<engine::Object> lights) {
    lightcycle({.lamps = std::move(lights),
                .steps = {{200, 1}, {400, 0}, {700, 1}, {900, 0}},
                .cycleMs = 1200,
                .byVisibility = true,
                .names = {{"terminalanima", "terminalanimb", "terminalanimb", "terminalanimb", "terminalanimc"}}});
}

void lightflicker(std::vector<engine::Object> overlays, std::vector<std::vector<std::string>> names) {
    lightcycle({.lamps = std::move(overlays),
                .steps = {{500, 0}, {600, 1}, {800, 0}, {850, 1}},
                .cycleMs = 2000,
                .names = std::move(names)});
}

}  // namespace game::kit
