#pragma once
// The cave's laser grid: five beams, 1 the lowest, each with a lock at the
// laser control. The three symbols of the symbol wall each switch a fixed
// pair of beams; a locked beam stays as it is. The grid is passed once every
// beam is off, and then the pliers free the laser emitter from the control.

#include <array>
#include <functional>

#include "shell/savedkeys.h"

namespace game::lasergrid {

inline constexpr int kBeams = 5;

// Beam n (1 to 5) is on, and its lock is on.
Key beamKey(int n);
Key lockKey(int n);
bool allBeamsOff();

enum class Symbol { top, bottomLeft, bottomRight };
// The two beams a symbol switches, in the order it switches them.
std::array<int, 2> beamsOf(Symbol s);
// A symbol's tap on the grid: each of its beams inverted unless locked.
void switchBeams(Symbol s);

// The emitter is still in the control, the grid is off and the pliers are selected.
bool emitterCanBeTaken();
// The pliers take the emitter: the laser goes to the lowest slot free before
// the tap and the pliers' slot is left empty. With every slot full, the pliers
// are used up first and the laser takes their slot, so neither is lost.
// `picture` shows the emptied mount.
void takeEmitter(const std::function<void()>& picture);

}  // namespace game::lasergrid
