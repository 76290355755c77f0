/*
 * Works out the grid's rules from saved keys alone and keeps no state of its own, so a beam
 * switched at the symbol wall shows wherever its key is read. switchBeams writes the beam keys and
 * obeys the lock keys; allBeamsOff then decides the passage and, through emitterCanBeTaken, the
 * emitter. takeEmitter trades the pliers for the laser.
 */
#include "planet/surface/lasergrid.h"

#include "inventory/inventory.h"
#include "inventory/selection.h"
#include "inventory/takeitem.h"
#include "scenekit/itemuse.h"
#include "shell/state.h"

namespace game::lasergrid {

namespace {

constexpr Key kBeamKeys[kBeams] = {Key::laseroneactive, Key::lasertwoactive, Key::laserthreeactive,
                                   Key::laserfouractive, Key::laserfiveactive};
constexpr Key kLockKeys[kBeams] = {Key::laseronegreen, Key::lasertwogreen, Key::laserthreegreen,
                                   Key::laserfourgreen, Key::laserfivegreen};

struct Pair {
    Symbol symbol;
    std::array<int, 2> beams;
};
// Top and bottomLeft share beam 2: tapping both with no locks inverts it twice, so only 4 and 5
// end up changed.
constexpr Pair kPairs[] = {
    {Symbol::top, {2, 4}},
    {Symbol::bottomLeft, {2, 5}},
    {Symbol::bottomRight, {1, 3}},
};

bool barFull() {
    for (int k = 1; k <= kSlotCount; ++k)
        if (slot(k) == "none") return false;
    return true;
}

void usePliers() {
    useupitem("pliers");
    itemused();
    checkpickupvisible();
}

}  // namespace

Key beamKey(int n) { return kBeamKeys[n - 1]; }
Key lockKey(int n) { return kLockKeys[n - 1]; }

bool allBeamsOff() {
    for (Key k : kBeamKeys)
        if (value(k) != 0) return false;
    return true;
}

std::array<int, 2> beamsOf(Symbol s) {
    for (const Pair& p : kPairs)
        if (p.symbol == s) return p.beams;
    return {};
}

void switchBeams(Symbol s) {
    for (int n : beamsOf(s)) {
        if (isOn(lockKey(n))) continue;
        progress(beamKey(n), isOn(beamKey(n)) ? 0 : 1);
    }
}

bool emitterCanBeTaken() {
    return isOn(Key::pliersselected) && allBeamsOff() && !isOn(Key::laserremove);
}

void takeEmitter(const std::function<void()>& picture) {
    // Checked before either item moves, since using up the pliers would change the answer.
    if (barFull()) {
        usePliers();
        kit::giveitem("laser", picture);
        return;
    }
    kit::giveitem("laser", picture);
    usePliers();
}

}  // namespace game::lasergrid
