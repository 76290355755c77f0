// The ring rotater unlocks exactly when the three pieces reach the symbol:
// the turns commute, so any order of four front, two middle and one back
// tap wins, and every other count of taps (modulo eight) does not.

#include <gtest/gtest.h>

#include <string>

#include "../../shell/gamefixture.h"
#include "engine/display.h"
#include "engine/scene.h"

using namespace game;

namespace {

class CrewRotater : public gametest::GameTest {
protected:
    void SetUp() override { startGame(); }

    // Enters afresh and plays the buttons F, M and B in the given order, each
    // turn waited out.
    void play(const std::string& taps) {
        resetSavedState();
        engine::gotoScene("crewrotater");
        eng->wait(800);
        for (char c : taps) {
            if (c == 'F') eng->tap(109, 44);
            if (c == 'M') eng->tap(91, 114);
            if (c == 'B') eng->tap(94, 175);
            eng->wait(1000);
        }
    }
    static float angle(const char* piece) { return engine::namedObject(piece).rotation(); }
};

struct Case {
    const char* taps;
    bool unlocks;
    float front, middle, back;
};

TEST_F(CrewRotater, OnlyTheSymbolUnlocks) {
    const Case cases[] = {
        {"FFFFMMB", true, 0, 0, 45},
        {"BMFMFFF", true, 0, 0, 45},
        {"MFBFMFF", true, 0, 0, 45},
        // Eight more on one button turn it full circle.
        {"FFFFMMBBBBBBBBB", true, 0, 0, 45},
        {"", false, 180, 90, 90},
        {"FFFF", false, 0, 270, 270},
        {"FFFFMM", false, 0, 0, 0},
        {"BBFFFFMM", false, 0, 0, 90},
        {"FFFFMB", false, 0, 315, 0},
        {"FFFMMB", false, 315, 315, 0},
        {"MMB", false, 180, 180, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        play(c.taps);
        EXPECT_EQ(angle("crewrotatefront"), c.front);
        EXPECT_EQ(angle("crewrotatemid"), c.middle);
        EXPECT_EQ(angle("crewrotateback"), c.back);
        EXPECT_EQ(value(Key::crewrotateractivated), c.unlocks ? 1 : 0);
        EXPECT_EQ(box().get("crewrotateractivated").number(), c.unlocks ? 1 : 0);
        EXPECT_EQ(engine::namedObject("crewrotaterpanel").visible(), c.unlocks);
    }
}

TEST_F(CrewRotater, NoAngleStaysAtAFullCircleAfterATurn) {
    play("FFFFFFFF");
    EXPECT_EQ(angle("crewrotatefront"), 180);
    for (int i = 0; i < 8; ++i) {
        eng->tap(94, 175);
        eng->wait(1000);
        EXPECT_LT(angle("crewrotateback"), 360);
        EXPECT_GE(angle("crewrotateback"), 0);
    }
    EXPECT_EQ(angle("crewrotateback"), 90);
}

}  // namespace
