// The audio plan: music switches, the sound settings as volumes, the stop at
// a scene's exit, and one-shot sounds that outlive their scene.

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "gamefixture.h"
#include "shell/sounds.h"

using namespace game;
using gametest::GameTest;

TEST_F(GameTest, MusicSwitchesLoopOneStreamOnChannelOne) {
    startGame();
    struct Step {
        void (*sw)();
        Music music;
        const char* file;
    };
    const Step steps[] = {
        {starttitle, Music::title, "sounds/title.mp3"},     {titletointro, Music::intro, "sounds/intro.mp3"},
        {introtogame, Music::game, "sounds/background.mp3"}, {gametotitle, Music::title, "sounds/title.mp3"},
        {titletogame, Music::game, "sounds/background.mp3"}, {podtoplanet, Music::planet, "sounds/planet.mp3"},
        {planettotitle, Music::title, "sounds/title.mp3"},   {titletoplanet, Music::planet, "sounds/planet.mp3"},
        {planettoend, Music::end, "sounds/end.mp3"},         {endtotitle, Music::title, "sounds/title.mp3"},
    };
    for (const Step& s : steps) {
        s.sw();
        EXPECT_EQ(currentMusic(), s.music);
        EXPECT_EQ(engine::channelFile(1), s.file);
        eng->wait(3000);  // streams loop without end
        EXPECT_TRUE(engine::isChannelPlaying(1));
        EXPECT_EQ(engine::channelFile(1), s.file);
    }
}

TEST_F(GameTest, SettingsBecomeVolumes) {
    startGame();
    struct Case {
        double musicon, soundon;
        float ch1, ch2, ch21;
    };
    const Case cases[] = {
        {1, 1, 0.5f, 1, 1}, {0, 1, 0, 1, 1}, {1, 0, 0.5f, 0, 0}, {0, 0, 0, 0, 0},
        {2, 1, 0, 1, 1},  // neither 0 nor 1: channel 1 keeps what it had
    };
    for (const Case& c : cases) {
        progress(Key::musicon, c.musicon);
        progress(Key::soundon, c.soundon);
        changesound();
        EXPECT_FLOAT_EQ(engine::channelVolume(1), c.ch1) << c.musicon << " " << c.soundon;
        EXPECT_FLOAT_EQ(engine::channelVolume(2), c.ch2);
        EXPECT_FLOAT_EQ(engine::channelVolume(21), c.ch21);
    }
}

TEST_F(GameTest, StopsoundLeavesTheReservedChannelsAlone) {
    startGame();
    starttitle();
    for (int ch : {2, 3, 4, 5, 7}) {
        engine::PlayOptions o;
        o.channel = ch;
        engine::play(sounds().doorsound, o);
    }
    const int free = engine::play(sounds().touchsound);
    EXPECT_GE(free, 5);  // a play naming no channel never lands on 1 to 4
    stopsound();
    for (int ch : {1, 2, 3, 4}) EXPECT_TRUE(engine::isChannelPlaying(ch)) << ch;
    for (int ch : {5, 7, free}) EXPECT_FALSE(engine::isChannelPlaying(ch)) << ch;
    EXPECT_EQ(free, 6);
    EXPECT_TRUE(state().channelActive[0]);   // channel 5 was playing
    EXPECT_TRUE(state().channelActive[2]);   // and 7
    EXPECT_FALSE(state().channelActive[3]);  // 8 was not
}

TEST_F(GameTest, OneShotOfAnEarlierVisitDoesNotTakeTheNewVisitsSound) {
    startGame();
    // First visit: loaded and played on channel 2.
    loadOneShot("confirmsound", "sounds/confirm.mp3");
    playOneShot("confirmsound", 2);
    EXPECT_TRUE(engine::isChannelPlaying(2));
    playOneShot("confirmsound", 2);  // a second trigger in the visit plays nothing new
    // The scene is left and entered again before the sound ends.
    eng->wait(500);
    loadOneShot("confirmsound", "sounds/confirm.mp3");
    eng->wait(600);  // the first play ends; its callback must leave the new sound alone
    EXPECT_FALSE(engine::isChannelPlaying(2));
    EXPECT_TRUE(oneShotLoaded("confirmsound"));
    playOneShot("confirmsound", 2);
    EXPECT_TRUE(engine::isChannelPlaying(2));
    eng->wait(1100);
    EXPECT_FALSE(oneShotLoaded("confirmsound"));  // released by its own completion
}

TEST_F(GameTest, BackSoundCuttingAOneShotKeepsPlaying) {
    startGame();
    loadOneShot("confirmsound", "sounds/confirm.mp3");
    playOneShot("confirmsound", 2);
    // The back button stops channel 2 and plays there; the cut one-shot's
    // release must not stop the back sound.
    engine::stopChannel(2);
    engine::PlayOptions o;
    o.channel = 2;
    engine::play(sounds().backsound, o);
    eng->frames(1);
    EXPECT_EQ(engine::channelFile(2), "sounds/back.mp3");
    EXPECT_FALSE(oneShotLoaded("confirmsound"));
}
