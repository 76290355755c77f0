// The power core is ready only when all four slots hold their target levels,
// and stays ready whatever is stored afterwards.

#include <gtest/gtest.h>

#include <array>

#include "../../shell/gamefixture.h"
#include "ship/aft/powercore.h"

using namespace game;

namespace {

class PowerCore : public gametest::GameTest {
protected:
    // Runs before each test, so no test sees the levels another one stored.
    void SetUp() override { startGame(); }
};

struct SlotCase {
    const char* name;
    std::array<int, 4> levels;
    bool ready;
};

TEST_F(PowerCore, OnlyTheTargetLevelsMakeTheCoreReady) {
    const SlotCase cases[] = {
        {"the target", {3, 2, 1, 4}, true},
        {"a new game", {1, 1, 1, 1}, false},
        {"slot one off by one", {4, 2, 1, 4}, false},
        {"slot four off", {3, 2, 1, 3}, false},
        {"the target reversed", {4, 1, 2, 3}, false},
        {"two slots swapped", {2, 3, 1, 4}, false},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed between cases: readiness sticks, so the first case would otherwise leave the flag
        // at 1 and fail all the others.
        resetSavedState();
        // Level i belongs to kCoreSlots[i], so the rows above follow that table's order.
        for (std::size_t i = 0; i < kCoreSlots.size(); ++i) progress(kCoreSlots[i].key, c.levels[i]);
        powercoretest();
        EXPECT_EQ(value(Key::powercoreready), c.ready ? 1 : 0);
        EXPECT_EQ(box().get("powercoreready").number(), c.ready ? 1 : 0);
    }
}

TEST_F(PowerCore, OnceReadyItStaysReady) {
    // Takes the targets from the table itself; the cases above spell them out as 3, 2, 1, 4.
    for (std::size_t i = 0; i < kCoreSlots.size(); ++i) progress(kCoreSlots[i].key, kCoreSlots[i].target);
    powercoretest();
    progress(Key::engbarlevelpositionone, 1);
    // The check has to run again after the change, or the flag would stay 1 merely because nothing
    // looked.
    powercoretest();
    EXPECT_EQ(value(Key::powercoreready), 1);
}

}  // namespace
