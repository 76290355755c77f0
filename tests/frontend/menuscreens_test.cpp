// What the options, language, how-to-play and more-games screens share: a
// tap during the scene change that led to them does nothing, and on a tall
// phone only their lower-left (and how-to-play's lower-right) arrows move up.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/scene.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;

namespace {

struct Arrival {
    const char* scene;
    float x, y;                         // a control of the screen
    std::function<bool()> changed;      // whether the tap took effect
};

TEST_F(GameTest, ATapDuringTheArrivingChangeDoesNothing) {
    const std::vector<Arrival> cases = {
        {"options", 329, 83, [] { return value(Key::musicon) == 0; }},
        {"optionslanguage", 240, 189, [] { return state().language == "ja"; }},
        {"howtoplay", 444, 292, [] { return engine::isChannelPlaying(5); }},
        {"moregames", 95, 110, [this] { return !eng->openedUrls().empty(); }},
    };
    for (const Arrival& c : cases) {
        SCOPED_TRACE(c.scene);
        startGame();
        addRoom("rooma", 1, c.scene);
        engine::gotoScene("rooma");
        eng->wait(800);
        eng->tap(240, 160);  // leaves for the screen
        eng->wait(400);
        ASSERT_EQ(engine::currentScene(), c.scene);
        eng->tap(c.x, c.y);
        eng->wait(366);  // 766 ms: the change still runs
        eng->tap(c.x, c.y);
        EXPECT_FALSE(c.changed());
        eng->frames(1);  // 800 ms: it is over
        eng->tap(c.x, c.y);
        EXPECT_TRUE(c.changed());
        TearDown();
    }
}

struct Tall {
    const char* scene;
    std::vector<const char*> movedUp;  // from y 292 to 267
    const char* unmoved;               // keeps its place
    float unmovedY;
};

TEST_F(GameTest, OnATallPhoneOnlyTheArrowsMoveUp) {
    const std::vector<Tall> cases = {
        {"options", {"optionsback"}, "optionsmusicon", 83},
        {"optionslanguage", {"langback"}, "langheading", 93},
        {"howtoplay", {"howtoback", "howtonext"}, "howtoline1", 230},
        {"moregames", {"moregamesback"}, nullptr, 0},
    };
    for (bool tall : {false, true}) {
        for (const Tall& c : cases) {
            SCOPED_TRACE(std::string(c.scene) + (tall ? " tall" : ""));
            startGame();
            state().iphonefive = tall;
            engine::gotoScene(c.scene);
            eng->wait(1500);  // inside the pulse: only the size changes
            for (const char* name : c.movedUp) EXPECT_FLOAT_EQ(engine::namedObject(name).y(), tall ? 267 : 292) << name;
            if (c.unmoved) {
                EXPECT_FLOAT_EQ(engine::namedObject(c.unmoved).y(), c.unmovedY);
            }
            EXPECT_LT(engine::namedObject(c.movedUp[0]).width(), 72);
            TearDown();
        }
    }
}

}  // namespace
