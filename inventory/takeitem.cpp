#include "inventory/takeitem.h"

#include <cstdio>
#include <string>

#include "inventory/items.h"
#include "shell/interface.h"
#include "shell/state.h"

namespace game {

// An item without saved flags (the three key cards no scene gives) reads as
// neither held nor free, so both steps leave it alone.

bool takeitem(std::string_view itemId, const std::function<void()>& picture) {
    const auto pickup = itemFlagKey(itemId, ItemFlag::pickup);
    const auto remove = itemFlagKey(itemId, ItemFlag::remove);
    if (!pickup || !remove || value(*pickup) != 0) return false;
    // The bar is never compacted: a hole left by a use-up is filled first.
    int free = 0;
    for (int k = 1; k <= kSlotCount && free == 0; ++k)
        if (slot(k) == kEmptySlot) free = k;
    if (free == 0) {
        // The game's item flow never holds more than eight; a full bar here
        // means a damaged or hand-edited save, and the item must not vanish.
        std::fprintf(stderr, "takeitem: all %d slots are full; \"%.*s\" stays where it is\n", kSlotCount,
                     static_cast<int>(itemId.size()), itemId.data());
        return false;
    }
    progress(*remove, 1);
    progress(*pickup, 1);
    ui().icon(itemId).setVisible(true);
    if (picture) picture();
    progressSlot(free, std::string(itemId));
    return true;
}

void useupitem(std::string_view itemId) {
    const auto pickup = itemFlagKey(itemId, ItemFlag::pickup);
    const auto selected = itemFlagKey(itemId, ItemFlag::selected);
    if (!pickup || !selected || value(*pickup) != 1) return;
    setState(*selected, 0);
    progress(*pickup, 0);
    for (int k = 1; k <= kSlotCount; ++k) {
        if (slot(k) != itemId) continue;
        progressSlot(k, std::string(kEmptySlot));
        break;
    }
}

}  // namespace game
