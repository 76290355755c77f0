// The intro: the narrated page's clock and tap lock in each of the five
// scenes, introone's three pages, the tall-phone places, the language of the
// texts, each scene's own effects and what its exit stops.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/time.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/translations.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;
using gametest::TestRoom;

namespace {

// The English sentences double as the translation keys, so a change of wording in the scene has to
// be made here too.
const std::string kPageOne =
    "It began at a quiet trading post on the edge of the colonies. I was between jobs when a message came in from a robotics company.";
const std::string kPageTwo =
    "They had a job for me: find a target and dispose of it. No name, no face. Only a signal that would lead me to it.";
const std::string kPageThree =
    "It was the most valuable target I had ever been offered. Still, something told me this was no ordinary hunt.";

engine::Object named(const char* name) { return engine::namedObject(name); }
engine::Object arrow() { return named("introarrow"); }
engine::Object text() { return named("introtext"); }
std::string shownText(const std::string& key) { return Translations::instance().text(key, state().language); }

class IntroTest : public GameTest {
protected:
    // As the title's start leads into the intro: the intro music plays and the
    // chrome is hidden; each later scene is entered straight from the one before.
    void enter(const char* scene) {
        if (!eng) startGame();
        titletointro();
        if (std::string(scene) == "introone") changefadescene();
        engine::gotoScene(scene);
        // Taken after gotoScene, so that moments count from the scene's creation. A later change
        // of scene does not restart it, which lets a test go on counting into the next one.
        start_ = engine::nowMs();
    }
    // The difference goes to wait as it is, so a test has to ask for its moments in ascending
    // order.
    void waitUntil(double ms) { eng->wait(start_ + ms - engine::nowMs()); }
    // A tap where the arrow is now.
    void tapArrow() { eng->tap(arrow().x(), arrow().y()); }
    double since() const { return engine::nowMs() - start_; }
    double start_ = 0;
};

struct SceneCase {
    const char* scene;
    const char* next;
    // 0 for introone, whose first text fades in; 1 for the other four, whose text is there as the
    // scene opens.
    float textAtStart;
};

class IntroPageTest : public IntroTest, public ::testing::WithParamInterface<SceneCase> {};

}  // namespace

TEST_P(IntroPageTest, ThePageRunsOnItsClockAndItsTapLeavesOnce) {
    const SceneCase c = GetParam();
    startGame();
    // A test room stands in for the next scene and counts its creations. If the tap made under the
    // closing curtain left the page a second time, the last check would find more than 1.
    addRoom(c.next, 1, "hangar");
    enter(c.scene);
    EXPECT_EQ(currentMusic(), Music::intro);
    EXPECT_EQ(ui().uihint.alpha(), 0);
    // 515 lies to the right of the 480 wide screen. The arrow waits there out of view and reaches
    // 414 between the samples at 2350 and 2850.
    EXPECT_EQ(arrow().x(), 515);
    EXPECT_EQ(text().alpha(), c.textAtStart);

    waitUntil(350);
    EXPECT_EQ(text().alpha(), c.textAtStart);
    waitUntil(450);
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    EXPECT_EQ(ui().transitionfade.alpha(), 0);
    waitUntil(900);
    if (c.textAtStart == 0) {
        EXPECT_GT(text().alpha(), 0.3);
        EXPECT_LT(text().alpha(), 0.7);
    } else {
        EXPECT_EQ(text().alpha(), 1);
    }
    waitUntil(1000);
    EXPECT_NEAR(arrow().width(), 35, 0.5);  // the pulse runs from creation, out of sight
    waitUntil(1450);
    EXPECT_EQ(text().alpha(), 1);
    waitUntil(2350);
    EXPECT_EQ(arrow().x(), 515);
    waitUntil(2850);
    EXPECT_EQ(arrow().x(), 414);

    // Introone's first page leads to its second; tap on to its last.
    if (std::string(c.scene) == "introone") {
        // Two taps lead from page 1 to page 3. After each, 400 ms go to turning the page and 2850
        // to bringing its arrow in.
        for (int page = 1; page < 3; ++page) {
            tapArrow();
            eng->wait(400 + 2850);
        }
    }
    // tapArrow taps wherever the arrow is, so before it has come in the tap would land off the
    // screen.
    ASSERT_EQ(arrow().x(), 414);
    tapArrow();
    const double tap = since();
    EXPECT_EQ(engine::channelFile(6), "sounds/switch.mp3");
    // Unlike the endings, the intro leaves this key at 0 while its curtain closes, so the key does
    // not tell that a page is being left.
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    waitUntil(tap + 200);
    EXPECT_GT(arrow().x(), 414);
    EXPECT_GT(ui().transitionfade.alpha(), 0.3);
    EXPECT_LT(ui().transitionfade.alpha(), 0.7);
    EXPECT_EQ(text().alpha(), 1);  // the last page's text stays as the curtain closes
    // Aimed at the place the sliding arrow has reached by now, this tap must not delay the change:
    // the scene still goes between 360 and 420 ms after the first tap.
    tapArrow();
    waitUntil(tap + 360);
    EXPECT_EQ(engine::currentScene(), c.scene);
    waitUntil(tap + 420);
    EXPECT_EQ(engine::currentScene(), c.next);
    eng->wait(1000);
    EXPECT_EQ(TestRoom::creations, 1);
}

// The last argument names each run after its scene, so a failure reads introtwo and not a bare
// index. gtest needs these names to be unique, so a scene can stand in the list once.
INSTANTIATE_TEST_SUITE_P(FiveScenes, IntroPageTest,
                         ::testing::Values(SceneCase{"introone", "introtwo", 0}, SceneCase{"introtwo", "introthree", 1},
                                           SceneCase{"introthree", "introfour", 1},
                                           SceneCase{"introfour", "introfive", 1},
                                           SceneCase{"introfive", "hangar", 1}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_F(IntroTest, IntroOneTurnsItsPagesOnlyOnceTheLockHasOpened) {
    startGame();
    addRoom("introtwo", 0, "hangar");
    enter("introone");
    EXPECT_EQ(text().text(), shownText(kPageOne));
    waitUntil(2850);
    tapArrow();
    const double t1 = since();
    // Taps while the arrow slides out count for nothing.
    waitUntil(t1 + 100);
    tapArrow();
    waitUntil(t1 + 200);
    EXPECT_GT(text().alpha(), 0.3);
    EXPECT_LT(text().alpha(), 0.7);
    // The old text is gone 400 ms after the tap and the new page counts from there. Its text is
    // still dark at 760, about half in at 1300 and full by 2760.
    waitUntil(t1 + 420);
    EXPECT_EQ(text().text(), shownText(kPageTwo));
    EXPECT_EQ(text().alpha(), 0);
    waitUntil(t1 + 760);
    EXPECT_EQ(text().alpha(), 0);
    waitUntil(t1 + 1300);
    EXPECT_GT(text().alpha(), 0.3);
    EXPECT_LT(text().alpha(), 0.7);
    waitUntil(t1 + 2760);
    EXPECT_EQ(arrow().x(), 515);
    EXPECT_EQ(text().alpha(), 1);

    // The arrow is on its way in but the lock opens only 2500 ms into the page.
    waitUntil(t1 + 2850);
    // The arrow has to be on the screen already, so that the tap hits it and the lock alone
    // refuses it. The page began at t1 + 400 and can be left from t1 + 2900, so this tap comes 50
    // ms early.
    ASSERT_LT(arrow().x(), 480);
    ASSERT_FALSE(engine::isChannelPlaying(6));
    tapArrow();
    EXPECT_FALSE(engine::isChannelPlaying(6));
    waitUntil(t1 + 3400);
    EXPECT_EQ(text().text(), shownText(kPageTwo));
    EXPECT_EQ(arrow().x(), 414);

    tapArrow();
    const double t2 = since();
    EXPECT_TRUE(engine::isChannelPlaying(6));
    waitUntil(t2 + 420);
    EXPECT_EQ(text().text(), shownText(kPageThree));
    // Page three began at t2 + 400 and opens at t2 + 2900, so this tap is 50 ms past the lock and
    // counts.
    waitUntil(t2 + 2950);
    tapArrow();
    EXPECT_EQ(ui().transitionfade.alpha(), 0);
    waitUntil(t2 + 2950 + 420);
    EXPECT_EQ(engine::currentScene(), "introtwo");
    EXPECT_EQ(TestRoom::creations, 1);
}

TEST_F(IntroTest, OnlyATouchThatBeginsOnTheArrowCounts) {
    startGame();
    enter("introone");
    waitUntil(2900);
    // Three touches that must not count: a drag begun elsewhere and released on the arrow, a move
    // and release with no press, and a tap at the arrow's height but left of it.
    eng->down(300, 100);
    eng->move(414, 272);
    eng->up(414, 272);
    eng->move(414, 272);
    eng->up(414, 272);
    eng->tap(300, 272);
    EXPECT_FALSE(engine::isChannelPlaying(6));
    waitUntil(3400);
    EXPECT_EQ(text().text(), shownText(kPageOne));
    // The press alone is enough; the sound starts before the finger is lifted.
    eng->down(414, 272);
    EXPECT_TRUE(engine::isChannelPlaying(6));
}

TEST_F(IntroTest, NothingIsWrittenOrSavedOnTheWay) {
    startGame();
    addRoom("hangar", 1, "halla");
    const auto savedBefore = engine::Store::readFile(box().file());
    enter("introone");
    for (const char* scene : {"introone", "introtwo", "introthree", "introfour", "introfive"}) {
        ASSERT_EQ(engine::currentScene(), scene);
        eng->wait(2850);
        const int taps = std::string(scene) == "introone" ? 3 : 1;
        for (int i = 0; i < taps; ++i) {
            tapArrow();
            // Between pages 3250 ms pass: 400 for the turn and 2850 for the arrow. After the last
            // tap 360 keeps the checks inside the old scene, and the 60 below then carries the
            // test past the change at 400.
            eng->wait(i + 1 < taps ? 3250 : 360);
        }
        EXPECT_EQ(engine::Store::readFile(box().file()), savedBefore) << scene;
        EXPECT_EQ(value(Key::scene), 0) << scene;
        EXPECT_EQ(box().get("scene"), engine::StoreValue::of(0.0)) << scene;
        eng->wait(60);
    }
    EXPECT_EQ(engine::currentScene(), "hangar");
}

TEST_F(IntroTest, OnATallPhoneThePageSitsHigherOnEveryPage) {
    for (const char* scene : {"introone", "introtwo", "introthree", "introfour", "introfive"}) {
        // Dropping both makes startGame build a new game, and with the old engine goes the scene
        // change that the previous round's last tap had begun.
        eng.reset();
        gamePtr.reset();
        startGame();
        state().iphonefive = true;
        enter(scene);
        for (int page = 0; page < (std::string(scene) == "introone" ? 3 : 1); ++page) {
            // Introone's pages are checked at 2850, 6100 and 9350 ms; the tap at the foot of the
            // loop turns to the next.
            waitUntil(2850 + page * 3250);
            EXPECT_EQ(arrow().y(), 247) << scene;
            EXPECT_EQ(named("introportrait").y(), 247) << scene;
            EXPECT_EQ(named("introtextbg").y(), 247) << scene;
            EXPECT_EQ(text().y(), 245) << scene;
            EXPECT_EQ(arrow().x(), 414) << scene;
            EXPECT_EQ(named("introportrait").x(), 65) << scene;
            tapArrow();
        }
    }
}

TEST_F(IntroTest, ThePagesSpeakTheLanguageOfTheGame) {
    for (const char* language : {"en", "ko", "de", "es", "ja"}) {
        eng.reset();
        gamePtr.reset();
        startGame();
        state().language = language;
        enter("introone");
        EXPECT_EQ(text().text(), Translations::instance().text(kPageOne, language)) << language;
        // Both sides of the comparison above use the same lookup, so it would hold even for a
        // missing translation. This makes sure there is one.
        EXPECT_TRUE(Translations::instance().has(kPageOne, language)) << language;
        waitUntil(2850);
        tapArrow();
        waitUntil(3300);
        EXPECT_EQ(text().text(), Translations::instance().text(kPageTwo, language)) << language;
    }
}

TEST_F(IntroTest, IntroTwoStreamsStarsBehindAFlickeringWindow) {
    startGame();
    addRoom("introthree", 0, "hangar");
    enter("introtwo");
    EXPECT_EQ(engine::particles::status("starfieldE1"), engine::particles::Status::Running);
    engine::Object first = named("introbg2"), second = named("introbg2_2");
    // Which version shows: the second lies over the first.
    auto seen = [&] { return second.visible() ? 2 : first.visible() ? 1 : 0; };
    struct At {
        double ms;
        int seen;
    };
    // The samples fit a cycle of 1200 ms: 300 and 1500 show the second picture, 500 and 1700 the
    // first. 12300 is again 300 ms into a cycle, so the flicker has not drifted after ten rounds.
    for (At a : {At{100, 2}, At{300, 2}, At{500, 1}, At{800, 2}, At{1000, 1}, At{1300, 1}, At{1500, 2}, At{1700, 1},
                 At{2000, 2}, At{2200, 1}, At{12100, 1}, At{12300, 2}}) {
        waitUntil(a.ms);
        EXPECT_EQ(seen(), a.seen) << a.ms;
        // Before the first change both pictures may be visible, the second covering the first;
        // after it exactly one is.
        if (a.ms > 200) {
            EXPECT_NE(first.visible(), second.visible()) << a.ms;
        }
    }
    waitUntil(12000 + 2850);
    EXPECT_EQ(engine::particles::status("starfieldE1"), engine::particles::Status::Running);
    tapArrow();
    eng->wait(420);
    EXPECT_EQ(engine::currentScene(), "introthree");
    EXPECT_EQ(engine::particles::status("starfieldE1"), engine::particles::Status::Absent);
    // The exit takes away the stars already in flight as well as their emitter.
    EXPECT_EQ(engine::particles::liveParticles(), 0);
}

TEST_F(IntroTest, IntroThreeTurnsAndFlashesWhateverThePlayerDoes) {
    startGame();
    addRoom("introfour", 0, "hangar");
    enter("introthree");
    engine::Object f1 = named("introvessel1"), f2 = named("introvessel2"), f3 = named("introvessel3");
    engine::Object l1 = named("vessellightning"), l2 = named("vessellightningtwo"), l3 = named("vessellightningthree");
    auto frame = [&] { return f1.alpha() == 1 ? 1 : f2.alpha() == 1 ? 2 : f3.alpha() == 1 ? 3 : 0; };
    struct Frame {
        double ms;
        int frame;
    };
    // The samples fit a round of 1800 ms: frame 2 shows at 1250 and again at 3050, frame 3 at 1550
    // and 3350. The sum of 1 proves that the other two frames are out.
    for (Frame f : {Frame{1150, 1}, Frame{1250, 2}, Frame{1550, 3}, Frame{2350, 3}, Frame{2450, 1}, Frame{3050, 2},
                    Frame{3350, 3}}) {
        waitUntil(f.ms);
        EXPECT_EQ(frame(), f.frame) << f.ms;
        EXPECT_EQ(f1.alpha() + f2.alpha() + f3.alpha(), 1) << f.ms;
    }

    // The tap on the arrow, 350 ms into the fourth lightning cycle, changes none of the cycles.
    waitUntil(3600 + 100);
    EXPECT_EQ(l1.alpha() + l2.alpha() + l3.alpha(), 0);
    waitUntil(3600 + 350);
    // A lightning cycle lasts 1200 ms, so the fourth begins at 3600. This tap at 3950 changes the
    // scene at about 4350, which leaves the samples at 4100 and 4300 inside it.
    tapArrow();
    waitUntil(3600 + 500);
    EXPECT_NEAR(l1.alpha(), 0.5, 0.2);
    EXPECT_EQ(l2.alpha(), 0);
    EXPECT_EQ(l3.alpha(), 0);
    EXPECT_EQ(frame(), 3);  // frame 1's turn comes again at 3600 + 600
    waitUntil(3600 + 700);
    EXPECT_NEAR(l1.alpha(), 0.5, 0.2);
    EXPECT_NEAR(l3.alpha(), 0.5, 0.2);
    EXPECT_EQ(engine::currentScene(), "introthree");
}

TEST_F(IntroTest, IntroThreesVesselSwingsFourDegreesAfterTheFirstHalf) {
    startGame();
    enter("introthree");
    engine::Object f1 = named("introvessel1");
    struct Swing {
        double ms;
        float degrees;
    };
    // The first 3000 ms turn the vessel from 0 to 2 degrees. After that each swing covers 4
    // degrees in 3000 ms, so 4500, half a swing on, gives 2 - 4 * 0.5 = 0.
    for (Swing w : {Swing{1500, 1}, Swing{3000, 2}, Swing{4500, 0}, Swing{6000, -2}, Swing{7500, 0}, Swing{9000, 2}}) {
        waitUntil(w.ms);
        EXPECT_NEAR(f1.rotation(), w.degrees, 0.05) << w.ms;
        // The three frames share one rotation, so going from one to the next makes no jump.
        EXPECT_EQ(named("introvessel2").rotation(), f1.rotation()) << w.ms;
        EXPECT_EQ(named("introvessel3").rotation(), f1.rotation()) << w.ms;
    }
}

TEST_F(IntroTest, IntroFourStrikesEveryThreeAndAHalfSeconds) {
    startGame();
    enter("introfour");
    engine::Object laser = named("introlaser"), ship = named("intro4vessel");
    EXPECT_EQ(engine::particles::status("JetE1"), engine::particles::Status::Running);
    EXPECT_EQ(engine::particles::status("JetE2"), engine::particles::Status::Running);
    EXPECT_EQ(engine::particles::status("explosionE1"), engine::particles::Status::Stopped);
    struct Shot {
        double leaves;
    };
    for (Shot s : {Shot{1000}, Shot{4500}, Shot{8000}}) {
        waitUntil(s.leaves - 50);
        // Before the first shot the laser waits at its starting height, -74; before the later ones
        // it still lies where the last flight ended, at 104.
        EXPECT_EQ(laser.y(), s.leaves == 1000 ? -74 : 104) << s.leaves;
        EXPECT_FALSE(engine::isChannelPlaying(5) && engine::channelFile(5) == "sounds/explode.mp3") << s.leaves;
        waitUntil(s.leaves + 250);
        EXPECT_EQ(laser.alpha(), 1) << s.leaves;
        // Half of a 500 ms flight from -74 to 104 is (-74 + 104) / 2 = 15.
        EXPECT_NEAR(laser.y(), 15, 15) << s.leaves;
        EXPECT_EQ(engine::particles::status("explosionE1"), engine::particles::Status::Stopped) << s.leaves;
        waitUntil(s.leaves + 550);
        EXPECT_EQ(laser.alpha(), 0) << s.leaves;
        EXPECT_EQ(laser.x(), 216) << s.leaves;
        EXPECT_EQ(engine::particles::status("explosionE1"), engine::particles::Status::Running) << s.leaves;
        int explosions = 0;
        // The sound may be on a channel from 5 to 21, so these are searched. Exactly 1 also means
        // that the explosion of an earlier shot is no longer on one of them.
        for (int ch = 5; ch <= 21; ++ch) explosions += engine::channelFile(ch) == "sounds/explode.mp3";
        EXPECT_EQ(explosions, 1) << s.leaves;
        waitUntil(s.leaves + 800);
        EXPECT_EQ(engine::particles::status("explosionE1"), engine::particles::Status::Stopped) << s.leaves;
    }
    EXPECT_NE(ship.rotation(), 0);
}

TEST_F(IntroTest, IntroFoursExitCutsItsSoundsAndAShotInFlight) {
    startGame();
    addRoom("introfive", 0, "hangar");
    enter("introfour");
    waitUntil(4400);
    // Gives the exit something to stop on channel 2; without it the silence checked below would
    // prove nothing.
    engine::play(sounds().backsound, engine::PlayOptions{.channel = 2});
    tapArrow();
    waitUntil(4400 + 420);  // left while the second shot flies
    ASSERT_EQ(engine::currentScene(), "introfive");
    EXPECT_FALSE(engine::isChannelPlaying(6));  // the arrow's own sound, cut with the scene
    EXPECT_FALSE(engine::isChannelPlaying(2));
    EXPECT_EQ(engine::particles::status("explosionE1"), engine::particles::Status::Absent);
    EXPECT_EQ(engine::particles::status("JetE1"), engine::particles::Status::Absent);
    // The second shot left at 4500 and would have struck at 5000, after the scene had gone at
    // about 4800. By 6000 a hit that outlived the scene would have been heard.
    waitUntil(6000);
    for (int ch = 1; ch <= 21; ++ch) EXPECT_NE(engine::channelFile(ch), "sounds/explode.mp3") << ch;
}

TEST_F(IntroTest, IntroFiveSwitchesToTheShipMusicAsTheCurtainCloses) {
    startGame();
    addRoom("hangar", 1, "halla");
    enter("introfive");
    EXPECT_EQ(engine::particles::status("smokeE1"), engine::particles::Status::Running);
    EXPECT_EQ(engine::particles::status("smokeE2"), engine::particles::Status::Running);
    waitUntil(2850);
    tapArrow();
    const double tap = since();
    waitUntil(tap + 360);
    EXPECT_EQ(currentMusic(), Music::intro);
    EXPECT_EQ(engine::channelFile(1), "sounds/intro.mp3");
    // At 360 of 400 ms the curtain is about 0.9 closed and the intro music still plays; the new
    // music comes in with the scene change, behind the closed curtain.
    EXPECT_GT(ui().transitionfade.alpha(), 0.85);
    waitUntil(tap + 420);
    EXPECT_EQ(engine::currentScene(), "hangar");
    EXPECT_EQ(currentMusic(), Music::game);
    EXPECT_EQ(engine::channelFile(1), "sounds/background.mp3");
    // Introfive stops no channel: the arrow's sound plays on into the hangar.
    EXPECT_TRUE(engine::isChannelPlaying(6));
    EXPECT_EQ(engine::particles::status("smokeE1"), engine::particles::Status::Absent);
    EXPECT_EQ(value(Key::transitioninprogress), 0);
}
