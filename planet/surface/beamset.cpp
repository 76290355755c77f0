/*
 * Answers from four state keys read afresh at each call, storing nothing itself.
 */
#include "planet/surface/beamset.h"

#include "shell/state.h"

namespace game {

bool beamsetholds() {
    return isOn(Key::robotarmplaced) && isOn(Key::laserplaced) && value(Key::robotarmposnumber) == 1 &&
           isOn(Key::mirrorplaced);
}

}  // namespace game
