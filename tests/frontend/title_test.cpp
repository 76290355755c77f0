// The title menu: start or continue with the music of where the player goes,
// the other buttons, the labels by language, the door, and the timeline of
// the name, the buttons and the hunter.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;
using gametest::TestRoom;

namespace {

// Drives the title scene by simulated time and taps, then reads back alphas, positions, sizes,
// sound channels, the current music and the current scene. Most tests enter through the fixture's
// helper, which starts a fresh game, sets the saved progress and creates the title in the middle
// of a scene change. Waits add up from that creation, so lengthening one shifts each later check
// in the same test. Channel 1 carries the music, 2 the confirm sound and 3 the door.
float alphaOf(const char* name) { return engine::namedObject(name).alpha(); }

class TitleMenuTest : public GameTest {
protected:
    // The title as the splash and the front-end screens enter it: through a
    // scene change, with the title music playing.
    void enterTitle(int savedScene = 0, int podlaunched = 0) {
        startGame();
        // These names are the targets of the title's buttons, so a test can tell by the current
        // scene where a tap has led.
        for (const char* s : {"introone", "options", "moregames", "howtoplay"}) addRoom(s, 0, "title");
        // The ids 15 and 72 equal the saved scene values of the continue test, which is how a
        // saved number resolves to a scene name there.
        addRoom("cargobay", 15, "title");
        addRoom("planethouse", 72, "title");
        // Progress goes in before the title is created, because the start or continue label is
        // already decided when the scene appears.
        setState(Key::scene, savedScene);
        setState(Key::podlaunched, podlaunched);
        // Must come before gotoScene: it puts the title inside a running change, during which taps
        // are refused. They are still refused at 300 ms and accepted at 400, so no test expects a
        // tap to work earlier.
        changefadescene();
        engine::gotoScene("title");
    }
};

}  // namespace

TEST_F(TitleMenuTest, StartWithoutASavedGameBeginsTheIntro) {
    enterTitle(0);
    EXPECT_EQ(currentMusic(), Music::title);
    eng->wait(1000);
    eng->tap(332, 130);
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    // The music switches at the tap, while the title is still the current scene; the intro scene
    // itself arrives 400 ms later.
    EXPECT_EQ(currentMusic(), Music::intro);
    EXPECT_EQ(engine::channelFile(1), "sounds/intro.mp3");
    EXPECT_EQ(engine::channelFile(2), "sounds/confirm.mp3");
    EXPECT_TRUE(timerStash().holds("titlestartpressedtimera"));
    eng->wait(400);
    EXPECT_EQ(engine::currentScene(), "introone");
    // Starting the intro leaves the saved scene at 0, so a return to the title would still offer
    // start and not continue.
    EXPECT_EQ(value(Key::scene), 0);
}

// A nonzero saved scene turns start into continue. Scene 15 before the pod launch leads to the
// cargo bay with the game music; scene 72 after it leads to the planet house with the planet
// music.
TEST_F(TitleMenuTest, ContinueEntersTheSavedSceneWithItsMusic) {
    struct Case {
        int scene, podlaunched;
        Music music;
        const char* file;
        const char* target;
    };
    const Case cases[] = {
        {15, 0, Music::game, "sounds/background.mp3", "cargobay"},
        {72, 1, Music::planet, "sounds/planet.mp3", "planethouse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        enterTitle(c.scene, c.podlaunched);
        EXPECT_EQ(alphaOf("titlecontinue"), 1);
        EXPECT_EQ(alphaOf("titlestart"), 0);
        eng->wait(1000);
        eng->tap(332, 130);  // through the transparent start image under the label
        EXPECT_EQ(currentMusic(), c.music);
        EXPECT_EQ(engine::channelFile(1), c.file);
        eng->wait(400);
        EXPECT_EQ(engine::currentScene(), c.target);
        // The detour through the title must not overwrite the saved scene with an id of its own.
        EXPECT_EQ(value(Key::scene), c.scene);
        // Ends the game of this case so that the next startGame begins afresh. The test framework
        // calls TearDown once more after the body, so the fixture has to bear a second call in a
        // row.
        TearDown();
    }
}

TEST_F(TitleMenuTest, LabelsFollowTheLanguageAndTheSavedGame) {
    struct Case {
        const char* language;
        int scene;
        // In order: start or continue, options, more games, how to play. Scene 0 selects start and
        // a nonzero one continue, so {"de", 3} expects titledecontinue and {"de", 0} titledestart.
        const char* shown[4];
    };
    const Case cases[] = {
        {"en", 0, {"titlestart", "titleoptions", "titlemoregames", "titlehowtoplay2"}},
        {"en", 3, {"titlecontinue", "titleoptions", "titlemoregames", "titlehowtoplay2"}},
        {"de", 0, {"titledestart", "titledeoptions", "titledemoregames", "titledehowtoplay"}},
        {"de", 3, {"titledecontinue", "titledeoptions", "titledemoregames", "titledehowtoplay"}},
        {"ja", 3, {"titlejacontinue", "titlejaoptions", "titlejamoregames", "titlejahowtoplay"}},
        {"es", 0, {"titleesstart", "titleesoptions", "titleesmoregames", "titleeshowtoplay"}},
        {"ko", 9, {"titlekocontinue", "titlekooptions", "titlekomoregames", "titlekohowtoplay"}},
    };
    // Five labels in each of five languages, 25 names. A new language or label has to be added
    // here too, or its wrongly visible image would go unnoticed.
    const char* all[] = {"titlestart",       "titlecontinue",     "titleoptions",      "titlemoregames",
                         "titlehowtoplay2",  "titlejastart",      "titlejacontinue",   "titlejaoptions",
                         "titlejamoregames", "titlejahowtoplay",  "titleesstart",      "titleescontinue",
                         "titleesoptions",   "titleesmoregames",  "titleeshowtoplay",  "titlekostart",
                         "titlekocontinue",  "titlekooptions",    "titlekomoregames",  "titlekohowtoplay",
                         "titledestart",     "titledecontinue",   "titledeoptions",    "titledemoregames",
                         "titledehowtoplay"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.scene));
        startGame();
        // Set after startGame, which has already entered the splash, and before gotoScene, since
        // the title picks its labels on creation.
        state().language = c.language;
        setState(Key::scene, c.scene);
        engine::gotoScene("title");
        int shown = 0;
        for (const char* name : all) {
            bool expected = false;
            for (const char* s : c.shown) expected = expected || std::string(s) == name;
            // Checked without a wait: a label is fully visible or fully transparent from the first
            // moment, with no fade.
            EXPECT_EQ(alphaOf(name), expected ? 1 : 0) << name;
            shown += alphaOf(name) == 1;
        }
        // Catches an expected name that is absent from the list above: the loop would never look
        // it up, and the count would stop at 3.
        EXPECT_EQ(shown, 4);
        TearDown();
    }
}

TEST_F(TitleMenuTest, OnlyTheEnglishImagesTakeTheTaps) {
    enterTitle();
    // The first entry ran in the starting language; entering again builds the labels for German.
    // The one-second wait then outlasts the change begun by the first entry.
    state().language = "de";
    engine::gotoScene("title");
    eng->wait(1000);
    // The German how-to-play label reaches past the English image's ends.
    eng->tap(332 + 140, 268);
    // The English image is at most 246 wide, 123 to each side of x 332, so taps 140 away at 472
    // and 192 miss it although they lie on the German label.
    eng->tap(332 - 140, 268);
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    eng->tap(332, 268);
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    // The stash is searched by this exact string, so the name used by the title's how-to-play
    // button and this one must change together.
    EXPECT_TRUE(transitionStash().holds("onTouchhalledoor"));
    EXPECT_EQ(engine::channelFile(2), "sounds/confirm.mp3");
    EXPECT_EQ(currentMusic(), Music::title);
    eng->wait(400);
    EXPECT_EQ(engine::currentScene(), "howtoplay");
}

TEST_F(TitleMenuTest, TheOtherButtonsLeaveWithoutChangingTheMusic) {
    struct Case {
        float y;
        const char* target;
    };
    for (const Case& c : {Case{175, "options"}, Case{223, "moregames"}, Case{268, "howtoplay"}}) {
        SCOPED_TRACE(c.target);
        enterTitle();
        eng->wait(400);  // still sliding in, already live
        // The images slide from the right towards x 332 and get there by 1000 ms. At 400 ms they
        // are still to the right of it, hence the tap at x 430.
        eng->tap(430, c.y);
        EXPECT_EQ(value(Key::transitioninprogress), 1);
        eng->wait(400);
        EXPECT_EQ(engine::currentScene(), c.target);
        EXPECT_EQ(currentMusic(), Music::title);
        TearDown();
    }
}

TEST_F(TitleMenuTest, TapsWaitForTheSceneChangeToEnd) {
    enterTitle();
    eng->wait(300);  // the splash's change still runs; the start image is under the tap
    // The tap points follow the sliding start image: x 450 at 300 ms, x 440 at 400 ms. A miss
    // would make the refusal look right for the wrong reason.
    eng->tap(450, 130);
    eng->tap(169, 159);
    EXPECT_EQ(currentMusic(), Music::title);
    EXPECT_FALSE(engine::isChannelPlaying(3));
    eng->wait(100);
    // Start, then options at once: only the first counts.
    eng->tap(440, 130);
    // No time passes between these taps, so the refusal has to come from the change that the first
    // one set going at once, not from the scene having gone.
    eng->tap(440, 175);
    eng->tap(169, 159);
    EXPECT_EQ(currentMusic(), Music::intro);
    EXPECT_FALSE(engine::isChannelPlaying(3));
    eng->wait(400);
    EXPECT_EQ(engine::currentScene(), "introone");
    // A second 400 ms gives a change queued by the options tap time to show; the intro must still
    // be there.
    eng->wait(400);
    EXPECT_EQ(engine::currentScene(), "introone");
}

TEST_F(TitleMenuTest, TheDoorOpensOnceAndTheShadowFollows) {
    enterTitle();
    eng->wait(400);
    EXPECT_EQ(alphaOf("titledoor"), 0);
    eng->tap(169, 159);  // the transparent door takes the tap
    EXPECT_EQ(alphaOf("titledoor"), 1);
    EXPECT_EQ(engine::channelFile(3), "sounds/door.mp3");
    // Counted from the tap, the shadow is still absent at 866 ms, partly in at 1066 and complete
    // at 1366. It is checked against the door's tap, not the scene's start.
    eng->wait(866);
    EXPECT_EQ(alphaOf("titleshadow"), 0);
    eng->wait(200);
    EXPECT_GT(alphaOf("titleshadow"), 0);
    eng->wait(300);
    EXPECT_EQ(alphaOf("titleshadow"), 1);
    eng->wait(200);  // the door sound has ended
    eng->tap(169, 159);
    // Means something only because the first sound has ended: a second opening would make the
    // channel play again.
    EXPECT_FALSE(engine::isChannelPlaying(3));
    EXPECT_EQ(alphaOf("titledoor"), 1);
    // The door is no way out of the title: tapping it starts no scene change, and the buttons stay
    // usable.
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    EXPECT_EQ(engine::currentScene(), "title");
}

TEST_F(TitleMenuTest, TheNextVisitStartsWithTheDoorShut) {
    enterTitle();
    eng->wait(400);
    eng->tap(169, 159);
    eng->wait(1500);
    eng->tap(332, 175);  // options, and straight back
    eng->wait(400);
    EXPECT_FALSE(engine::isChannelPlaying(3));
    changefadescene();
    engine::gotoScene("title");
    // The open door belongs to one visit. It is not kept as progress, so a newly created title has
    // both images transparent again.
    EXPECT_EQ(alphaOf("titledoor"), 0);
    EXPECT_EQ(alphaOf("titleshadow"), 0);
    eng->wait(400);
    eng->tap(169, 159);
    EXPECT_EQ(engine::channelFile(3), "sounds/door.mp3");
}

TEST_F(TitleMenuTest, NameSlidesInAndGlowsLetterByLetter) {
    enterTitle();
    auto x = [](const char* name) { return engine::namedObject(name).x(); };
    // The letters wait at x 700 and slide left to their places, each at its own time.
    EXPECT_EQ(x("talvexmtop"), 700);
    eng->wait(1100);  // M arrives 1100 ms after creation, the top row's E at 1700
    EXPECT_FLOAT_EQ(x("talvexmtop"), 264);
    EXPECT_GT(x("talvexetop"), 390);
    // The first sweep began at 1000 ms: M glows in until 1400, out from 1600 to 2000.
    EXPECT_GT(alphaOf("talvexmtopglow"), 0);
    EXPECT_LT(alphaOf("talvexmtopglow"), 1);
    eng->wait(300);
    EXPECT_EQ(alphaOf("talvexmtopglow"), 1);
    eng->wait(300);  // 1700 ms
    EXPECT_FLOAT_EQ(x("talvexetop"), 390);
    EXPECT_FLOAT_EQ(x("talvexxbot"), 445);
    EXPECT_LT(alphaOf("talvexmtopglow"), 1);
    eng->wait(300);
    EXPECT_EQ(alphaOf("talvexmtopglow"), 0);
    // The top row's E: in at 1000 + 1800 ms, out 720 ms after that.
    eng->wait(1200);  // 3200 ms
    // Its glow starts at 2800 ms and takes 400 to come in, so it is just full at 3200. Fading
    // starts at 2800 + 720 = 3520: still full at 3500, and gone by 3920, before the check at 3933.
    EXPECT_EQ(alphaOf("talvexetopglow"), 1);
    eng->wait(300);
    EXPECT_EQ(alphaOf("talvexetopglow"), 1);
    eng->wait(433);
    EXPECT_EQ(alphaOf("talvexetopglow"), 0);
    // The next sweep starts 4000 ms after the first.
    eng->wait(5400 - 3933);
    // The second sweep began at 5000, so M is full again at 5400 while the bottom T still glows
    // from the first. Sweeps overlap, and a new one must not cut off the old.
    EXPECT_EQ(alphaOf("talvexmtopglow"), 1);
    EXPECT_EQ(alphaOf("talvextbotglow"), 1);
    eng->wait(600);  // 6000 ms
    EXPECT_EQ(alphaOf("talvexmtopglow"), 0);
    EXPECT_GT(alphaOf("talvextbotglow"), 0);
}

TEST_F(TitleMenuTest, ButtonsSlideInThenPulseToTheirTableSizes) {
    enterTitle();
    EXPECT_EQ(engine::namedObject("titleoptions").x(), 707);
    EXPECT_EQ(engine::namedObject("titlehowtoplay2").x(), 670);
    eng->wait(1000);
    for (const char* b : {"titlestart", "titlecontinue", "titleoptions", "titledehowtoplay", "titlehowtoplay2"})
        EXPECT_FLOAT_EQ(engine::namedObject(b).x(), 332) << b;
    // After the slide each half of the pulse takes 1000 ms: shrunk at 2000, full at 3000, shrunk
    // at 4000.
    eng->wait(1000);
    struct Sizes {
        const char* name;
        float shrunkW, shrunkH, fullW, fullH;
    };
    // The shrunk sizes follow no single factor. Most are about nine tenths, 246 to 221 for
    // instance, but the Japanese continue goes from 85 to 74, where nine tenths would give 76.5.
    // That is why they are listed one by one.
    const Sizes sizes[] = {
        {"titlestart", 130, 43, 144, 48},      {"titlehowtoplay2", 221, 32, 246, 36},
        {"titlejacontinue", 74, 32, 85, 36},   {"titleesmoregames", 122, 31, 135, 34},
        {"titleeshowtoplay", 119, 31, 132, 34}, {"titledecontinue", 195, 23, 217, 26},
    };
    // Labels of other languages are measured too: transparent images keep pulsing along with the
    // visible ones.
    for (const Sizes& s : sizes) {
        EXPECT_FLOAT_EQ(engine::namedObject(s.name).width(), s.shrunkW) << s.name;
        EXPECT_FLOAT_EQ(engine::namedObject(s.name).height(), s.shrunkH) << s.name;
    }
    eng->wait(1000);
    for (const Sizes& s : sizes) {
        EXPECT_FLOAT_EQ(engine::namedObject(s.name).width(), s.fullW) << s.name;
        EXPECT_FLOAT_EQ(engine::namedObject(s.name).height(), s.fullH) << s.name;
    }
    eng->wait(1000);
    EXPECT_FLOAT_EQ(engine::namedObject("titlehowtoplay2").width(), 221);
}

// Two images take turns by alpha, exactly one visible at each check. They swap at 2000, 5000 and
// 7000 ms, which shows that the cycle repeats with its unequal halves.
TEST_F(TitleMenuTest, TheHunterIdlesForwardTwoSecondsAndBackThree) {
    enterTitle();
    EXPECT_EQ(alphaOf("titlehunter"), 1);
    EXPECT_EQ(alphaOf("titlehunterreversed"), 0);
    // Stops one frame short of 2000 ms, so the next frame pins the swap to its exact moment.
    eng->wait(1966);
    EXPECT_EQ(alphaOf("titlehunter"), 1);
    eng->frames(1);  // 2000 ms
    EXPECT_EQ(alphaOf("titlehunter"), 0);
    EXPECT_EQ(alphaOf("titlehunterreversed"), 1);
    eng->wait(3000);
    EXPECT_EQ(alphaOf("titlehunter"), 1);
    EXPECT_EQ(alphaOf("titlehunterreversed"), 0);
    eng->wait(2000);
    EXPECT_EQ(alphaOf("titlehunterreversed"), 1);
}

TEST_F(TitleMenuTest, EntryHidesTheChromeAndSavesTheStore) {
    enterTitle();
    EXPECT_EQ(ui().uibar.alpha(), 0);
    EXPECT_EQ(ui().uimap.alpha(), 0);
    EXPECT_FALSE(ui().menutouch.hitTestable());
    EXPECT_FALSE(ui().backtouch.hitTestable());
    progress(Key::podlaunched, 1);
    changefadescene();
    engine::gotoScene("title");
    // Read from the file and not from box(), to show that the new value has reached the disk by
    // the time the title is entered.
    const auto saved = engine::Store::readFile(box().file());
    EXPECT_EQ(saved.at("podlaunched"), engine::StoreValue::of(1.0));
}

TEST_F(TitleMenuTest, LeavingMidwayLeavesNothingOfTheTitleRunning) {
    enterTitle();
    eng->wait(500);
    eng->tap(169, 159);
    // The opening door does not block leaving, so the door's sound and the shadow's delay are both
    // still pending when the scene goes.
    eng->tap(332, 223);  // more games, while everything still moves
    eng->wait(400);
    EXPECT_EQ(engine::currentScene(), "moregames");
    EXPECT_FALSE(engine::isChannelPlaying(3));
    // One name from each moving part: the glow sweep, the hunter, a letter, a button and the
    // shadow. Both stashes are searched, since a part may be waiting on a timer or already moving;
    // a leftover would act on objects that are gone.
    for (const char* name : {"titleglowsweep", "titlehunter", "titleletter7", "titlebutton1", "titleshadow"}) {
        EXPECT_FALSE(timerStash().holds(name)) << name;
        EXPECT_FALSE(transitionStash().holds(name)) << name;
    }
    EXPECT_FALSE(engine::namedObject("titlestart").alive());
}
