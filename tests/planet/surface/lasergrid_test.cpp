// The cave's laser grid: what each symbol does to the beams under the locks,
// that the symbols alone never clear the grid, and the pliers' exchange for
// the emitter at the laser control, played through the real scene.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "inventory/inventory.h"
#include "inventory/items.h"
#include "planet/surface/lasergrid.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

namespace game {
namespace {

using lasergrid::Symbol;
using Beams = std::array<int, lasergrid::kBeams>;

// Tests the grid's rules by calling switchBeams directly, then the emitter exchange by tapping in
// the laser control scene. Both parts work on the same beam and lock keys, which the fixture
// resets after starting the game. A reset grid has beams 1, 3 and 5 on, and the expected patterns
// build on that. Beams and locks are numbered from 1, while the arrays start at 0.
Beams beams() {
    Beams b{};
    for (int n = 1; n <= lasergrid::kBeams; ++n) b[n - 1] = static_cast<int>(value(lasergrid::beamKey(n)));
    return b;
}
// Goes to the store by key name, so the tests see that switchBeams saves its result and does not
// just change the state.
Beams storedBeams() {
    Beams b{};
    for (int n = 1; n <= lasergrid::kBeams; ++n)
        b[n - 1] = static_cast<int>(box().get(keyName(lasergrid::beamKey(n))).number());
    return b;
}
// Overwrites all the beams but leaves the locks as they are.
void setBeams(const Beams& b) {
    for (int n = 1; n <= lasergrid::kBeams; ++n) progress(lasergrid::beamKey(n), b[n - 1]);
}

class LaserGrid : public gametest::GameTest {
protected:
    void SetUp() override {
        startGame();
        resetSavedState();
    }
};

TEST_F(LaserGrid, SymbolsSwitchTheirUnlockedBeams) {
    struct Case {
        const char* what;
        std::vector<int> locks;
        std::vector<Symbol> taps;
        Beams after;
    };
    // With lock 2 set, 1 0 1 0 1 becomes 0 0 0 0 1 after bottom right, and bottom left then
    // switches only beam 5, which clears the grid. With lock 4 set, top gives 1 1 1 0 1, bottom
    // right 0 1 0 0 1, and bottom left switches off beams 2 and 5.
    const Case cases[] = {
        {"bottom right: beams 1 and 3", {}, {Symbol::bottomRight}, {0, 0, 0, 0, 1}},
        {"top: beams 2 and 4", {}, {Symbol::top}, {1, 1, 1, 1, 1}},
        {"bottom left: beams 2 and 5", {}, {Symbol::bottomLeft}, {1, 1, 1, 0, 0}},
        {"each symbol is its own inverse", {}, {Symbol::bottomRight, Symbol::bottomRight}, {1, 0, 1, 0, 1}},
        {"a lock keeps its beam", {1}, {Symbol::bottomRight}, {1, 0, 0, 0, 1}},
        {"both beams locked: nothing moves", {2, 4}, {Symbol::top}, {1, 0, 1, 0, 1}},
        {"shortest solution", {2}, {Symbol::bottomRight, Symbol::bottomLeft}, {0, 0, 0, 0, 0}},
        {"lock 4, then all three", {4}, {Symbol::top, Symbol::bottomRight, Symbol::bottomLeft}, {0, 0, 0, 0, 0}},
        {"past the solution beam 5 comes back", {2},
         {Symbol::bottomRight, Symbol::bottomLeft, Symbol::bottomLeft}, {0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSavedState();
        // The locks go on after the reset and before the taps, so a locked beam keeps its starting
        // value: beam 1 stays on, beams 2 and 4 stay off.
        for (int n : c.locks) progress(lasergrid::lockKey(n), 1);
        for (Symbol s : c.taps) lasergrid::switchBeams(s);
        EXPECT_EQ(beams(), c.after);
        EXPECT_EQ(storedBeams(), c.after);
        EXPECT_EQ(lasergrid::allBeamsOff(), c.after == Beams{});
    }
}

// Each symbol undoes itself and their order does not matter, so only which of the three were
// tapped an odd number of times counts: 2 x 2 x 2 = 8 patterns. Clearing beam 5 takes bottom left,
// which lights beam 2; clearing that takes top, which lights beam 4, and no other symbol reaches
// beam 4.
TEST_F(LaserGrid, WithoutLocksTheSymbolsReachEightPatternsNoneOfThemOff) {
    std::set<Beams> seen{beams()};
    std::vector<Beams> open{beams()};
    while (!open.empty()) {
        const Beams from = open.back();
        open.pop_back();
        for (Symbol s : {Symbol::top, Symbol::bottomLeft, Symbol::bottomRight}) {
            // switchBeams changes the beams in place, so the pattern is put back before each
            // symbol; otherwise the second would act on the first one's result.
            setBeams(from);
            lasergrid::switchBeams(s);
            // Only a pattern not seen before is queued, which ends the search: five beams have no
            // more than 32 patterns.
            if (seen.insert(beams()).second) open.push_back(beams());
        }
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_FALSE(seen.contains(Beams{}));
}

// The laser control with the grid off and the pliers in the bar: a tap on lock 3 with the pliers selected.
class EmitterExchange : public LaserGrid {
protected:
    // Leaves the icons unrefreshed; call it before openControl, which enters the scene with this
    // bar.
    void hold(const std::vector<std::string>& bar) {
        for (int k = 1; k <= kSlotCount; ++k) {
            const std::string id = k <= static_cast<int>(bar.size()) ? bar[k - 1] : "none";
            progressSlot(k, id);
            if (id == "none") continue;
            progress(*itemFlagKey(id, ItemFlag::pickup), 1);
            progress(*itemFlagKey(id, ItemFlag::remove), 1);
        }
    }
    void openControl(const Beams& b) {
        setBeams(b);
        engine::gotoScene("planetcavelasers");
        eng->wait(800);
        // Selected only once the scene is in, because a change of scene clears the selection.
        setState(Key::pliersselected, 1);
    }
    // Reads the store, so the expected bars also check that the exchange was saved.
    std::vector<std::string> bar() const {
        std::vector<std::string> out;
        for (int k = 1; k <= kSlotCount; ++k) out.push_back(box().get(slotKey(k)).string());
        return out;
    }
    static constexpr float kLockX = 143, kLockThreeY = 134;
};

TEST_F(EmitterExchange, TheLaserTakesTheLowestSlotFreeBeforeTheTap) {
    struct Case {
        const char* what;
        std::vector<std::string> before, after;
    };
    const std::vector<std::string> nine{"knife", "wrench", "magnet", "tube", "pliers", "lighter", "mirror", "pole",
                                        "wire"};
    std::vector<std::string> full = nine;
    full.push_back("scope");
    std::vector<std::string> fullAfter = full;
    // The pliers are fifth in the list, so index 4 is slot 5. With ten items held the laser ends
    // up there; with nine it goes to slot 10 and slot 5 is left empty.
    fullAfter[4] = "laser";
    std::vector<std::string> nineAfter = nine;
    nineAfter[4] = "none";
    nineAfter.push_back("laser");
    const Case cases[] = {
        {"pliers alone: the laser beside them", {"pliers"},
         {"none", "laser", "none", "none", "none", "none", "none", "none", "none", "none"}},
        {"a hole below the pliers", {"knife", "none", "pliers"},
         {"knife", "laser", "none", "none", "none", "none", "none", "none", "none", "none"}},
        {"one slot free, above", nine, nineAfter},
        {"every slot full: the pliers' slot", full, fullAfter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the laser's flags from the case before, which would otherwise count it as already
        // taken.
        resetSavedState();
        hold(c.before);
        openControl({0, 0, 0, 0, 0});
        eng->tap(kLockX, kLockThreeY);
        EXPECT_EQ(bar(), c.after);
        EXPECT_EQ(box().get("laserpickup").number(), 1);
        EXPECT_EQ(box().get("laserremove").number(), 1);
        EXPECT_EQ(box().get("plierspickup").number(), 0);
        EXPECT_EQ(box().get("pliersremove").number(), 1);
        EXPECT_EQ(value(Key::pliersselected), 0);
        // The lock under the tap was not toggled.
        EXPECT_EQ(value(Key::laserthreegreen), 0);
    }
}

// One lit beam, here the fourth, is enough to block the exchange. The tap does not switch the lock
// either, and the pliers stay selected.
TEST_F(EmitterExchange, WithABeamOnThePliersDoNothing) {
    hold({"pliers"});
    openControl({0, 0, 0, 1, 0});
    eng->tap(kLockX, kLockThreeY);
    EXPECT_EQ(bar()[0], "pliers");
    EXPECT_EQ(value(Key::laserremove), 0);
    EXPECT_EQ(value(Key::laserthreegreen), 0);
    EXPECT_EQ(value(Key::pliersselected), 1);
}

}  // namespace
}  // namespace game
