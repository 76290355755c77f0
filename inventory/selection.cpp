/*
 * Clears selection in two layers: deselect resets one item's flag, itemused hides the marker and
 * caption, and selectnone applies both to the whole catalogue.
 */
#include "inventory/selection.h"

#include "inventory/items.h"
#include "shell/interface.h"
#include "shell/state.h"

namespace game {

void selectnone() {
    if (state().language != "en") ui().uihint.setAlpha(0);
    setState(Key::overlayactive, 0);
    for (const ItemInfo& item : items()) deselect(item.id);
    itemused();
}

void deselect(std::string_view itemId) {
    // Without a saved key, the flag lives in unsavedselected at index 0 to 2.
    if (auto k = itemFlagKey(itemId, ItemFlag::selected)) setState(*k, 0);
    else if (auto i = unsavedItemIndex(itemId)) state().unsavedselected[*i] = 0;
}

void itemused() {
    ui().selecttextbg.setVisible(false);
    ui().uiselect.setVisible(false);
    ui().itemtext.setAlpha(0);
}

}  // namespace game
