// The options screen's language confirm sound: played on channel 2, it is
// released by its own completion, also after the screen has gone; a visit
// that never plays it releases it when the screen goes.

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/scene.h"
#include "shell/sounds.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;

namespace {

TEST_F(GameTest, TheLanguageConfirmSoundOutlivesTheScreenUntilItEnds) {
    startGame();
    engine::gotoScene("options");
    ASSERT_TRUE(oneShotLoaded("opconfirmsound"));
    eng->tap(233, 187);
    EXPECT_EQ(engine::channelFile(2), "sounds/confirm.mp3");
    eng->wait(400);
    ASSERT_EQ(engine::currentScene(), "optionslanguage");
    EXPECT_TRUE(engine::isChannelPlaying(2));
    EXPECT_TRUE(oneShotLoaded("opconfirmsound"));
    eng->wait(700);  // the one-second sound has ended
    EXPECT_FALSE(engine::isChannelPlaying(2));
    EXPECT_FALSE(oneShotLoaded("opconfirmsound"));
}

TEST_F(GameTest, AnUnplayedLanguageConfirmSoundGoesWithTheScreen) {
    startGame();
    engine::gotoScene("options");
    eng->tap(36, 292);  // back, without touching the language button
    eng->wait(400);
    ASSERT_NE(engine::currentScene(), "options");
    EXPECT_FALSE(oneShotLoaded("opconfirmsound"));
}

}  // namespace
