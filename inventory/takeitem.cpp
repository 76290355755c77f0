#include "inventory/takeitem.h"

#include <string>

#include "inventory/items.h"
#include "shell/interface.h"
#include "shell/state.h"

namespace game {

// An item without saved flags (the three key cards no scene gives) reads as
// neither held nor free, so both steps leave it alone.

void takeitem(std::string_view itemId, const std::function<void()>& picture) {
    const auto pickup = itemFlagKey(itemId, ItemFlag::pickup);
    const auto remove = itemFlagKey(itemId, ItemFlag::remove);
    if (!pickup || !remove || value(*pickup) != 0) return;
    progress(*remove, 1);
    progress(*pickup, 1);
    ui().icon(itemId).setVisible(true);
    if (picture) picture();
    // The bar is never compacted: a hole left by a use-up is filled first.
    // Along the game's item flow a take always finds a free slot.
    for (int k = 1; k <= kSlotCount; ++k) {
        if (slot(k) != kEmptySlot) continue;
        progressSlot(k, std::string(itemId));
        break;
    }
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
