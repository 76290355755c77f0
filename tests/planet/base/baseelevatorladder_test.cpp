// The ladder's climbing sound: played on channel 3, it sounds on into the
// control room until it ends; a visit left without climbing releases it as
// the ladder scene goes.

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/scene.h"
#include "shell/sounds.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;

namespace {

constexpr const char* kClimb = "baseladsound";

TEST_F(GameTest, TheLadderSoundPlaysOnIntoTheControlRoomUntilItEnds) {
    startGame();
    engine::gotoScene("baseelevatorladder");
    eng->wait(500);
    ASSERT_TRUE(oneShotLoaded(kClimb));
    eng->tap(230, 107);
    EXPECT_EQ(engine::channelFile(3), "sounds/ladderuse.mp3");
    eng->wait(500);
    ASSERT_EQ(engine::currentScene(), "basecontrol");
    EXPECT_TRUE(engine::isChannelPlaying(3));
    eng->wait(2000);  // the missing sound's one second has long ended
    EXPECT_FALSE(engine::isChannelPlaying(3));
    EXPECT_FALSE(oneShotLoaded(kClimb));
}

TEST_F(GameTest, AnUnplayedLadderSoundGoesWithTheScene) {
    startGame();
    engine::gotoScene("baseelevatorladder");
    eng->wait(500);
    ASSERT_TRUE(oneShotLoaded(kClimb));
    eng->tap(31, 296);  // back, without climbing
    eng->wait(500);
    ASSERT_EQ(engine::currentScene(), "baseelevatorview");
    EXPECT_FALSE(oneShotLoaded(kClimb));
}

}  // namespace
