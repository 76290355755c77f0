// The star chart over a location: which taps open and close it, what its
// creation leaves on screen and in state, and that the scene beneath plays on.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/testing.h"
#include "engine/time.h"
#include "inventory/inventory.h"
#include "inventory/items.h"
#include "shell/interface.h"
#include "shell/scenecontract.h"
#include "shell/state.h"
#include "shell/talvexgame.h"
#include "tests/shell/gamefixture.h"

namespace game {
namespace {

using Room = gametest::CountingRoom;

// Plays the game in a headless engine by tapping fixed screen points, then compares four
// independent witnesses: the name of the current overlay, the two chart flags, the files playing
// on the sound channels, and the touch and tick counts of the room beneath. A tap on an icon goes
// through helpers that silence the channels first, so a sound found afterwards belongs to that
// tap. The room's counts are static, so they run on across taps and scene jumps within a test and
// are cleared only in the set-up.
constexpr float kChartX = 240, kChartY = 131;  // a point on the chart
constexpr float kBesideX = 30, kBesideY = 150;  // beside it, on the scene

// Starts each test in the bridge room with the star chart in slot 1 and the code disk in slot 2,
// nothing selected. The tap helpers rely on those two slots.
class StarChart : public ::testing::Test {
protected:
    void SetUp() override {
        eng = std::make_unique<engine::testing::HeadlessEngine>();
        play = std::make_unique<TalvexGame>();
        play->start();
        engine::registerScene("bridge", [] { return std::make_unique<Room>(63); });
        engine::registerScene("navcenter", [] { return std::make_unique<Room>(66); });
        engine::gotoScene("bridge");
        eng->wait(500);
        // Cleared after the jump and the half second of waiting, so what the room counted while
        // settling in does not reach a test's figures.
        Room::reset();
        hold("starchart", 1);
        hold("codedisk", 2);
    }
    void TearDown() override {
        // The engine's shutdown copes with one live scene only.
        engine::hideOverlay();
        // Members would be destroyed in reverse order, the game first. The explicit resets take
        // the engine down while the game object still exists.
        eng.reset();
        play.reset();
    }

    // Puts an item in slot k, counted from 1, by writing its flags and the slot directly and then
    // refreshing the interface. It must run after the game has started and a scene is up, and it
    // ends by stopping the sound so nothing carries over into the test.
    void hold(std::string_view id, int k) {
        progress(*itemFlagKey(id, ItemFlag::pickup), 1);
        progress(*itemFlagKey(id, ItemFlag::remove), 1);
        progressSlot(k, std::string(id));
        updateuiposition();
        checkpickupvisible();
        engine::stopChannel(0);
    }
    void tapSlot(int k) {
        engine::stopChannel(0);
        // Slots count from 1 but kSlotX from 0: slot 3 is tapped at kSlotX[2].
        eng->tap(static_cast<float>(kSlotX[static_cast<std::size_t>(k - 1)]), kSlotY);
    }
    void tapStarChart() { tapSlot(1); }
    void tapCodeDisk() { tapSlot(2); }
    // Asks the engine and not the flags, so a test can catch the flags and the screen disagreeing.
    static bool open() { return engine::currentOverlay() == "overlaystarchart"; }
    static double starchart() { return value(Key::starchartselected); }
    static double overlay() { return value(Key::overlayactive); }
    static bool playing(const char* file) {
        // Any channel may carry the sound, so all are searched. The playing check comes first so
        // that a file on a channel that is no longer playing does not count.
        for (int ch = 1; ch <= engine::kChannelCount; ++ch)
            if (engine::isChannelPlaying(ch) && engine::channelFile(ch) == file) return true;
        return false;
    }
    static bool selectPlayed() { return playing("sounds/itemselect.mp3"); }
    static bool deselectPlayed() { return playing("sounds/itemdeselect.mp3"); }

    std::unique_ptr<engine::testing::HeadlessEngine> eng;
    std::unique_ptr<TalvexGame> play;
};

// The outcome of a tap on either icon by the two flags before it.
TEST_F(StarChart, IconTapsByTheTwoFlags) {
    struct Case {
        bool onStarChart;
        double selectedBefore, overlayBefore;
        bool openAfter;
        double selectedAfter, overlayAfter;
        double codediskAfter;
        bool selectSound, deselectSound;
    };
    // For the star chart only its selected flag decides: 0 opens and 1 closes, whatever the
    // overlay flag says. The code disk ends up selected in its four rows, and the chart stays open
    // only at 0,1, where it is on show but not selected.
    const Case cases[] = {
        {true, 0, 0, true, 1, 1, 0, true, false},
        {true, 1, 1, false, 0, 0, 0, false, true},
        {true, 1, 0, false, 0, 0, 0, false, true},
        {true, 0, 1, true, 1, 1, 0, true, false},
        {false, 0, 0, false, 0, 0, 1, true, false},
        {false, 1, 1, false, 0, 0, 1, true, false},
        {false, 1, 0, false, 0, 0, 1, true, false},
        {false, 0, 1, true, 0, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.onStarChart ? "star chart" : "code disk") << " tapped at "
                                        << c.selectedBefore << "," << c.overlayBefore);
        // Each row needs a closed, unselected chart to start from. The first row leaves it open at
        // 1,1, and without this jump the preparing tap of the second row would close it.
        engine::gotoScene("bridge");
        if (c.overlayBefore == 1) tapStarChart();  // the chart shows whenever its flag says so
        // Written after the preparing tap, which itself leaves 1,1. For the row 0,1 this takes the
        // selection back to 0 while the chart stays on show.
        setState(Key::starchartselected, c.selectedBefore);
        setState(Key::overlayactive, c.overlayBefore);
        if (c.onStarChart) tapStarChart();
        else tapCodeDisk();
        EXPECT_EQ(open(), c.openAfter);
        EXPECT_EQ(starchart(), c.selectedAfter);
        EXPECT_EQ(overlay(), c.overlayAfter);
        EXPECT_EQ(value(Key::codediskselected), c.codediskAfter);
        EXPECT_EQ(selectPlayed(), c.selectSound);
        EXPECT_EQ(deselectPlayed(), c.deselectSound);
        // The counts are not reset between rows, so this covers the preparing taps as well: no
        // part of an icon tap may fall through to the room.
        EXPECT_EQ(Room::began + Room::other, 0);
    }
}

TEST_F(StarChart, OpeningClearsTheSelectionSilentlyAndShowsTheChartOverTheScene) {
    hold("battery", 3);
    tapSlot(3);
    ASSERT_EQ(value(Key::batteryselected), 1);
    // An item the scene beneath has given but not yet shown.
    progress(Key::chainpickup, 1);
    box().set("scene", 12.0);  // in memory only: nothing may save it
    // This and the next line set the opposite of what opening must produce, so the later checks
    // cannot pass on values left from before.
    ui().uihint.setAlpha(0);
    ui().backtouch.setHitTestable(false);  // a dialogue beneath holds the back button

    tapStarChart();
    EXPECT_TRUE(open());
    EXPECT_EQ(engine::currentScene(), "bridge");
    EXPECT_EQ(value(Key::batteryselected), 0);
    EXPECT_EQ(starchart(), 1);
    EXPECT_EQ(overlay(), 1);
    EXPECT_TRUE(selectPlayed());
    EXPECT_FALSE(deselectPlayed());
    EXPECT_TRUE(ui().uiselect.visible());
    EXPECT_EQ(ui().uiselect.x(), 90);
    EXPECT_EQ(ui().itemtext.text(), "Star Chart");
    EXPECT_EQ(ui().uibar.alpha(), 1);
    EXPECT_EQ(ui().uimap.alpha(), 1);
    EXPECT_EQ(ui().uihint.alpha(), 1);
    EXPECT_TRUE(ui().menutouch.hitTestable());
    EXPECT_TRUE(ui().backtouch.hitTestable());
    EXPECT_TRUE(ui().icon("chain").visible());
    EXPECT_EQ(value(Key::scene), 63);
    // Read from the file on disk: had opening the chart saved the store, the 12 set above would be
    // here instead of 63.
    EXPECT_EQ(engine::Store::readFile(box().file()).at("scene"), engine::StoreValue::of(63.0));

    engine::Object rect = engine::namedObject("overlayrect");
    ASSERT_TRUE(rect.alive());
    // Not drawn, yet it still receives touches.
    EXPECT_FALSE(rect.visible());
    EXPECT_TRUE(rect.hitTestable());

    // Closing does not lock the back button again.
    tapStarChart();
    EXPECT_FALSE(open());
    EXPECT_TRUE(ui().backtouch.hitTestable());
    EXPECT_FALSE(engine::namedObject("overlayrect").alive());
}

TEST_F(StarChart, HintButtonStaysHiddenOutsideEnglish) {
    // English comes last, so the hint must also come back after four languages that hide it.
    for (const char* lang : {"ko", "de", "es", "ja", "en"}) {
        SCOPED_TRACE(lang);
        state().language = lang;
        engine::gotoScene("bridge");
        tapStarChart();
        ASSERT_TRUE(open());
        EXPECT_EQ(ui().uihint.alpha(), std::string(lang) == "en" ? 1 : 0);
        tapStarChart();
    }
}

TEST_F(StarChart, TappingTheChartPutsItAwayWithoutASound) {
    tapStarChart();
    // The tap on the chart bypasses tapSlot, so the select sound from opening has to be stopped
    // here or it would fail the check below.
    engine::stopChannel(0);
    eng->tap(kChartX, kChartY);
    EXPECT_FALSE(open());
    EXPECT_EQ(starchart(), 0);
    EXPECT_EQ(overlay(), 0);
    EXPECT_FALSE(ui().uiselect.visible());
    EXPECT_FALSE(ui().selecttextbg.visible());
    EXPECT_EQ(ui().itemtext.alpha(), 0);
    EXPECT_FALSE(selectPlayed());
    EXPECT_FALSE(deselectPlayed());
    // Only beginnings are checked, since the chart claims no other touch phase.
    EXPECT_EQ(Room::began, 0);
    // Closed, the next tap on the icon opens it again, built anew.
    tapStarChart();
    EXPECT_TRUE(open());
    EXPECT_EQ(starchart(), 1);
    eng->tap(kChartX, kChartY);
    EXPECT_FALSE(open());
}

TEST_F(StarChart, DuringASceneChangeTheChartTakesTheTapAndDoesNothing) {
    tapStarChart();
    setState(Key::transitioninprogress, 1);
    eng->down(kChartX, kChartY);
    EXPECT_TRUE(open());
    EXPECT_EQ(starchart(), 1);
    EXPECT_EQ(overlay(), 1);
    EXPECT_EQ(Room::began, 0);
    eng->up(kChartX, kChartY);  // only the beginning is the chart's
    EXPECT_EQ(Room::other, 1);
}

TEST_F(StarChart, TheSceneBeneathPlaysOn) {
    tapStarChart();
    eng->tap(kBesideX, kBesideY);
    EXPECT_EQ(Room::began, 1);
    EXPECT_TRUE(open());
    eng->wait(700);
    // The tick fell while the chart was open, so the room's clock is not paused by it.
    EXPECT_EQ(Room::ticks, 1);
    tapStarChart();
    EXPECT_EQ(engine::currentScene(), "bridge");
    EXPECT_EQ(value(Key::scene), 63);
}

TEST_F(StarChart, OpenedWhileTheCurtainFallsItsCreationRunsInFull) {
    // A leave has begun: the flag is up and the curtain dark.
    setState(Key::transitioninprogress, 1);
    ui().transitionfade.setAlpha(1);
    tapStarChart();
    ASSERT_TRUE(open());
    tapCodeDisk();  // closed at once: the reset and the curtain run on
    ASSERT_FALSE(open());
    // One frame short of 400 ms, so the flag must still be up and the curtain not fully lifted.
    // The next frame completes both, which pins the moment from each side.
    eng->wait(366);
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    EXPECT_GT(ui().transitionfade.alpha(), 0);
    eng->frames(1);  // 400 ms
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    EXPECT_EQ(ui().transitionfade.alpha(), 0);
}

TEST_F(StarChart, LeavingTheSceneLeavesTheChartClosedForTheNextOne) {
    tapStarChart();
    ASSERT_EQ(overlay(), 1);
    engine::gotoScene("navcenter");
    EXPECT_EQ(starchart(), 0);
    EXPECT_EQ(overlay(), 0);
    EXPECT_FALSE(open());
    // A selected flag left at 1 by the old scene would make this first tap close instead of open.
    // The scene number is then 66, that of the room beneath.
    tapStarChart();
    EXPECT_TRUE(open());
    EXPECT_EQ(value(Key::scene), 66);
}

}  // namespace
}  // namespace game
