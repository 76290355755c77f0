#pragma once
// The inventory bar: which icons show, where they sit, and the steps by
// which scenes give and use up items.

#include <string_view>

namespace game {

// Shows exactly the icons of the held items (`<id>pickup` 1).
void checkpickupvisible();
// Puts each held item's icon over the first slot that holds it; after the
// first run at start-up, plays the pickup sound.
void updateuiposition();

}  // namespace game
