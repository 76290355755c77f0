// Giving and using up items, as scenes run them: the slot chosen, the flags in
// state and store, the icons, the pickup sound, and what comes back after a
// restart.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "inventory/inventory.h"
#include "inventory/items.h"
#include "inventory/selection.h"
#include "inventory/takeitem.h"
#include "shell/interface.h"
#include "shell/scenecontract.h"
#include "shell/state.h"
#include "shell/talvexgame.h"

namespace game {
namespace {

// Drives the inventory the way a scene does, on a headless engine with a bare one-picture room on
// stage. A test calls start, fills the bar through hold, then makes the takeitem, useupitem and
// refresh calls in the order under test. The outcome is read back separately from the state, the
// store, the icons and the audio channels, so a change that reaches just one of them shows up. The
// helpers work on the running game, so start has to come before them.
class Room : public LocationScene {
public:
    Room() : LocationScene(1) {}

protected:
    void build(engine::Object view) override {
        engine::newImage(view, "images/room.jpg", 480, 320).setPosition(240, 160);
    }
};

class TakeItem : public ::testing::Test {
protected:
    // The options are passed on to the engine so that a test can start twice on the same store
    // directory. The wait gives the change of scene time to run before the test acts.
    void start(engine::testing::Options opts = {}) {
        eng = std::make_unique<engine::testing::HeadlessEngine>(opts);
        play = std::make_unique<TalvexGame>();
        play->start();
        engine::registerScene("room", [] { return std::make_unique<Room>(); });
        engine::gotoScene("room");
        eng->wait(500);
    }
    // May run twice: the restart test calls it itself and TearDown calls it again, and resetting
    // an empty unique_ptr does nothing.
    void stop() {
        eng.reset();
        play.reset();
    }
    void TearDown() override { stop(); }

    // The bar as a scene would have left it: each named item held in its slot.
    void hold(const std::vector<std::string>& slots) {
        // Writes each slot, not just the listed ones, so a shorter list also empties the rest:
        // three names leave slots 4 to 10 at "none". An id given here must have saved flags,
        // because the keys are dereferenced unchecked.
        for (int k = 1; k <= kSlotCount; ++k) {
            const std::string id = k <= static_cast<int>(slots.size()) ? slots[k - 1] : "none";
            progressSlot(k, id);
            if (id == "none") continue;
            progress(*itemFlagKey(id, ItemFlag::pickup), 1);
            progress(*itemFlagKey(id, ItemFlag::remove), 1);
        }
        // Refreshing the bar can itself start the pickup sound. Stopping the channels afterwards
        // lets pickupSounds count only what the test does next.
        updateuiposition();
        checkpickupvisible();
        engine::stopChannel(0);
    }
    std::vector<std::string> bar() const {
        std::vector<std::string> out;
        for (int k = 1; k <= kSlotCount; ++k) out.push_back(slot(k));
        return out;
    }
    // Reads the slots by key from the store, where bar reads them from state; comparing both
    // catches a write that was not saved.
    std::vector<std::string> storedBar() const {
        std::vector<std::string> out;
        for (int k = 1; k <= kSlotCount; ++k) out.push_back(box().get(slotKey(k)).string());
        return out;
    }
    // Only for items with saved flags. The key cards have no such key to dereference, so their
    // test goes through readState instead.
    static double flag(std::string_view id, ItemFlag f) { return value(*itemFlagKey(id, f)); }
    static double stored(std::string_view id, ItemFlag f) {
        return box().get(keyName(*itemFlagKey(id, f))).number();
    }
    // Counts channels instead of answering yes or no, so a sound started twice for one take gives
    // 2 and fails the test.
    static int pickupSounds() {
        int n = 0;
        for (int ch = 1; ch <= engine::kChannelCount; ++ch)
            if (engine::isChannelPlaying(ch) && engine::channelFile(ch) == "sounds/pickup.mp3") ++n;
        return n;
    }

    // Left to the destructor, the game would go first, since members are destroyed in reverse
    // order; stop releases the engine before the game.
    std::unique_ptr<engine::testing::HeadlessEngine> eng;
    std::unique_ptr<TalvexGame> play;
};

// Extends a short list to the full bar, so {"scope"} becomes "scope" followed by nine "none".
std::vector<std::string> padded(std::vector<std::string> v) {
    v.resize(kSlotCount, "none");
    return v;
}

TEST_F(TakeItem, FillsTheLowestEmptySlotInStateAndStore) {
    // The slot is the expected one, counted from 1.
    struct Case {
        std::vector<std::string> before;
        const char* item;
        int slot;
    };
    const Case cases[] = {
        {{}, "battery", 1},
        {{"scope", "none", "blaster"}, "chain", 2},
        {{"scope", "blaster", "chain"}, "chromocube", 4},
        {{"none", "none", "purgegun"}, "starchart", 1},
        {{"a", "b", "c", "d", "e", "f", "g", "none", "h"}, "wire", 8},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        std::vector<std::string> before = c.before;
        // Placeholder letters stand for any other held items.
        const char* fillers[] = {"knife", "pliers", "wrench", "magnet", "tube", "lighter", "mirror", "pole"};
        int f = 0;
        // One-letter entries are replaced in order of appearance: a becomes knife, b pliers, and
        // so on to h, which becomes pole. "none" is longer and stays. There are eight fillers, so
        // a case can hold at most eight letters.
        for (auto& s : before)
            if (s.size() == 1) s = fillers[f++];
        // The cases share one game. Without the reset, flags raised by earlier cases would remain,
        // and taking an item that already counts as held does nothing.
        resetSavedState();
        hold(before);
        int pictureRuns = 0;
        // Starts at a value no flag takes here, so a callback that never ran cannot pass for one
        // that saw 0 or 1. The callback must find the remove flag already raised.
        double removeSeenByPicture = -1;
        takeitem(c.item, [&] {
            ++pictureRuns;
            removeSeenByPicture = flag(c.item, ItemFlag::remove);
        });
        std::vector<std::string> want = padded(before);
        // Slots count from 1 and the vector from 0: the chain's slot 2 is want[1].
        want[static_cast<std::size_t>(c.slot - 1)] = c.item;
        EXPECT_EQ(bar(), want);
        EXPECT_EQ(storedBar(), want);
        EXPECT_EQ(flag(c.item, ItemFlag::pickup), 1);
        EXPECT_EQ(flag(c.item, ItemFlag::remove), 1);
        EXPECT_EQ(stored(c.item, ItemFlag::pickup), 1);
        EXPECT_EQ(stored(c.item, ItemFlag::remove), 1);
        EXPECT_TRUE(ui().icon(c.item).visible());
        EXPECT_EQ(pictureRuns, 1);
        EXPECT_EQ(removeSeenByPicture, 1);
        EXPECT_EQ(pickupSounds(), 0) << "the take itself is silent";
        updateuiposition();
        EXPECT_EQ(ui().icon(c.item).x(), kSlotX[static_cast<std::size_t>(c.slot - 1)]);
        EXPECT_EQ(ui().icon(c.item).y(), kSlotY);
        EXPECT_EQ(pickupSounds(), 1);
        engine::stopChannel(0);
    }
}

// Slot 2 is left empty on purpose: a take that ignored the held battery in slot 3 would put a
// second one there.
TEST_F(TakeItem, TakingAHeldItemAgainChangesNothing) {
    start();
    hold({"scope", "none", "battery"});
    int pictureRuns = 0;
    takeitem("battery", [&] { ++pictureRuns; });
    EXPECT_EQ(bar(), padded({"scope", "none", "battery"}));
    EXPECT_EQ(storedBar(), padded({"scope", "none", "battery"}));
    EXPECT_EQ(pictureRuns, 0);
}

TEST_F(TakeItem, UseUpFreesItsSlotAndMovesNothingElse) {
    start();
    hold({"scope", "blaster", "chain", "purgegun", "powercrystal"});
    setState(Key::chainselected, 1);
    useupitem("chain");
    itemused();
    checkpickupvisible();
    EXPECT_EQ(bar(), padded({"scope", "blaster", "none", "purgegun", "powercrystal"}));
    EXPECT_EQ(storedBar(), bar());
    // Use-up lowers pickup but leaves remove at 1, which keeps a used-up item distinct from one
    // that was never taken.
    EXPECT_EQ(flag("chain", ItemFlag::pickup), 0);
    EXPECT_EQ(stored("chain", ItemFlag::pickup), 0);
    EXPECT_EQ(flag("chain", ItemFlag::remove), 1);
    EXPECT_EQ(stored("chain", ItemFlag::remove), 1);
    EXPECT_EQ(flag("chain", ItemFlag::selected), 0);
    EXPECT_EQ(stored("chain", ItemFlag::selected), 0) << "a selection never reaches the store";
    EXPECT_FALSE(ui().icon("chain").visible());
    // The purgegun stays at slot 4 (192) and the powercrystal at slot 5 (226); closing the gap
    // would have moved each one slot to the left.
    EXPECT_EQ(ui().icon("purgegun").x(), 192);
    EXPECT_EQ(ui().icon("powercrystal").x(), 226);
    EXPECT_EQ(pickupSounds(), 0);

    // The hole is the next take's slot.
    takeitem("chromocube");
    updateuiposition();
    EXPECT_EQ(slot(3), "chromocube");
    EXPECT_EQ(ui().icon("chromocube").x(), 158);
    EXPECT_EQ(ui().icon("purgegun").x(), 192);
    EXPECT_EQ(pickupSounds(), 1);
}

// Use-up of an item that is not held leaves even its selected flag alone, so the battery is still
// selected afterwards.
TEST_F(TakeItem, UsingUpAnItemNotHeldChangesNothing) {
    start();
    hold({"scope"});
    setState(Key::batteryselected, 1);  // the step's own test comes first
    useupitem("battery");
    EXPECT_EQ(flag("battery", ItemFlag::selected), 1);
    EXPECT_EQ(flag("battery", ItemFlag::pickup), 0);
    EXPECT_EQ(bar(), padded({"scope"}));

    useupitem("scope");
    useupitem("scope");  // a second use-up of the same item
    EXPECT_EQ(bar(), padded({}));
}

TEST_F(TakeItem, ExchangesInOneTap) {
    start();
    // Use-up first: the new item takes the freed slot; one pickup sound.
    hold({"scope", "blaster", "chain", "knife"});
    setState(Key::knifeselected, 1);
    useupitem("knife");
    itemused();
    checkpickupvisible();
    takeitem("wire");
    updateuiposition();
    // The knife left slot 4 before the take, so the wire lands there. Taking first would have put
    // it in slot 5.
    EXPECT_EQ(bar(), padded({"scope", "blaster", "chain", "wire"}));
    EXPECT_EQ(ui().icon("wire").x(), 192);
    EXPECT_FALSE(ui().icon("knife").visible());
    EXPECT_TRUE(ui().icon("wire").visible());
    EXPECT_EQ(pickupSounds(), 1);
    engine::stopChannel(0);

    // Take first: the laser goes beyond the pliers, whose slot is then free.
    hold({"pliers", "robotarm", "flaregun"});
    takeitem("laser");
    updateuiposition();
    useupitem("pliers");
    itemused();
    checkpickupvisible();
    // All of slots 1 to 3 were occupied at the take, so the laser went to slot 4, and the pliers'
    // later use-up left slot 1 empty.
    EXPECT_EQ(bar(), padded({"none", "robotarm", "flaregun", "laser"}));
    EXPECT_EQ(storedBar(), bar());
    EXPECT_EQ(pickupSounds(), 1);
}

TEST_F(TakeItem, AFullBarRefusesTheTakeAndTheItemStaysWhereItLies) {
    start();
    const std::vector<std::string> full{"scope",  "blaster", "chain", "purgegun", "powercrystal",
                                        "knife", "pliers",  "wrench", "magnet",  "tube"};
    hold(full);
    // Shared by both takes: 0 after the refusal and 1 at the end show that only the successful
    // take ran the callback.
    int pictureRuns = 0;
    EXPECT_FALSE(takeitem("mirror", [&] { ++pictureRuns; }));
    EXPECT_EQ(bar(), full);
    EXPECT_EQ(storedBar(), full);
    EXPECT_EQ(pictureRuns, 0);
    // Neither flag may be raised by a refused take: a saved remove flag without a slot would mark
    // the mirror as taken though the bar does not hold it.
    for (ItemFlag f : {ItemFlag::pickup, ItemFlag::remove}) {
        EXPECT_EQ(flag("mirror", f), 0);
        EXPECT_EQ(stored("mirror", f), 0);
    }
    EXPECT_FALSE(ui().icon("mirror").visible());

    // Once a slot is free again the same take goes through.
    useupitem("chain");
    EXPECT_TRUE(takeitem("mirror", [&] { ++pictureRuns; }));
    EXPECT_EQ(slot(3), "mirror");
    EXPECT_EQ(pictureRuns, 1);
    EXPECT_EQ(stored("mirror", ItemFlag::pickup), 1);
}

TEST_F(TakeItem, ItemsWithoutSavedFlagsAreNeverGiven) {
    start();
    for (const char* id : {"greencard", "passcard", "purplecard"}) {
        SCOPED_TRACE(id);
        takeitem(id);
        useupitem(id);
        EXPECT_EQ(bar(), padded({}));
        EXPECT_FALSE(ui().icon(id).visible());
        EXPECT_EQ(*play->readState(std::string(id) + "pickup"), "absent");
    }
}

// The reset is not followed by a refresh, so the bar goes from two items to one by the next
// updateuiposition. The take must still count as new and sound.
TEST_F(TakeItem, TakeAfterANewGameResetUsesSlotOneAndStillSounds) {
    start();
    hold({"scope", "blaster"});
    resetSavedState();
    takeitem("battery");
    updateuiposition();
    EXPECT_EQ(slot(1), "battery");
    EXPECT_EQ(ui().icon("battery").x(), 90);
    EXPECT_EQ(pickupSounds(), 1);
}

TEST_F(TakeItem, TheBarComesBackAfterARestartWithoutASound) {
    // The process id keeps test runs going on at the same time out of each other's directory; the
    // removal clears what an earlier process with the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("talvex-take-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::testing::Options opts;
    opts.storeDir = dir;
    start(opts);
    takeitem("blankdisk");
    takeitem("powercrystal");
    takeitem("scope");
    useupitem("powercrystal");
    // Saved explicitly before the engine goes, as the second start reads its state back from this
    // directory.
    box().save();
    stop();

    start(opts);
    // The powercrystal had slot 2 when it was used up, and the hole survives the restart: the
    // scope is still in slot 3.
    EXPECT_EQ(bar(), padded({"blankdisk", "none", "scope"}));
    EXPECT_EQ(flag("powercrystal", ItemFlag::remove), 1);
    EXPECT_EQ(flag("powercrystal", ItemFlag::pickup), 0);
    EXPECT_EQ(ui().icon("blankdisk").x(), 90);
    EXPECT_EQ(ui().icon("scope").x(), 158);
    EXPECT_TRUE(ui().icon("scope").visible());
    EXPECT_FALSE(ui().icon("powercrystal").visible());
    // Unlike hold, start stops no channel, so a pickup sound begun while the bar was restored
    // would not be silenced by the helper.
    EXPECT_EQ(pickupSounds(), 0);
    stop();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
