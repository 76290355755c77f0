// The midsection's doors lead where they should: each opens on its first
// tap and goes through at its second, into the room beyond (a stand-in here,
// whatever of the ship beyond is built).

#include <gtest/gtest.h>

#include <string>

#include "../../shell/gamefixture.h"
#include "engine/scene.h"

using namespace game;

namespace {

class MidDoors : public gametest::GameTest {
protected:
    void SetUp() override {
        startGame();
        addRoom("halld", 32, "hallc");
        addRoom("armory", 25, "crewquarters");
        addRoom("medicalbay", 26, "hallsquare");
    }
};

struct Door {
    const char* from;
    float x, y;
    const char* to;
    double stateId;
};

TEST_F(MidDoors, EachDoorOpensThenLeadsOn) {
    const Door doors[] = {
        {"hallc", 240, 167, "halld", 32},
        {"crewquarters", 183, 140, "armory", 25},
        {"hallsquare", 241, 167, "medicalbay", 26},
    };
    progress(Key::pipepatched, 1);
    progress(Key::scraponpipe, 1);
    for (const Door& d : doors) {
        SCOPED_TRACE(d.from);
        engine::gotoScene(d.from);
        eng->wait(800);
        eng->tap(d.x, d.y);
        eng->wait(800);
        EXPECT_EQ(engine::currentScene(), d.from);
        eng->tap(d.x, d.y);
        eng->wait(800);
        EXPECT_EQ(engine::currentScene(), d.to);
        EXPECT_EQ(value(Key::scene), d.stateId);
    }
}

// Before the weld, the hall square's door is beneath the leaking pipe.
TEST_F(MidDoors, TheHallSquareDoorIsOutOfReachUntilThePipeIsPatched) {
    progress(Key::scraponpipe, 1);
    engine::gotoScene("hallsquare");
    eng->wait(800);
    for (int tap = 0; tap < 3; ++tap) {
        eng->tap(241, 167);
        eng->wait(800);
    }
    EXPECT_EQ(engine::currentScene(), "hallsquare");
}

}  // namespace
