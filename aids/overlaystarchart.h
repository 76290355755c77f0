#pragma once
// "overlaystarchart": the star chart, shown over the current location scene,
// which keeps running beneath it (its objects, timers and sounds, and `scene`).

namespace game {

// Shows the chart over the current scene; its creation has run in full when
// this returns (selection cleared, `overlayactive` 1).
void openstarchart();
// Hides the chart at once and sets `overlayactive` to 0; the selection is
// left to the caller.
void closestarchart();

}  // namespace game
