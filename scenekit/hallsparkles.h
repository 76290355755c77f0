#pragma once
// The sparkles of the ship's halls (hall C, hall E): four small glints over
// the two side passages that fade in, glide outward away from the door and
// fade out, every 2000 ms, until the scene is left. They take no touches, so
// a tap on one reaches the passage below it.

#include "engine/display.h"

namespace game::kit {

// Makes the four sparkles above what the scene has made so far and starts
// their cycle; call it once the passages' hotspots are built.
void hallsparkles(engine::Object view);

}  // namespace game::kit
