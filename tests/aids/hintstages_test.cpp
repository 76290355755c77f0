// Which hint stage the progress in `state` gives: the first stage of the
// player's area with an open goal, the story stages once an area is done,
// and the planet's stage over the ship's once the pod has left.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "aids/hintstages.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;

namespace {

// Meets every goal of the stages before `stage` in its area.
void meetBefore(int stage) {
    const HintArea area = hintstages()[static_cast<std::size_t>(stage - 1)].area;
    for (const HintStage& s : hintstages()) {
        if (s.number >= stage || s.area != area) continue;
        for (const auto& g : {s.topGoal, s.midGoal})
            if (g)
                for (Key k : g->keys) setState(k, g->atLeast);
    }
}

struct Expected {
    int stage;  // 0: no stage
    bool topMet = false, midMet = false;
};

void expectHint(const Expected& want) {
    auto got = currenthint();
    if (want.stage == 0) {
        EXPECT_FALSE(got.has_value()) << "stage " << got->stage->number;
        return;
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->stage->number, want.stage);
    EXPECT_EQ(got->topMet, want.topMet);
    EXPECT_EQ(got->midMet, want.midMet);
}

struct Case {
    const char* what;
    int before;  // every goal before this stage met (0: none)
    std::vector<std::pair<Key, double>> set;
    Expected want;
};

TEST_F(GameTest, TheStageShownFollowsTheProgress) {
    const std::vector<Case> cases = {
        {"new game", 0, {}, {1}},
        {"only the mid goal of stage 1", 0, {{Key::codediskwritten, 1}}, {1, false, true}},
        {"only the top goal of stage 1", 0, {{Key::shuttleterminalrepaired, 1}}, {1, true, false}},
        {"both goals of stage 1", 0, {{Key::shuttleterminalrepaired, 1}, {Key::codediskwritten, 1}}, {2}},
        {"a later goal met early changes nothing", 0, {{Key::powercoreonline, 1}}, {1}},
        {"a one-goal stage after a two-goal one", 5, {}, {5}},
        {"one waste half purged", 22, {{Key::wasteleftpurged, 1}}, {22}},
        {"both waste halves purged", 22, {{Key::wasteleftpurged, 1}, {Key::wasterightpurged, 1}}, {22, true, false}},
        {"satellite shot, call at line 9", 29, {{Key::satellitedestroyed, 1}, {Key::diagscreen, 9}}, {29, true, false}},
        {"call heard, satellite whole", 29, {{Key::diagscreen, 10}}, {29, false, true}},
        {"every ship goal met, pod not launched", 30, {}, {30}},
        {"every ship goal met, call short of its end", 30, {{Key::diagscreen, 9}}, {29, true, false}},
        {"right after the pod flight", 31, {{Key::podlaunched, 1}}, {31}},
        {"magnet placed without the wrench", 52, {{Key::podlaunched, 1}, {Key::magnetplaced, 1}}, {52}},
        {"wrench and magnet placed", 52, {{Key::podlaunched, 1}, {Key::magnetplaced, 1}, {Key::wrenchplaced, 1}},
         {52, true, false}},
        {"cables cut, dialogue not begun", 53, {{Key::podlaunched, 1}}, {53}},
        {"dialogue at line 2", 53, {{Key::podlaunched, 1}, {Key::diagend, 2}}, {54}},
        {"dialogue at line 14", 53, {{Key::podlaunched, 1}, {Key::diagend, 14}}, {54}},
        {"dialogue at line 14, a ship goal open", 53, {{Key::podlaunched, 1}, {Key::diagend, 14}}, {54}},
        {"planet goals met without the pod flight", 53, {}, {1}},
    };
    startGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSavedState();
        if (c.before > 0) meetBefore(c.before);
        for (auto [k, v] : c.set) setState(k, v);
        expectHint(c.want);
    }
}

// The hall B terminal switches its corridor both ways: switched off again
// with everything else done, its stage comes back.
TEST_F(GameTest, TheCorridorSwitchedOffBringsItsStageBack) {
    startGame();
    meetBefore(30);
    setState(Key::sectortwoactivated, 0);
    expectHint({7, false, true});
}

// After the pod launch a ship goal may still be open; the planet's stage is
// the later one and the one shown.
TEST_F(GameTest, AfterTheLaunchThePlanetStageWinsOverAnOpenShipStage) {
    startGame();
    setState(Key::podlaunched, 1);
    setState(Key::codediskwritten, 1);
    expectHint({31});
    meetBefore(40);
    expectHint({40});
}

// The endings have begun: no stage is left, on either side.
TEST_F(GameTest, NoStageOnceTheLastDialogueHasEnded) {
    startGame();
    meetBefore(30);
    meetBefore(53);
    setState(Key::podlaunched, 1);
    setState(Key::diagend, 15);
    expectHint({0});
}

// Meeting the goals one stage at a time walks through every stage in order.
TEST_F(GameTest, EachStageFollowsTheOneBefore) {
    startGame();
    for (const HintStage& s : hintstages()) {
        SCOPED_TRACE(s.number);
        resetSavedState();
        if (s.area == HintArea::planet) setState(Key::podlaunched, 1);
        meetBefore(s.number);
        if (s.number == 30) setState(Key::diagscreen, 10);
        if (s.number == 54) setState(Key::diagend, 2);
        expectHint({s.number});
    }
}

}  // namespace
