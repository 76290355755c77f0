// What the hint screen draws for a stage: full lines for open goals, a met
// goal dimmed with its checkmark, one line for a one-goal stage, nothing once
// the game's last dialogue has ended.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "aids/hintstages.h"
#include "engine/display.h"
#include "engine/scene.h"
#include "shell/state.h"
#include "shell/translations.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;

namespace {

struct Line {
    int stage;     // whose text the line carries; 0: the line is hidden
    float alpha;   // 1 open, 0.5 met
    float check;   // its checkmark
};

struct Case {
    const char* what;
    std::vector<std::pair<Key, double>> set;
    Line top, mid;
};

std::string textOf(int stage, bool top) {
    const HintStage& s = hintstages()[static_cast<std::size_t>(stage - 1)];
    return tr(top ? s.topText : s.midText, "en");
}

void expectLine(const char* text, const char* check, const Line& want, bool top) {
    engine::Object line = engine::namedObject(text);
    if (want.stage == 0) {
        EXPECT_FLOAT_EQ(line.alpha(), 0) << text;
    } else {
        EXPECT_EQ(line.text(), textOf(want.stage, top)) << text;
        EXPECT_FLOAT_EQ(line.alpha(), want.alpha) << text;
    }
    EXPECT_FLOAT_EQ(engine::namedObject(check).alpha(), want.check) << check;
}

TEST_F(GameTest, TheHintScreenDrawsTheStage) {
    const std::vector<Case> cases = {
        {"new game", {}, {1, 1, 0}, {1, 1, 0}},
        {"the mid goal met", {{Key::codediskwritten, 1}}, {1, 1, 0}, {1, 0.5f, 1}},
        {"the top goal met", {{Key::shuttleterminalrepaired, 1}}, {1, 0.5f, 1}, {1, 1, 0}},
        {"a one-goal stage after a two-goal one",
         {{Key::shuttleterminalrepaired, 1}, {Key::codediskwritten, 1}, {Key::hangarcrateopen, 1},
          {Key::shuttlecabinetsunlocked, 1}, {Key::engdooropened, 1}, {Key::shuttlecabinetrightunjammed, 1},
          {Key::acidvialremove, 1}, {Key::cargogripperbatteryplaced, 1}},
         {5, 1, 0}, {0, 0, 0}},
        // A ship stage with a met mid goal holds as well; the planet's one
        // line is drawn alone.
        {"after the launch with a ship goal open", {{Key::podlaunched, 1}, {Key::codediskwritten, 1}},
         {31, 1, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startGame();
        for (auto [k, v] : c.set) setState(k, v);
        engine::gotoScene("hints");
        eng->wait(500);
        expectLine("hinttop", "hinttopcheck", c.top, true);
        expectLine("hintmid", "hintmidcheck", c.mid, false);
        TearDown();
    }
}

TEST_F(GameTest, OnceTheLastDialogueHasEndedNoLineShows) {
    startGame();
    for (const HintStage& s : hintstages())
        for (const auto& g : {s.topGoal, s.midGoal})
            if (g)
                for (Key k : g->keys) setState(k, g->atLeast);
    setState(Key::podlaunched, 1);
    setState(Key::diagend, 14);
    engine::gotoScene("hints");
    eng->wait(500);
    expectLine("hinttop", "hinttopcheck", {54, 1, 0}, true);
    expectLine("hintmid", "hintmidcheck", {0, 0, 0}, false);

    setState(Key::diagend, 15);
    engine::gotoScene("hints");
    eng->wait(500);
    expectLine("hinttop", "hinttopcheck", {0, 0, 0}, true);
    expectLine("hintmid", "hintmidcheck", {0, 0, 0}, false);
    EXPECT_EQ(engine::namedObject("hintmorehelp").alpha(), 1);
}

}  // namespace
