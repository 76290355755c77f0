// The data pad's pages: the first recorded page opens, each tap of the right
// arrow brings the next recorded one, wrapping after page 6.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/scene.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;

namespace {

constexpr Key kPageFlags[] = {Key::servicevisordatapad, Key::hallbvisordatapad, Key::serviceknobsdatapad,
                              Key::servicescopedatapad, Key::engdatapad, Key::bridgenavicombodatapad};

// The one page at full alpha, 0 when none is.
int pageShown() {
    int shown = 0;
    for (int n = 1; n <= 6; ++n) {
        const float a = engine::namedObject("datapadpage" + std::to_string(n)).alpha();
        if (a == 1) {
            EXPECT_EQ(shown, 0) << "two pages shown";
            shown = n;
        } else {
            EXPECT_EQ(a, 0) << "page " << n << " half faded";
        }
    }
    return shown;
}

struct Case {
    std::vector<int> recorded;
    std::vector<int> shown;  // at opening, then after each tap
};

TEST_F(GameTest, TheRightArrowStepsThroughTheRecordedPages) {
    const std::vector<Case> cases = {
        {{2, 5}, {2, 5, 2, 5}},
        {{1, 6}, {1, 6, 1}},
        {{4}, {4, 4, 4}},
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 1}},
        {{3, 6}, {3, 6, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.recorded));
        startGame();
        for (int n : c.recorded) progress(kPageFlags[n - 1], 1);
        engine::gotoScene("datapad");
        eng->wait(450);
        EXPECT_EQ(pageShown(), c.shown[0]);
        EXPECT_EQ(engine::namedObject("datapadempty").alpha(), 0);
        for (std::size_t i = 1; i < c.shown.size(); ++i) {
            eng->tap(385, 158);
            eng->wait(450);
            EXPECT_EQ(pageShown(), c.shown[i]) << "after tap " << i;
        }
        TearDown();
    }
}

// Taps faster than the fades: each starts its own cross-fade at once, and the
// last tap's page is the one left.
TEST_F(GameTest, QuickTapsLeaveTheLastTappedPage) {
    startGame();
    for (int n : {1, 3, 5}) progress(kPageFlags[n - 1], 1);
    engine::gotoScene("datapad");
    eng->wait(450);
    eng->tap(385, 158);
    eng->wait(100);
    eng->tap(385, 158);
    eng->wait(450);
    EXPECT_EQ(pageShown(), 5);
}

}  // namespace
