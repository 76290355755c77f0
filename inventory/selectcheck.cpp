/*
 * Toggles an item's selection according to its own `selected` flag, keeping the flags, the marker
 * and the caption band in step. The tapped item's flag goes to 1 first, then every other item is
 * cleared through deselect, which changes state only, so the marker and caption just shown stay
 * up. Tapping the selected item again takes the second branch and hides all three.
 */
#include "inventory/selectcheck.h"

#include "engine/audio.h"
#include "inventory/items.h"
#include "inventory/selection.h"
#include "shell/interface.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/translations.h"

namespace game {

// The caption band and the item's caption in the player's language.
void showcaption(const ItemInfo& item) {
    auto& u = ui();
    u.selecttextbg.setVisible(true);
    u.itemtext.setText(tr(item.caption, state().language));
    u.itemtext.setAlpha(1);
}

void selectcheck(std::string_view itemId) {
    const ItemInfo* item = findItem(itemId);
    if (!item || !item->selectable()) return;
    const auto own = itemFlagKey(itemId, ItemFlag::selected);
    if (!own) return;
    auto& u = ui();
    u.uiselect.setVisible(true);
    if (value(*own) == 0) {
        showcaption(*item);
        engine::play(sounds().selectsound);
        setState(*own, 1);
        for (const ItemInfo& other : items()) {
            if (other.id == itemId) continue;
            deselect(other.id);
        }
        // An item that no slot holds leaves the marker where it last was.
        for (int k = 1; k <= kSlotCount; ++k) {
            if (slot(k) != itemId) continue;
            // Slots count from 1 but kSlotX from 0: slot 3 reads kSlotX[2], so x is 158.
            u.uiselect.setPosition(static_cast<float>(kSlotX[static_cast<std::size_t>(k - 1)]),
                                   state().iphonefive ? kSlotYTall : kSlotY);
            break;
        }
    } else if (value(*own) == 1) {
        engine::play(sounds().deselectsound);
        setState(*own, 0);
        u.uiselect.setVisible(false);
        u.selecttextbg.setVisible(false);
        u.itemtext.setAlpha(0);
    }
}

}  // namespace game
