/*
 * Brings the inventory bar in line with the game's state: one function decides which icons show,
 * the other where they sit, and neither does the other's work.
 */
#include "inventory/inventory.h"

#include "engine/audio.h"
#include "inventory/items.h"
#include "shell/interface.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

void checkpickupvisible() {
    const auto all = items();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto key = itemFlagKey(all[i].id, ItemFlag::pickup);
        // An item without a pickup key stays hidden, and the key is tested before its value is
        // read.
        ui().icons[i].setVisible(key && value(*key) == 1);
    }
}

void updateuiposition() {
    if (state().updateuiran == 1) engine::play(sounds().itempickup);
    const auto all = items();
    const float y = state().iphonefive ? kSlotYTall : kSlotY;
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (int k = 1; k <= kSlotCount; ++k) {
            if (slot(k) != all[i].id) continue;
            ui().icons[i].setPosition(static_cast<float>(kSlotX[static_cast<std::size_t>(k - 1)]), y);
            break;
        }
    }
    state().updateuiran = 1;
}

}  // namespace game
