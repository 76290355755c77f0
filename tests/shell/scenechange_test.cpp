// The scene change as the player meets it: the curtain, the guard flag and
// the stashes, counted from the tap that leaves.

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/scene.h"
#include "gamefixture.h"
#include "shell/backtable.h"
#include "shell/chrome.h"
#include "shell/interface.h"
#include "shell/sounds.h"
#include "inventory/inventory.h"

using namespace game;
using gametest::GameTest;
using gametest::TestRoom;

namespace {
// Reads the curtain's opacity: 1 hides the scene completely, 0 means it has lifted.
float curtain() { return ui().transitionfade.alpha(); }
}  // namespace

// Follows one change from the tap at 0 ms: the curtain closes over the old scene, the scenes swap
// at 400 ms, and the flag drops at 800 ms. The waits stop one frame short of each turning point,
// so a change that runs a frame early or late fails here.
TEST_F(GameTest, LeaveTapTimeline) {
    startGame();
    addRoom("rooma", 1, "roomb");
    addRoom("roomb", 7, "rooma");
    engine::gotoScene("rooma");
    eng->wait(800);
    // Entering the first room must have settled before the clock starts. These are ASSERTs because
    // every later time would mean nothing if a curtain or flag were left over.
    ASSERT_EQ(curtain(), 0);
    ASSERT_EQ(value(Key::transitioninprogress), 0);

    eng->tap(240, 160);
    // Read with no frame in between, so the flag has to go up inside the tap's own handler.
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    eng->wait(350);  // 366 ms: the curtain is opaque, the old scene still shows
    EXPECT_FLOAT_EQ(curtain(), 1);
    EXPECT_EQ(engine::currentScene(), "rooma");
    eng->frames(1);  // 400 ms
    EXPECT_EQ(engine::currentScene(), "roomb");
    EXPECT_EQ(value(Key::scene), 7);
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    // Asks for 366 ms and not 400 so that it ends one frame before the change does: 400 + 366 =
    // 766 ms.
    eng->wait(366);  // 766 ms
    EXPECT_GT(curtain(), 0);
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    eng->frames(1);  // 800 ms
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    EXPECT_FLOAT_EQ(curtain(), 0);
}

TEST_F(GameTest, SecondTapWithinTheChangeDoesNothing) {
    startGame();
    addRoom("rooma", 1, "roomb");
    addRoom("roomb", 7, "rooma");
    engine::gotoScene("rooma");
    eng->wait(800);
    eng->tap(240, 160);
    eng->wait(200);
    eng->tap(240, 160);  // old scene, flag up
    eng->wait(300);      // 500 ms: in the new scene
    eng->tap(240, 160);
    eng->wait(300);      // 800 ms
    // Of the taps at 0, 200 and 500 ms only the first reached a room. The flag blocks the old
    // scene and the new one alike until 800 ms.
    EXPECT_EQ(TestRoom::taps, 1);
    EXPECT_EQ(engine::currentScene(), "roomb");
    eng->tap(240, 160);  // live again
    EXPECT_EQ(TestRoom::taps, 2);
}

TEST_F(GameTest, EntrySavesTheSceneId) {
    startGame();
    addRoom("rooma", 12, "roomb");
    engine::gotoScene("rooma");
    // No frame runs after gotoScene, so the save must already be on disk when it returns. The file
    // is read back instead of the live state, and the id is compared as a number.
    const auto saved = engine::Store::readFile(box().file());
    EXPECT_EQ(saved.at("scene"), engine::StoreValue::of(12.0));
}

TEST_F(GameTest, LocationSceneShowsTheChromeAndHintOnlyInEnglish) {
    for (const char* lang : {"en", "de"}) {
        SCOPED_TRACE(lang);
        startGame();
        // Set before the room is entered, because the hint's opacity is checked straight after
        // entry.
        state().language = lang;
        addRoom("rooma", 1, "roomb");
        engine::gotoScene("rooma");
        EXPECT_EQ(ui().uibar.alpha(), 1);
        EXPECT_EQ(ui().uimap.alpha(), 1);
        EXPECT_EQ(ui().uihint.alpha(), std::string(lang) == "en" ? 1 : 0);
        EXPECT_TRUE(ui().menutouch.hitTestable());
        EXPECT_TRUE(ui().backtouch.hitTestable());
        // Called by hand so that each language gets a new game. The test framework calls TearDown
        // once more after the body, so it has to bear a repeated call.
        TearDown();
    }
}

TEST_F(GameTest, ExitCancelsTheScenesStashedWork) {
    startGame();
    addRoom("rooma", 1, "roomb");
    addRoom("roomb", 7, "rooma");
    engine::gotoScene("rooma");
    int fired = 0;
    // The timer is due at 600 ms. The tap comes at about 100 ms and the scenes swap 400 ms later,
    // at about 500 ms, so the exit has to cancel the timer shortly before it would fire. The last
    // wait runs well past 600 ms to prove that it never does.
    timerStash().put("blink", engine::startTimer(600, [&] { ++fired; }));
    eng->wait(100);
    eng->tap(240, 160);
    eng->wait(1000);
    EXPECT_EQ(fired, 0);
}

TEST_F(GameTest, BackButton) {
    struct Case {
        int scene;
        const char* setField;
        double setValue;
        const char* expected;  // "" for no change
    };
    // The room is called "here" in each case, so the target can only come from the scene id and,
    // for 4 and 98, from the progress field. For example, 98 with lighterusedinsewer at 1 leads to
    // basesewerlit, and at 0 to basesewer.
    const Case cases[] = {
        {1, nullptr, 0, ""},            // the hangar: the first place of the ship
        {69, nullptr, 0, ""},           // the landing site
        {4, "diagactiveshuttle", 1, ""},
        {4, "diagactiveshuttle", 0, "hangar"},
        {98, "lighterusedinsewer", 0, "basesewer"},
        {98, "lighterusedinsewer", 1, "basesewerlit"},
        {122, nullptr, 0, "bridge"},
        {5, nullptr, 0, "shuttlecontrols"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        startGame();
        addRoom("here", c.scene, "nowhere");
        engine::gotoScene("here");
        if (c.expected[0]) addRoom(c.expected, 999, "nowhere");
        // writeState takes text. The cast to int gives "1", where to_string on the double would
        // give "1.000000".
        if (c.setField) gamePtr->writeState(c.setField, std::to_string(static_cast<int>(c.setValue)));
        eng->wait(800);
        eng->tap(31, 296);
        // The sound is expected even where the button leads nowhere; only the flag and the scene
        // tell the two outcomes apart.
        EXPECT_EQ(engine::channelFile(2), "sounds/back.mp3");
        EXPECT_EQ(value(Key::transitioninprogress), c.expected[0] ? 1 : 0);
        eng->wait(400);
        EXPECT_EQ(engine::currentScene(), c.expected[0] ? c.expected : "here");
        TearDown();
    }
}

TEST_F(GameTest, ChromeRefusesWhileAChangeRunsAndClaimsTheTouch) {
    startGame();
    addRoom("rooma", 7, "roomb");
    addRoom("roomb", 8, "rooma");
    engine::gotoScene("rooma");
    eng->wait(800);
    eng->tap(240, 160);  // leave for roomb
    eng->wait(100);
    eng->tap(31, 296);
    // Silence on channel 2 is the sign of a refusal, since an accepted tap plays the back sound
    // there even when it has no target.
    EXPECT_FALSE(engine::isChannelPlaying(2));
    eng->wait(300);
    EXPECT_EQ(engine::currentScene(), "roomb");
    // This is 400 ms after the leaving tap: the scenes have swapped, but the flag stays up until
    // 800 ms, so the button must still refuse.
    eng->tap(31, 296);  // in the new scene, before its curtain has lifted
    EXPECT_FALSE(engine::isChannelPlaying(2));
    // A touch that only moves onto the button is not claimed.
    engine::TouchEvent moved;
    moved.phase = engine::TouchPhase::Moved;
    EXPECT_FALSE(backbuttontouch(moved));
}

TEST_F(GameTest, MenuButtonSwitchesMusicAndLeavesTheFlagDown) {
    for (int podlaunched : {0, 1}) {
        SCOPED_TRACE(podlaunched);
        startGame();
        addRoom("rooma", 7, "roomb");
        addRoom("title", 999, "rooma");
        engine::gotoScene("rooma");
        progress(Key::podlaunched, podlaunched);
        // Starts the music that belongs to this half of the game, so that the menu button has a
        // real switch to the title music to make.
        podlaunched ? titletoplanet() : titletogame();
        eng->wait(800);
        eng->tap(448, 297);
        EXPECT_EQ(currentMusic(), Music::title);
        EXPECT_EQ(engine::channelFile(1), "sounds/title.mp3");
        // The menu change leaves the scene-change flag at 0, so that flag can't stop a second tap.
        // The button has to stop taking touches at once instead.
        EXPECT_FALSE(ui().menutouch.hitTestable());
        EXPECT_EQ(value(Key::transitioninprogress), 0);
        eng->tap(448, 297);  // dead during its fade
        eng->wait(400);
        EXPECT_EQ(engine::currentScene(), "title");
        TearDown();
    }
}

TEST_F(GameTest, MapAndHintButtons) {
    for (int podlaunched : {0, 1}) {
        startGame();
        addRoom("rooma", 7, "roomb");
        addRoom("map", 901, "rooma");
        addRoom("mapplanet", 902, "rooma");
        addRoom("hints", 903, "rooma");
        engine::gotoScene("rooma");
        progress(Key::podlaunched, podlaunched);
        eng->wait(800);
        eng->tap(24, 25);
        eng->tap(456, 25);  // refused: the map's change runs
        eng->wait(400);
        EXPECT_EQ(engine::currentScene(), podlaunched ? "mapplanet" : "map");
        // Completes the map's 800 ms. Without this wait the hint button would be refused again, as
        // it was just after the map tap.
        eng->wait(400);
        eng->tap(456, 25);
        eng->wait(400);
        EXPECT_EQ(engine::currentScene(), "hints");
        TearDown();
    }
}

TEST(BackTable, EveryIdHasItsParent) {
    // id -> parent, as the game's map of places has them; 1 and 69 lead nowhere.
    const std::pair<int, const char*> expected[] = {
        {2, "hangar"}, {3, "hangar"}, {5, "shuttlecontrols"}, {6, "shuttleinside"}, {7, "hangar"}, {8, "halla"},
        {9, "engineering"}, {10, "engineering"}, {11, "engineering"}, {12, "halla"}, {13, "engineering"},
        {14, "shuttleinside"}, {15, "hallb"}, {16, "cargobay"}, {17, "cargogripper"}, {18, "cargobay"},
        {19, "cargobay"}, {20, "hallb"}, {21, "engroomtwo"}, {22, "hallb"}, {23, "hallc"}, {24, "hallc"},
        {25, "crewquarters"}, {26, "hallsquare"}, {27, "medicalbay"}, {28, "medicalbay"}, {29, "medicalbay"},
        {30, "medicalbay"}, {31, "cargobay"}, {32, "hallc"}, {33, "halld"}, {34, "halldhatch"}, {35, "serviceroom"},
        {36, "serviceroom"}, {37, "serviceroom"}, {38, "halld"}, {39, "halld"}, {40, "wastehall"}, {41, "wasteroom"},
        {42, "wasteroom"}, {43, "engroomtwo"}, {44, "engroomtwo"}, {45, "shuttleinside"}, {46, "crewquarters"},
        {47, "crewquarters"}, {48, "armory"}, {49, "armory"}, {50, "armory"}, {51, "armory"}, {52, "halle"},
        {53, "halle"}, {54, "navigation"}, {55, "navigation"}, {56, "navigation"}, {57, "navcenter"},
        {58, "airlock"}, {59, "airlock"}, {60, "halle"}, {61, "spacedeck"}, {62, "spaceladder"}, {63, "bridge"},
        {64, "bridge"}, {65, "bridge"}, {66, "navigation"}, {67, "bridgechair"}, {68, "escapepod"},
        {70, "planetpodlanded"}, {71, "planetcave"}, {72, "planetcave"}, {73, "planethouse"},
        {74, "planetcaveinside"}, {75, "planetcaveinside"}, {76, "planetcaveinside"}, {77, "planetcaveplatform"},
        {78, "planetcaveplatform"}, {79, "planetpodpath"}, {80, "planetpodpath"}, {81, "planetpodpath"},
        {82, "planethouse"}, {83, "planetgate"}, {84, "planetbunker"}, {85, "planetbunkerinside"},
        {86, "planetbunkerinside"}, {87, "planetbunkerinside"}, {88, "planetbunkerinside"}, {89, "planetcavepipe"},
        {90, "planethouseinside"}, {91, "planethouseinside"}, {92, "planethouseinside"}, {93, "planethouseinside"},
        {94, "planetbase"}, {95, "basedoor"}, {96, "basehalla"}, {97, "basesewerdoor"}, {99, "basehalla"},
        {100, "basehalla"}, {101, "basearmory"}, {102, "basearmory"}, {103, "basehallb"}, {104, "baserocket"},
        {105, "baserocket"}, {106, "baselaunchroom"}, {107, "baselaunchroom"}, {108, "basehallb"},
        {109, "basehallb"}, {110, "baseelevatorview"}, {111, "basesewervent"}, {112, "baseventinside"},
        {113, "basecommunications"}, {114, "basecommunications"}, {115, "basecomdoor"}, {116, "baseserviceroom"},
        {117, "basearmory"}, {118, "basesewerdoor"}, {119, "basesewerlit"}, {120, "baseelevatorview"},
        {121, "baseelevatorladder"}, {122, "bridge"},
    };
    // This test has no fixture, so it builds its own engine and started game. The rows for 4 and
    // 98 depend on progress values.
    engine::testing::HeadlessEngine eng;
    auto g = std::make_unique<TalvexGame>();
    g->start();
    for (auto [id, parent] : expected) {
        SCOPED_TRACE(id);
        auto t = backTarget(id);
        // Must stop the test on an empty result, because the next line dereferences it.
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(*t, parent);
    }
    // 0 and 123 lie just outside the table's range of ids, 1 and 69 inside it but without a
    // parent.
    for (int id : {0, 1, 69, 123}) EXPECT_FALSE(backTarget(id).has_value()) << id;
    // The conditional rows: 4 while the monologue is done, 98 by the burnt sewer.
    progress(Key::diagactiveshuttle, 0);
    // value_or turns a missing parent into an empty string, so the comparison fails cleanly
    // instead of reading an empty optional.
    EXPECT_EQ(backTarget(4).value_or(""), "hangar");
    progress(Key::diagactiveshuttle, 1);
    EXPECT_FALSE(backTarget(4).has_value());
    progress(Key::lighterusedinsewer, 0);
    EXPECT_EQ(backTarget(98).value_or(""), "basesewer");
    progress(Key::lighterusedinsewer, 1);
    EXPECT_EQ(backTarget(98).value_or(""), "basesewerlit");
    // The engine goes before the game, as in a real run.
    g->readState("scene");
}

TEST_F(GameTest, IconTappedDuringAChangeIsClearedOnlyBeforeTheNewSceneIsCreated) {
    // The two delays fall on either side of the swap at 400 ms.
    for (int delay : {100, 600}) {
        SCOPED_TRACE(delay);
        startGame();
        addRoom("rooma", 1, "roomb");
        addRoom("roomb", 7, "rooma");
        gamePtr->writeState("items[1]", "battery");
        gamePtr->writeState("batterypickup", "1");
        engine::gotoScene("rooma");
        updateuiposition();
        eng->wait(800);
        eng->tap(240, 160);  // leave
        eng->wait(delay);
        eng->tap(90, 300);   // the battery's icon, which does not test the scene-change flag
        EXPECT_EQ(value(Key::batteryselected), 1);
        // Ends at 1000 or 1500 ms after the leaving tap, past the end of the change in both
        // passes.
        eng->wait(900);
        EXPECT_EQ(engine::currentScene(), "roomb");
        // Creating the new scene clears the selection. A tap at 100 ms comes before that and is
        // lost; one at 600 ms comes after it and stays, along with its marker.
        EXPECT_EQ(value(Key::batteryselected), delay < 400 ? 0 : 1);
        EXPECT_EQ(ui().uiselect.visible(), delay >= 400);
        TearDown();
    }
}

TEST_F(GameTest, LeavingForAPlaceNotBuiltLiftsTheCurtainAgain) {
    startGame();
    addRoom("rooma", 7, "nowhere");
    engine::gotoScene("rooma");
    eng->wait(800);
    eng->tap(240, 160);
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    eng->wait(400);
    EXPECT_EQ(engine::currentScene(), "rooma");
    // An ordinary change would still hold the flag at this point. With no scene to enter, it drops
    // at 400 ms while the curtain still needs the next 400 ms to lift.
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    eng->wait(400);
    EXPECT_FLOAT_EQ(curtain(), 0);
    eng->tap(240, 160);  // the room's controls still answer
    // The first tap counted as well, so 2 means that the room survived the failed change with its
    // controls working.
    EXPECT_EQ(TestRoom::taps, 2);
}
