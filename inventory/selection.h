#pragma once
// The selected item: at most one, shown by the marker over its slot and its
// caption above the bar.

namespace game {

// Clears every selection and `overlayactive`; outside English it also hides the hint button.
void selectnone();
// After a scene has used up the selected item: hides the marker and the caption.
void itemused();

}  // namespace game
