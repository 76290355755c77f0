// The start splash: its timeline from start-up, the door that waits for one
// tap, and the prompt of the player's language.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "shell/interface.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;

namespace {

// Plays the start splash against an absolute clock that begins at start-up, checking the logo, the
// name, the prompts and the door at fixed moments. The door takes one tap, from 5600 ms on; the
// letters then fade, the door opens after 400 ms, a scene change starts at 1200 and the title
// follows at 1600. Objects are looked up by name at each check. Channel 5 carries the confirm
// sound and 6 the door's.
engine::Object obj(const char* name) { return engine::namedObject(name); }

// Start-up ends in the splash at 0 ms; the door opens for taps at 5600 ms.
class SplashTest : public GameTest {
protected:
    // Waits for the rest of the way to an absolute time: at 4800, a target of 5500 waits 700.
    // Targets must rise within a test, since one already passed would give a negative wait.
    void waitUntil(double ms) { eng->wait(ms - engine::nowMs()); }
};

}  // namespace

TEST_F(SplashTest, IntroTimeline) {
    startGame();
    EXPECT_EQ(engine::currentScene(), "titlestart");
    EXPECT_EQ(currentMusic(), Music::title);
    EXPECT_EQ(engine::channelFile(1), "sounds/title.mp3");
    EXPECT_EQ(obj("startbackdrop").alpha(), 1);
    EXPECT_FALSE(obj("startdoor").hitTestable());
    waitUntil(800);
    EXPECT_FLOAT_EQ(obj("startlogo").x(), 100);
    // The logo reaches its place by 800 ms but goes on turning until 1000, so the two motions are
    // checked apart.
    EXPECT_GT(obj("startlogo").rotation(), -180);
    waitUntil(1000);
    EXPECT_FLOAT_EQ(obj("startlogo").rotation(), -180);
    EXPECT_EQ(obj("startmakername").alpha(), 0);
    waitUntil(2000);
    EXPECT_EQ(obj("startmakername").alpha(), 1);
    waitUntil(3000);
    EXPECT_EQ(obj("startmakername").alpha(), 1);
    EXPECT_EQ(obj("startbackdrop").alpha(), 1);
    waitUntil(4000);
    for (const char* o : {"startmakername", "startlogo", "startbackdrop"}) EXPECT_EQ(obj(o).alpha(), 0) << o;
    EXPECT_EQ(obj("startbackground").x(), 0);
    waitUntil(4800);
    EXPECT_GT(obj("startbackground").x(), 0);
    waitUntil(5500);
    EXPECT_FLOAT_EQ(obj("startbackground").x(), 494);
    waitUntil(5566);
    // One frame before 5600, to fix the moment at which the door starts to take taps.
    EXPECT_FALSE(obj("startdoor").hitTestable());
    EXPECT_EQ(obj("startletter1").x(), 700);
    waitUntil(5600);
    EXPECT_TRUE(obj("startdoor").hitTestable());
    // The door takes taps while fully transparent; it becomes visible only when it opens.
    EXPECT_EQ(obj("startdoor").alpha(), 0);
    // Letters: the first lands at 6400, the last starts 840 ms after it.
    waitUntil(6400);
    EXPECT_FLOAT_EQ(obj("startletter1").x(), 55);
    EXPECT_FLOAT_EQ(obj("startdoorglow").alpha(), 1);
    // The last letter starts at 5600 + 840 = 6440, so at 6400 it has not moved yet.
    EXPECT_EQ(obj("startletter13").x(), 700);
    waitUntil(6800);
    EXPECT_FLOAT_EQ(obj("touchtostart").x(), 240);
    EXPECT_FLOAT_EQ(obj("touchtostartja").x(), 240);
    EXPECT_GT(obj("startletter13").x(), 422);
    waitUntil(7200);
    EXPECT_FLOAT_EQ(obj("startdoorglow").alpha(), 0);
    waitUntil(7266);
    // It lands 800 ms after its start, at 7240, and 7266 is the first frame past that.
    EXPECT_FLOAT_EQ(obj("startletter13").x(), 422);
    // One pulse led by the English prompt carries the other four.
    waitUntil(7800);
    EXPECT_FLOAT_EQ(obj("touchtostart").width(), 200);
    EXPECT_FLOAT_EQ(obj("touchtostart").height(), 40);
    EXPECT_FLOAT_EQ(obj("touchtostartja").width(), 160);
    EXPECT_FLOAT_EQ(obj("touchtostartja").height(), 28);
    EXPECT_FLOAT_EQ(obj("touchtostartde").width(), 354);
    // The glow is full at 6400 and gone at 7200, so 600 of the next 800 ms have passed here: 600 /
    // 800 = 0.75.
    EXPECT_FLOAT_EQ(obj("startdoorglow").alpha(), 0.75f);  // 800 ms a half, fading in again
    waitUntil(8800);
    // 7800 is the small end of the pulse and 8800 the large one. The Japanese prompt goes from 160
    // by 28 to 200 by 35, keeping its proportions.
    EXPECT_FLOAT_EQ(obj("touchtostartja").width(), 200);
    EXPECT_FLOAT_EQ(obj("touchtostartja").height(), 35);
    EXPECT_FLOAT_EQ(obj("startdoorglow").alpha(), 0);
    // No tap: the splash waits.
    waitUntil(30000);
    EXPECT_EQ(engine::currentScene(), "titlestart");
}

TEST_F(SplashTest, TapsBeforeTheDoorIsReadyAreIgnored) {
    startGame();
    // The last of these times is the final frame before the door is ready. Each round taps both
    // the door and the prompt.
    for (double at : {0.0, 1000.0, 4500.0, 5566.0}) {
        waitUntil(at);
        eng->tap(239, 144);
        eng->tap(240, 250);
    }
    EXPECT_FALSE(engine::isChannelPlaying(5));
    // Over 1400 ms after the last early tap. Had one been kept for later, the letters would have
    // faded and the door opened by now.
    waitUntil(7000);
    EXPECT_EQ(obj("startletter1").alpha(), 1);
    EXPECT_EQ(obj("startdoor").alpha(), 0);
    EXPECT_EQ(engine::currentScene(), "titlestart");
}

TEST_F(SplashTest, OneTapOnTheDoorLeadsToTheTitle) {
    startGame();
    waitUntil(8000);
    eng->tap(239, 144);
    eng->tap(300, 200);  // a second, inside the door too
    EXPECT_EQ(engine::channelFile(5), "sounds/confirm.mp3");
    // Channel 6 is silent until the door sound starts 400 ms after the tap, so this shows that the
    // second tap has set off nothing.
    EXPECT_FALSE(engine::isChannelPlaying(6));
    eng->wait(366);
    EXPECT_GT(obj("touchtostart").alpha(), 0);
    EXPECT_EQ(obj("startdoor").alpha(), 0);
    eng->frames(1);  // 400 ms after the tap
    EXPECT_EQ(obj("touchtostart").alpha(), 0);
    EXPECT_EQ(obj("startletter13").alpha(), 0);
    EXPECT_EQ(obj("startdoor").alpha(), 1);
    EXPECT_EQ(engine::channelFile(6), "sounds/door.mp3");
    eng->tap(239, 144);
    // Nor does a tap on the open door start a sound on the next channel.
    EXPECT_FALSE(engine::isChannelPlaying(7));
    eng->wait(766);
    // 1166 ms after the tap. The change must not begin before 1200, or it would cover the opening
    // door.
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    eng->frames(1);  // 1200 ms: the door still opens
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    eng->wait(366);
    EXPECT_EQ(engine::currentScene(), "titlestart");
    eng->frames(1);  // 1600 ms
    EXPECT_EQ(engine::currentScene(), "title");
    EXPECT_EQ(currentMusic(), Music::title);
    // The splash wrote nothing.
    EXPECT_EQ(value(Key::scene), 0);
    // Passing the splash leaves progress as it was, so the title still sees a player without a
    // saved game.
    EXPECT_EQ(value(Key::titleintrodone), 0);
}

TEST_F(SplashTest, ATapWhileTheNameSlidesInFadesItOnTheWay) {
    startGame();
    waitUntil(5700);
    eng->tap(239, 144);
    eng->wait(200);
    // Kept for comparison: the letter has to be further left 200 ms later, which shows that the
    // fade does not stop the slide.
    const float x = obj("startletter1").x();
    EXPECT_GT(x, 55);
    EXPECT_LT(x, 700);
    EXPECT_GT(obj("startletter1").alpha(), 0);
    EXPECT_LT(obj("startletter1").alpha(), 1);
    eng->wait(200);  // 400 ms: the door opens without waiting for the slides
    EXPECT_EQ(obj("startdoor").alpha(), 1);
    EXPECT_EQ(obj("startletter1").alpha(), 0);
    EXPECT_LT(obj("startletter1").x(), x);
    // At 6100 ms the letter is still on its way, as it would land at 6400; the door opens
    // regardless.
    EXPECT_GT(obj("startletter1").x(), 55);
    eng->wait(1200);
    EXPECT_EQ(engine::currentScene(), "title");
}

TEST_F(SplashTest, ThePromptOfTheLanguageShows) {
    struct Case {
        const char* language;
        const char* prompt;
        float y;
    };
    // French has no prompt of its own and falls back to the English one, which sits 10 lower than
    // the others.
    const Case cases[] = {
        {"en", "touchtostart", 250}, {"de", "touchtostartde", 240}, {"ko", "touchtostartko", 240},
        {"es", "touchtostartes", 240}, {"ja", "touchtostartja", 240}, {"fr", "touchtostart", 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        startGame();
        state().language = c.language;
        // Entered again because start-up has already built the splash with the earlier language.
        engine::gotoScene("titlestart");
        for (const char* p : {"touchtostart", "touchtostartde", "touchtostartko", "touchtostartes", "touchtostartja"})
            EXPECT_EQ(obj(p).alpha(), std::string(p) == c.prompt ? 1 : 0) << p;
        EXPECT_EQ(obj(c.prompt).y(), c.y);
        TearDown();
    }
}

TEST_F(SplashTest, TheChromeStaysAsStartUpLeftIt) {
    startGame();
    waitUntil(400);
    EXPECT_EQ(ui().transitionfade.alpha(), 0);
    EXPECT_EQ(ui().uibar.alpha(), 0);
    EXPECT_FALSE(ui().menutouch.hitTestable());
    EXPECT_FALSE(ui().backtouch.hitTestable());
    eng->tap(31, 296);  // the back area is dead
    EXPECT_FALSE(engine::isChannelPlaying(2));
}

TEST_F(SplashTest, ReachedFromALocationTheSplashHidesTheChromeLikeTheOtherFullScreens) {
    startGame();
    addRoom("room", 1, "room");
    engine::gotoScene("room");
    eng->wait(1000);
    // Shows that the menu button was live before, so the checks below prove that the splash itself
    // turned it off.
    ASSERT_TRUE(ui().menutouch.hitTestable());
    engine::gotoScene("titlestart");
    EXPECT_EQ(ui().uibar.alpha(), 0);
    EXPECT_EQ(ui().uimap.alpha(), 0);
    EXPECT_EQ(ui().uihint.alpha(), 0);
    EXPECT_FALSE(ui().menutouch.hitTestable());
    EXPECT_FALSE(ui().backtouch.hitTestable());
    // Past 5600 ms, when the splash does take taps, so the next two are refused for where they
    // fall and not for coming too early.
    eng->wait(6000);
    eng->tap(448, 297);  // where the menu button was
    eng->tap(31, 296);   // and the back button
    eng->wait(1000);
    EXPECT_EQ(engine::currentScene(), "titlestart");
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    EXPECT_EQ(ui().transitionfade.alpha(), 0);
    EXPECT_FALSE(engine::isChannelPlaying(2));
}
