#pragma once
// Timed picture changes that make a still room look powered: the blinking
// console light and the flickering wall lamps. Both are endless cycles of
// timers, all started together at the cycle's start, held in the timer stash
// and so cancelled when the scene is left.

#include <functional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "scenekit/hotspot.h"

namespace game::kit {

inline constexpr int kEveryLamp = -1;

struct LightStep {
    double atMs = 0;        // from the cycle's start
    float value = 0;        // opacity, or 1 shown / 0 hidden
    int lamp = kEveryLamp;  // index into the cycle's lamps
};

struct LightCycle {
    std::vector<engine::Object> lamps{};
    std::vector<LightStep> steps{};
    double cycleMs = 2000;
    bool byVisibility = false;  // show and hide instead of setting the opacity
    // The stash names of one cycle: one per step, then the next cycle's.
    // Successive cycles take the sets in turn (the hangar alternates two).
    std::vector<std::vector<std::string>> names{};
};
// Starts the first cycle now, setting its steps at 0 ms at once; each cycle
// starts the next at its end.
void lightcycle(LightCycle cycle);

// The console's status light, invisible at rest: shown from 200 to 400 ms
// and from 700 to 900 ms of every 1200 ms.
void terminalblink(engine::Object light);
// Several such lights on one console, blinking together on one set of timers.
void terminalblink(std::vector<engine::Object> lights);

// The wall lamps' other-state overlays: opacity 0 at 500 and 800 ms, back to
// 1 at 600 and 850 ms, every 2000 ms. Each set of names holds the four steps'
// names and then the next cycle's.
void lightflicker(std::vector<engine::Object> overlays, std::vector<std::vector<std::string>> names);

}  // namespace game::kit
