// The random player finds a broken rule in a room it was never told about,
// and hands back a short script that breaks it again.

#include "monkey/player.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/time.h"
#include "inventory/items.h"
#include "shell/interface.h"
#include "shell/scenecontract.h"
#include "shell/state.h"
#include "shell/talvexgame.h"

namespace fs = std::filesystem;

namespace {

// A room whose every tap does `fault`; it starts as every scene does, lifting the curtain.
class FaultyRoom : public engine::Scene {
public:
    explicit FaultyRoom(std::function<void()> fault) : fault_(std::move(fault)) {}
    void create(engine::Object view) override {
        game::armSceneStart();
        engine::Object spot = engine::newRect(view, 240, 160, 480, 320);
        spot.setVisible(false);
        spot.setHitTestable(true);
        spot.setTouchListener([this](const engine::TouchEvent& e) {
            if (e.phase == engine::TouchPhase::Began) fault_();
            return true;
        });
    }

private:
    std::function<void()> fault_;
};

// The game with one more room, registered the way every scene is.
class GameWithFaultyRoom : public game::TalvexGame {
public:
    explicit GameWithFaultyRoom(std::function<void()> fault) : fault_(std::move(fault)) {}
    void start() override {
        game::TalvexGame::start();
        engine::registerScene("faultyroom", [f = fault_] { return std::make_unique<FaultyRoom>(f); });
    }

private:
    std::function<void()> fault_;
};

void flag(std::string_view item, game::ItemFlag which) { game::setState(*game::itemFlagKey(item, which), 1); }

struct FaultCase {
    const char* name;
    std::function<void()> fault;
    const char* found;  // what the report must say
};

class MonkeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = monkey::scratchFolder() / ("monkey-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    monkey::Options options(std::function<void()> fault) {
        monkey::Options o;
        o.seed = 3;
        o.steps = 5000;
        o.workDir = dir_;
        o.shrinkSeconds = 20;
        o.makeGame = [fault] { return std::make_unique<GameWithFaultyRoom>(fault); };
        return o;
    }

    fs::path dir_;
};

TEST_F(MonkeyTest, EachBrokenRuleIsFoundWithAShortScriptThatBreaksItAgain) {
    const FaultCase cases[] = {
        {"two items selected",
         [] {
             flag("visor", game::ItemFlag::selected);
             flag("wrench", game::ItemFlag::selected);
         },
         "both"},
        {"a slot holding no item", [] { game::state().items[2] = "teapot"; }, "slot 3 holds \"teapot\""},
        {"a held item in no slot", [] { flag("visor", game::ItemFlag::pickup); }, "visor is held but lies in 0 slots"},
        {"an item in a slot, not held", [] { game::state().items[0] = "wrench"; }, "wrench lies in a slot but is not held"},
        {"the same item in two slots",
         [] {
             flag("visor", game::ItemFlag::pickup);
             game::state().items[0] = game::state().items[4] = "visor";
         },
         "visor is held but lies in 2 slots"},
        {"a store file that does not parse",
         [] { std::ofstream(game::box().file(), std::ios::trunc) << "{\"scene\": 1,"; },
         "does not parse"},
        {"a stored value a reload refuses", [] { game::progress(game::Key::titleintrodone, 2); },
         "titleintrodone = 2, which a reload refuses"},
        {"the scene-change flag left up", [] { game::setState(game::Key::transitioninprogress, 1); },
         "transitioninprogress"},
        {"the curtain left down", [] { game::ui().transitionfade.setAlpha(1); }, "transitionfade"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        monkey::Options o = options(c.fault);
        o.scenes = {"faultyroom"};
        const monkey::Result r = monkey::play(o);
        ASSERT_TRUE(r.failed);
        EXPECT_NE(r.fault.find(c.found), std::string::npos) << r.fault;
        const std::string report = monkey::report(o, r);
        EXPECT_NE(report.find("seed 3"), std::string::npos) << report;
        // A jump, a tap and at most the waits of the idle curtain check, then the failing check.
        EXPECT_LE(r.script.size(), 8u) << report;

        // Played again on a fresh store, it breaks the rule again: the player's
        // lines all run, and the first line that fails is one of its checks.
        std::vector<std::string> played;
        for (const std::string& line : r.script)
            if (line.rfind("expect", 0) != 0 && line.rfind("#", 0) != 0) played.push_back(line);
        EXPECT_NE(monkey::replay(played, o).find(c.found), std::string::npos);
        fs::remove_all(dir_ / "script");
        engine::testing::Options eo;
        eo.storeDir = dir_ / "script";
        engine::testing::ScriptPlayer player(eo, o.makeGame);
        std::string failedAt, why;
        for (const std::string& line : r.script)
            if (!player.run(line, why)) {
                failedAt = line;
                break;
            }
        if (r.script.back().rfind("#", 0) != 0) {
            EXPECT_EQ(failedAt.rfind("expect", 0), 0u) << report;
        }
    }
}

// A room that breaks the selection rule as soon as it is entered, so that
// finding it takes only the jump, among however many scenes there are.
class SelectsTwoOnEntry : public engine::Scene {
public:
    void create(engine::Object) override {
        game::armSceneStart();
        flag("visor", game::ItemFlag::selected);
        flag("wrench", game::ItemFlag::selected);
    }
};

class GameWithRoomOnEntry : public game::TalvexGame {
public:
    void start() override {
        game::TalvexGame::start();
        engine::registerScene("faultyroom", [] { return std::make_unique<SelectsTwoOnEntry>(); });
    }
};

TEST_F(MonkeyTest, ARoomRegisteredLikeAnyOtherIsVisitedWithoutBeingNamed) {
    monkey::Options o = options([] {});
    o.makeGame = [] { return std::make_unique<GameWithRoomOnEntry>(); };
    o.steps = 40000;
    o.shrinkSeconds = 5;
    const monkey::Result r = monkey::play(o);
    ASSERT_TRUE(r.failed) << "never reached the room";
    EXPECT_TRUE(r.visited.contains("faultyroom"));
    EXPECT_NE(r.fault.find("both"), std::string::npos) << r.fault;
    EXPECT_EQ(r.script.front(), "goto faultyroom") << monkey::report(o, r);
}

TEST_F(MonkeyTest, ACrashIsFoundInAChildAndShortenedToTheLinesThatCrash) {
    monkey::Options o = options([] { std::abort(); });
    o.scenes = {"faultyroom"};
    const monkey::Result r = monkey::playGuarded(o);
    ASSERT_TRUE(r.failed);
    EXPECT_NE(r.fault.find("crashed"), std::string::npos) << r.fault;
    const std::string report = monkey::report(o, r);
    EXPECT_NE(report.find("seed 3"), std::string::npos) << report;
    // The jump to the room and the touch in it.
    ASSERT_EQ(r.script.size(), 2u) << report;
    EXPECT_EQ(r.script[0], "goto faultyroom");
    EXPECT_TRUE(r.script[1].rfind("tap ", 0) == 0 || r.script[1].rfind("drag ", 0) == 0) << report;
}

TEST_F(MonkeyTest, APlayWithoutFaultsPassesInItsChildToo) {
    monkey::Options o = options([] {});
    o.steps = 300;
    const monkey::Result r = monkey::playGuarded(o);
    EXPECT_FALSE(r.failed) << monkey::report(o, r);
    EXPECT_EQ(r.steps, 300);
    EXPECT_GT(r.visited.size(), 1u);
}

// A room whose curtain passes by itself, for 0.6 s every 5 s, as a scene
// that changes on its own clock would: no fault, and the play goes on.
class PassingCurtainRoom : public FaultyRoom {
public:
    PassingCurtainRoom() : FaultyRoom([] {}) {}
    void create(engine::Object view) override {
        FaultyRoom::create(view);
        engine::onEveryFrame([] {
            const long long ms = static_cast<long long>(engine::nowMs()) % 5000;
            game::ui().transitionfade.setAlpha(ms >= 4400 ? 1.0f : 0.0f);
        });
    }
};

class GameWithPassingCurtain : public game::TalvexGame {
public:
    void start() override {
        game::TalvexGame::start();
        engine::registerScene("faultyroom", [] { return std::make_unique<PassingCurtainRoom>(); });
    }
};

TEST_F(MonkeyTest, ACurtainThatPassesByItselfIsNoFaultAndThePlayGoesOn) {
    monkey::Options o = options([] {});
    o.makeGame = [] { return std::make_unique<GameWithPassingCurtain>(); };
    o.scenes = {"faultyroom"};
    o.steps = 4000;
    std::vector<std::string> lines;
    o.onLine = [&](const std::string& line) { lines.push_back(line); };
    const monkey::Result r = monkey::play(o);
    EXPECT_FALSE(r.failed) << monkey::report(o, r);
    // It looked again after the curtain had passed, and then played on.
    const auto looked = std::find(lines.begin(), lines.end(), "wait 1500");
    ASSERT_NE(looked, lines.end());
    EXPECT_GT(std::count_if(looked, lines.end(), [](const std::string& l) { return l.rfind("tap ", 0) == 0; }), 100);
}

TEST_F(MonkeyTest, ThePlayerRefusesASceneThatDoesNotExist) {
    monkey::Options o = options([] {});
    o.scenes = {"nosuchroom"};
    const monkey::Result r = monkey::play(o);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.steps, 0);
    EXPECT_NE(r.fault.find("nosuchroom"), std::string::npos);
}

}  // namespace
