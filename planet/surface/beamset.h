#pragma once
// The canyon house's beam set: the arm fitted, the laser on it, the arm turned
// to the mirror holder and the mirror in the holder. Only then does the beam
// leave the window and reach the canyon gate.

namespace game {

bool beamsetholds();

}  // namespace game
