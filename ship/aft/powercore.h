#pragma once
// The power-core puzzle's rules, shared by its two devices: the bar device
// stores levels into four slots, the rotate device shows them. When the four
// slots hold their target levels, the core is ready for the engineering
// terminal to bring online.

#include <array>

#include "shell/savedkeys.h"

namespace game {

inline constexpr int kCoreLevels = 4;  // levels, slots and orientations all run 1 to 4

// Slot n, chosen by the bar device's orientation n, with the level it must hold.
struct CoreSlot {
    Key key;
    int target;
};
inline constexpr std::array<CoreSlot, 4> kCoreSlots{{
    {Key::engbarlevelpositionone, 3},
    {Key::engbarlevelpositiontwo, 2},
    {Key::engbarlevelpositionthree, 1},
    {Key::engbarlevelpositionfour, 4},
}};

// Sets `powercoreready` once the slots hold the target; never clears it.
void powercoretest();

}  // namespace game
