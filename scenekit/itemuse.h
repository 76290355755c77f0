#pragma once
// Items on hotspots: using the selected item on a hotspot that accepts it,
// and taking an item by tapping its picture.
//
//   giveitem("wire", hide)        the item into the first free slot, its icon
//                                 placed with the pickup sound, in one call
//   applyitem(use)                one accepted item: its use, or the refusal
//   applyitems(choice)            several accepted items, each with its own
//                                 use, and one refusal for all of them
//   itemHotspot / itemsHotspot    a rectangle that does one of the two
//   itemPicture                   the picture of an item to take

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "scenekit/hotspot.h"
#include "shell/savedkeys.h"

namespace game::kit {

// Gives the item (`takeitem`: held, taken, its icon shown, the first free
// slot) and places the icons with the pickup sound (`updateuiposition`).
// `picture` is the scene's own step that hides its picture of the item.
// Nothing happens, and nothing sounds, while the item is held or the bar is
// full; false then.
bool giveitem(std::string_view itemId, const std::function<void()>& picture = {});

struct ItemUse {
    std::string item{};            // the one item accepted
    std::optional<Key> progress{}; // 1 once used, and the hotspot then accepts no more;
                                   // none where the item itself can come only once
    Condition refusalWhen{};       // the hotspot's own conditions for refusing (a busy flag)
    Action refusal{};              // a popup, feedback of the scene's own, or nothing
    engine::Sound sound{};         // the success sound
    int channel = 0;               // its channel; 0: any free one
    bool stays = false;            // the item stays held and selected (the visor)
    Action effect{};               // what the scene shows and does after the use
};

// The branches of an accepting hotspot on a counted tap: the refusal while
// the item is not selected, else the use; nothing once the use is done.
// The use: progress written, sound, use-up, itemused, icons, then the effect.
void applyitem(const ItemUse& use);
// A hotspot that accepts an item.
engine::Object itemHotspot(engine::Object view, Area area, ItemUse use);

// A hotspot that accepts any of several items (a disk slot, a dripping pipe).
struct ItemChoice {
    std::vector<ItemUse> uses{};  // the first whose item is selected and not yet used runs;
                                  // their own refusal fields are not read
    Condition refusalWhen{};      // when no use ran and one is still open
    Action refusal{};
};
void applyitems(const ItemChoice& choice);
engine::Object itemsHotspot(engine::Object view, Area area, ItemChoice choice);

// The picture of an item to take: shown unless the item was taken; a counted
// tap (while `when` holds) gives it and hides the picture.
engine::Object itemPicture(engine::Object view, std::string itemId, std::string file, Area area, Condition when = {});

}  // namespace game::kit
