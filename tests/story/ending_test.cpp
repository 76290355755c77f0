// The ending chain's four dialogues and two scenes without input: the tap
// rule of a page (leavable 2500 ms after it shows), the pages from the first
// at every creation, what is stored when, the places on both layouts, taps
// anywhere else, and the fixed times of the throw and the control room.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "shell/interface.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/translations.h"
#include "tests/story/endingfixture.h"

using namespace game;
using namespace gametest;

namespace {

// Reads the store itself, not the working value that value(k) gives. The two can differ: a scene
// that stores nothing at creation has the value 1 while the 3 of an earlier pass is still stored.
double stored(Key k) { return box().get(keyName(k)).number(); }
std::string text(const char* key) { return Translations::instance().text(key, state().language); }

using EndingTest = gametest::EndingFixture;

// One row per dialogue scene. pages holds the translation keys in order, and its size is also the
// number of counted taps the tests make.
struct DialogueCase {
    const char* scene;
    Key counter, active;
    std::vector<const char*> pages;
    // True where entering the scene writes counter 1 and flag 1 to the store at once. False where
    // the store keeps the earlier pass until the first counted tap.
    bool storedAtCreation;
    bool portrait;
    const char* next;
    // In the store after the last tap: the army's tap resets the saved game.
    double counterAfter, activeAfter;
};

// Three rows end one past the last page with the flag at 0, so six pages give 7 and two give 3.
// The army row ends at 1 and 1, its new-game values.
const std::vector<DialogueCase> kDialogues{
    {"scenemagnusend", Key::diagmagnus, Key::diagactivemagnus,
     {"I took this job to dispose of a target. No questions asked. That's how I've always worked.",
      "But this target thinks for itself, and it has told me more truth than my employers ever did.",
      "You never came to stop a fugitive, Commander. You came to bury what it knows.",
      "So let me make my position clear.", "The contract is off. This is my answer.", "Catch."},
     true, true, "scenemagnusendtwo", 7, 0},
    {"sceneplanetbaseend", Key::diagendbase, Key::diagactiveendbase,
     {"Without their commander, the patrol gave up the fight. Before nightfall the base was ours.",
      "The android went straight to the base's computers and found what it had come for: the manufacturing data."},
     true, false, "scenemanufactureend", 3, 0},
    {"scenemanufactureend", Key::diagendmanu, Key::diagactiveendmanu,
     {"Far below the base the assembly lines were still running, turning out new androids by the hundred.",
      "They weren't machines built to obey. Each one was made to think and feel, just like the android beside me."},
     false, false, "scenearmyend", 3, 0},
    {"scenearmyend", Key::diagendarmy, Key::diagactiveendarmy,
     {"No company owns them now. For the first time, the androids are free to decide what they will become.",
      "As for me, I never got paid for this hunt. It's the only job I've never regretted."},
     false, false, "credit", 1, 1},
};

TEST_F(EndingTest, EachPageCountsATapFrom2500MsAndTheLastLeadsOn) {
    for (const DialogueCase& c : kDialogues) {
        SCOPED_TRACE(c.scene);
        const int pages = static_cast<int>(c.pages.size());
        // startGame here and TearDown at the foot of the loop give each row a fresh game, so
        // nothing one scene stored reaches the next. gtest calls TearDown once more after the
        // body, so it has to bear a second call.
        startGame();
        // A dialogue told to its end on an earlier pass.
        progress(c.counter, pages + 1);
        // Together with the counter this is the state a finished dialogue leaves. A creation that
        // did not go back to page one would show: with two pages the counter would read 3, not 1.
        progress(c.active, 0);
        enter(c.scene);
        EXPECT_EQ(value(c.counter), 1);
        EXPECT_EQ(value(c.active), 1);
        EXPECT_EQ(stored(c.counter), c.storedAtCreation ? 1 : pages + 1);
        EXPECT_EQ(stored(c.active), c.storedAtCreation ? 1 : 0);
        EXPECT_EQ(named("dialoguetext").text(), text(c.pages[0]));
        EXPECT_EQ(alpha("dialoguebox"), 1);
        EXPECT_EQ(alpha("dialoguetext"), 1);
        EXPECT_EQ(alpha("dialoguearrow"), 0);
        EXPECT_EQ(alpha("dialogueportrait1"), c.portrait ? 1 : 0);
        EXPECT_EQ(ui().uibar.alpha(), 0);
        EXPECT_FALSE(ui().backtouch.hitTestable());
        EXPECT_FALSE(ui().menutouch.hitTestable());

        // Moments count from when the page showed. At 2466 the arrow is partly visible, yet a tap
        // on it is ignored; the one at 2533 counts. Being visible is thus not what makes it
        // answer.
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            waitUntil(1966);
            EXPECT_EQ(alpha("dialoguearrow"), 0);
            waitUntil(2466);  // fading in, but not yet ready
            EXPECT_GT(alpha("dialoguearrow"), 0);
            tapArrow();
            EXPECT_EQ(value(c.counter), page);
            EXPECT_FALSE(engine::isChannelPlaying(5));
            waitUntil(2533);
            tapArrow();
            // The clock must restart at the counted tap, because the next page's 2500 ms run from
            // there. After the last page it makes the 366 and 400 below count from the last tap.
            pageShown();
            EXPECT_EQ(engine::channelFile(5), "sounds/switch.mp3");
            // The next tap, at once, counts for nothing.
            tapArrow();
            // page counts from 1 and pages from 0, so pages[page] is the text after the one just
            // left: after page 1 it is pages[1], the second. The last page has no successor.
            if (page < pages) {
                EXPECT_EQ(value(c.counter), page + 1);
                EXPECT_EQ(stored(c.counter), page + 1);
                EXPECT_EQ(value(c.active), 1);
                EXPECT_EQ(named("dialoguetext").text(), text(c.pages[static_cast<std::size_t>(page)]));
                EXPECT_EQ(alpha("dialoguetext"), 1);
                EXPECT_EQ(alpha("dialoguearrow"), 0);
                EXPECT_EQ(alpha("dialogueportrait1"), c.portrait ? 1 : 0);
            }
            // Silences the switch sound, so that the next round's check of channel 5 tells of its
            // early tap and not of a sound left over from this page.
            engine::stopChannel(5);
        }
        EXPECT_EQ(stored(c.counter), c.counterAfter);
        EXPECT_EQ(stored(c.active), c.activeAfter);
        for (const char* o : {"dialoguebox", "dialoguetext", "dialoguearrow", "dialogueportrait1"})
            EXPECT_EQ(alpha(o), 0) << o;
        // The key is up at once while the curtain still stands at 0. The scene itself changes
        // between 366 and 400 ms after the tap.
        EXPECT_EQ(value(Key::transitioninprogress), 1);
        EXPECT_FLOAT_EQ(ui().transitionfade.alpha(), 0.0f);
        waitUntil(366);
        EXPECT_EQ(engine::currentScene(), c.scene);
        waitUntil(400);
        EXPECT_EQ(engine::currentScene(), c.next);
        TearDown();
    }
}

TEST_F(EndingTest, TheLastTapStoresTheEndBeforeTheNextScene) {
    // The three that do not reset: the counter one past the last page, the flag 0.
    for (const DialogueCase& c : kDialogues) {
        if (std::string(c.next) == "credit") continue;
        SCOPED_TRACE(c.scene);
        startGame();
        enter(c.scene);
        for (std::size_t page = 0; page < c.pages.size(); ++page) {
            waitUntil(2533);
            tapArrow();
            pageShown();
        }
        EXPECT_EQ(value(c.counter), static_cast<double>(c.pages.size() + 1));
        EXPECT_EQ(value(c.active), 0);
        // Nothing answers once the box has closed.
        waitUntil(300);
        // This tap falls between the last counted tap and the scene change at 400 ms, while the
        // dialogue is still the current scene. If it counted, the six-page dialogue would go from
        // 7 to 8.
        tapArrow();
        EXPECT_EQ(value(c.counter), static_cast<double>(c.pages.size() + 1));
        TearDown();
    }
}

TEST_F(EndingTest, ASecondVisitInTheSameRunStartsAtPageOne) {
    for (const DialogueCase& c : kDialogues) {
        SCOPED_TRACE(c.scene);
        startGame();
        enter(c.scene);
        waitUntil(2533);
        tapArrow();
        ASSERT_EQ(value(c.counter), 2);
        enter(c.scene);
        EXPECT_EQ(value(c.counter), 1);
        EXPECT_EQ(value(c.active), 1);
        EXPECT_EQ(named("dialoguetext").text(), text(c.pages[0]));
        // The new visit's own clock: its first page is not leavable before 2500 ms.
        waitUntil(2466);
        tapArrow();
        EXPECT_EQ(value(c.counter), 1);
        TearDown();
    }
}

TEST_F(EndingTest, TapsAnywhereButTheArrowDoNothing) {
    for (const DialogueCase& c : kDialogues) {
        SCOPED_TRACE(c.scene);
        startGame();
        enter(c.scene);
        // By now the page is leavable, so a counter that stays at 1 is down to where the taps land
        // and not to the 2500 ms lock.
        waitUntil(3000);
        // The chrome's places first: back, menu, map, hint; then a grid over the screen.
        std::vector<std::pair<float, float>> points{{31, 296}, {448, 297}, {24, 25}, {456, 25}, {90, 300}};
        // The grid covers x 10 to 450 and y 10 to 290 in steps of 40. The condition leaves out the
        // arrow's surroundings, here the points (410, 250) and (410, 290), where a tap could turn
        // the page.
        for (float x = 10; x < 480; x += 40)
            for (float y = 10; y < 320; y += 40)
                if (x < 390 || x > 440 || y < 250) points.emplace_back(x, y);
        for (const auto& [x, y] : points) eng->tap(x, y);
        EXPECT_EQ(value(c.counter), 1);
        EXPECT_EQ(engine::currentScene(), c.scene);
        EXPECT_FALSE(engine::isChannelPlaying(2));
        EXPECT_FALSE(engine::isChannelPlaying(5));
        TearDown();
    }
}

TEST_F(EndingTest, TheBoxSitsAtTheFootOnBothLayouts) {
    struct Layout {
        bool tall;
        // Box and text do not move by the same amount: the box goes from 280 to 247, the text from
        // 282 to 245, so it changes from 2 below the box's y to 2 above it.
        float box, text;
    };
    for (const Layout& l : {Layout{false, 280, 282}, Layout{true, 247, 245}}) {
        for (const DialogueCase& c : kDialogues) {
            SCOPED_TRACE(std::string(c.scene) + (l.tall ? " tall" : ""));
            startGame();
            state().iphonefive = l.tall;
            enter(c.scene);
            for (const char* o : {"dialoguebox", "dialoguearrow", "dialogueportrait1"}) {
                EXPECT_EQ(named(o).y(), l.box) << o;
            }
            EXPECT_EQ(named("dialoguetext").y(), l.text);
            EXPECT_EQ(named("dialoguebox").x(), 240);
            EXPECT_EQ(named("dialoguearrow").x(), 416);
            EXPECT_EQ(named("dialogueportrait1").x(), 62);
            EXPECT_EQ(named("dialoguetext").x(), 242);
            // The arrow's tap follows it.
            waitUntil(2533);
            // Taps at the layout's own height; tapArrow would use kArrowY, which is the short
            // layout's 280.
            eng->tap(kArrowX, l.box);
            EXPECT_EQ(value(c.counter), 2);
            TearDown();
        }
    }
}

TEST_F(EndingTest, TheEndMusicStartsWithTheFirstEndingAndPlaysOn) {
    startGame();
    titletoplanet();
    enter("scenemagnusend");
    EXPECT_EQ(engine::channelFile(1), "sounds/end.mp3");
    EXPECT_EQ(currentMusic(), Music::end);
    EXPECT_GT(ui().transitionfade.alpha(), 0.9f);  // while the curtain is still opening
    for (const char* scene : {"scenemagnusendtwo", "scenecontrolend", "sceneplanetbaseend", "scenemanufactureend",
                              "scenearmyend"}) {
        // The scenes follow in the order of the chain, so an exit that stopped channel 1 would
        // show in the next round.
        enter(scene);
        waitUntil(1000);
        EXPECT_EQ(engine::channelFile(1), "sounds/end.mp3") << scene;
        EXPECT_TRUE(engine::isChannelPlaying(1)) << scene;
    }
}

// The two scenes without input: taps change nothing, sound or none, and each
// has gone on 4900 ms after its creation, not a display frame earlier.
TEST_F(EndingTest, TheThrowAndTheControlRoomRunTheirFixedTimes) {
    struct Case {
        const char* scene;
        const char* next;
        bool soundOn;
    };
    for (const Case& c : {Case{"scenemagnusendtwo", "scenecontrolend", true},
                          Case{"scenemagnusendtwo", "scenecontrolend", false},
                          Case{"scenecontrolend", "sceneplanetbaseend", true},
                          Case{"scenecontrolend", "sceneplanetbaseend", false}}) {
        SCOPED_TRACE(std::string(c.scene) + (c.soundOn ? "" : ", sound off"));
        startGame();
        progress(Key::soundon, c.soundOn ? 1 : 0);
        changesound();
        enter(c.scene);
        // Eight rounds, from 500 to 4000 ms, of 40 taps each. A tap that skipped the scene would
        // raise the transition key.
        for (double t = 500; t < 4500; t += 500) {
            waitUntil(t);
            for (float x = 20; x < 480; x += 60)
                for (float y = 20; y < 320; y += 60) eng->tap(x, y);
            EXPECT_EQ(value(Key::transitioninprogress), 0);
        }
        waitUntil(4466);
        EXPECT_EQ(value(Key::transitioninprogress), 0);
        // The change starts at 4500 and the curtain takes 400 ms to close, which makes 4900. The
        // samples at 4466 and 4866 show that neither step comes early.
        waitUntil(4500);
        EXPECT_EQ(value(Key::transitioninprogress), 1);
        waitUntil(4866);
        EXPECT_EQ(engine::currentScene(), c.scene);
        waitUntil(4900);
        EXPECT_EQ(engine::currentScene(), c.next);
        EXPECT_EQ(value(Key::scene), 0);  // no ending writes a scene id
        TearDown();
    }
}

TEST_F(EndingTest, TheThrowSwingsThrowsAndTheGrenadeFlies) {
    startGame();
    enter("scenemagnusendtwo");
    struct Check {
        double at;
        const char* object;
        engine::Prop prop;
        float want;
    };
    // Fades are sampled before their start, halfway and at their end: magnussling's runs from 600
    // to 1000, so 800 gives 0.5. The flight's samples fit a steady move from 1500 that would take
    // 5000 ms. At 4500 it is 3000 ms in, or 0.6 of the way: x is 236 - 236 * 0.6 = 94.4 and the
    // rotation 360 * 0.6 = 216.
    const Check checks[] = {
        {566, "magnussling", engine::Prop::Alpha, 0},   {800, "magnussling", engine::Prop::Alpha, 0.5f},
        {1000, "magnussling", engine::Prop::Alpha, 1},  {1166, "magnusthrow", engine::Prop::Alpha, 0},
        {1400, "magnusthrow", engine::Prop::Alpha, 0.5f}, {1466, "endgrenade", engine::Prop::Alpha, 0},
        {1500, "endgrenade", engine::Prop::X, 236},       {1600, "endgrenade", engine::Prop::Alpha, 0.5f},
        {1600, "magnusthrow", engine::Prop::Alpha, 1},    {1700, "endgrenade", engine::Prop::Alpha, 1},
        {4000, "endgrenade", engine::Prop::X, 236 - 236 * 0.5f}, {4000, "endgrenade", engine::Prop::Rotation, 180},
        {4500, "endgrenade", engine::Prop::X, 94.4f},   {4500, "endgrenade", engine::Prop::Rotation, 216},
        {4500, "endgrenade", engine::Prop::Y, 70},
    };
    // waitUntil does nothing for a moment already past, so an entry out of order would be checked
    // at its predecessor's later time.
    for (const Check& k : checks) {  // in order of time
        waitUntil(k.at);
        EXPECT_NEAR(named(k.object).get(k.prop), k.want, 0.01) << k.object << " at " << k.at;
    }
}

TEST_F(EndingTest, TheControlRoomExplodesAtTheCommander) {
    startGame();
    enter("scenecontrolend");
    EXPECT_EQ(alpha("comendanim"), 1);
    EXPECT_EQ(alpha("comendanimreverse"), 0);
    EXPECT_EQ(alpha("syrusendanim"), 0);
    EXPECT_EQ(alpha("syrusendanimreverse"), 0);
    EXPECT_EQ(engine::particles::status("explosionE1"), engine::particles::Status::Stopped);
    waitUntil(966);
    EXPECT_EQ(alpha("syrusendanim"), 0);
    EXPECT_FALSE(engine::isChannelPlaying(5));
    waitUntil(1000);
    EXPECT_EQ(alpha("syrusendanim"), 1);
    EXPECT_EQ(engine::particles::status("explosionE1"), engine::particles::Status::Running);
    EXPECT_EQ(engine::channelFile(5), "sounds/explode.mp3");
    // The emitter runs from 1000 to 1500. As it stops, commanderdown begins a 500 ms fade, so at
    // 1800 it stands at 300 / 500 = 0.6.
    waitUntil(1466);
    EXPECT_EQ(engine::particles::status("explosionE1"), engine::particles::Status::Running);
    EXPECT_EQ(alpha("commanderdown"), 0);
    waitUntil(1500);
    EXPECT_EQ(engine::particles::status("explosionE1"), engine::particles::Status::Stopped);
    waitUntil(1800);
    EXPECT_NEAR(alpha("commanderdown"), 0.6, 0.01);
    waitUntil(2000);
    EXPECT_EQ(alpha("commanderdown"), 1);
    // The commander's reverse run starts behind the picture of him down.
    EXPECT_EQ(alpha("comendanim"), 0);
    EXPECT_EQ(alpha("comendanimreverse"), 1);
    EXPECT_EQ(alpha("syrusendanim"), 1);
    // Both figures go over to their reverse run 2000 ms after they start: the commander, there
    // from creation, at 2000, and the other, who appears at 1000, at 3000.
    waitUntil(3000);
    EXPECT_EQ(alpha("syrusendanim"), 0);
    EXPECT_EQ(alpha("syrusendanimreverse"), 1);
    waitUntil(4900);
    ASSERT_EQ(engine::currentScene(), "sceneplanetbaseend");
    // Its exit cleared the emitter.
    EXPECT_EQ(engine::particles::status("explosionE1"), engine::particles::Status::Absent);
}

}  // namespace
