#pragma once
// The selected item: at most one, shown by the marker over its slot and its
// caption above the bar.

#include <string_view>

namespace game {

// Clears every selection and `overlayactive`; outside English it also hides the hint button.
void selectnone();
// One item's `selected` flag back to 0, in state only (also for the key cards without saved keys).
void deselect(std::string_view itemId);
// After a scene has used up the selected item: hides the marker and the caption.
void itemused();

}  // namespace game
