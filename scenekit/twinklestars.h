#pragma once
// The star field of the outdoor scenes: small stars over the sky of the
// background fade in and out for 500 ms each way without end, each from its
// own moment after the scene is built, so that some twinkle in step. The
// start timers and the fades are in the stashes, so leaving the scene ends
// the whole field.

#include <vector>

#include "engine/display.h"

namespace game::kit {

// The scenes that have a star field; each has its own stars in one table.
enum class StarField { spacedeck, spacetop, planetcave, planethouse, planetpodpath, planetbase, planetgate, planetbunker };

// Builds the member's stars at opacity 0, in star order above what the scene
// has made so far, and starts their twinkles. Returns them in star order (the
// pod path lifts one of them over its door).
std::vector<engine::Object> twinklestars(engine::Object view, StarField member);

}  // namespace game::kit
