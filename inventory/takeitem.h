#pragma once
// The two steps by which a scene gives the player an item and takes an
// applied one back. Both write state and store together, so the bar a player
// sees is the bar that comes back after a restart.

#include <functional>
#include <string_view>

namespace game {

// Gives the item: held and taken, icon shown, id into the lowest empty slot.
// `picture` is the giving scene's own step that hides its picture of the item
// (it sees `<id>remove` already at 1). Nothing happens while the item is held,
// nor when all ten slots are full: the item stays where it lies rather than
// being marked held with no slot to show it in. True when the item was given;
// the caller then follows it with updateuiposition().
bool takeitem(std::string_view itemId, const std::function<void()>& picture = {});

// Takes a held item back: no longer selected or held, its slot "none" again;
// `<id>remove` stays 1 and no other slot moves. Nothing happens unless it is
// held. The caller follows it with itemused() and checkpickupvisible().
void useupitem(std::string_view itemId);

}  // namespace game
