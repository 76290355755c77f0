/*
 * Compares the saved slot levels with their targets and records progress when all match.
 */
#include "ship/aft/powercore.h"

#include <algorithm>

#include "shell/state.h"

namespace game {

void powercoretest() {
    if (std::all_of(kCoreSlots.begin(), kCoreSlots.end(), [](const CoreSlot& s) { return value(s.key) == s.target; }))
        progress(Key::powercoreready, 1);
}

}  // namespace game
