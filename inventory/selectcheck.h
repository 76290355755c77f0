#pragma once
// Choosing the item to apply next by tapping its icon.

#include <string_view>

namespace game {

// `<id>selectcheck` of every selectable item: selects the item (the only
// selected one, marker over its slot, caption, select sound) or, if it is
// already selected, deselects it (deselect sound, marker and caption hidden).
// An item that cannot be selected is left alone.
void selectcheck(std::string_view itemId);

// Gives the 52 selectable icons their touch handlers; start-up runs it once.
void attachIconHandlers();

struct ItemInfo;
// Shows the band and the item's caption, as its select check does.
void showcaption(const ItemInfo& item);
// One step per caption for the text check (shell/textstates.h); start-up runs it once.
void captionsteps();

}  // namespace game
