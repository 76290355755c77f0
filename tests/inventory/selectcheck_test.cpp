// Selecting items by tapping their icons: one selection at a time, the
// marker over the slot, the caption in the current language and the two
// sounds; and the icons' claim on the touches that begin on them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "inventory/inventory.h"
#include "inventory/items.h"
#include "inventory/selectcheck.h"
#include "inventory/selection.h"
#include "inventory/takeitem.h"
#include "shell/interface.h"
#include "shell/scenecontract.h"
#include "shell/state.h"
#include "shell/talvexgame.h"
#include "tests/shell/gamefixture.h"
#include "shell/translations.h"

namespace game {
namespace {

using Room = gametest::CountingRoom;

class SelectCheck : public ::testing::Test {
protected:
    void SetUp() override {
        eng = std::make_unique<engine::testing::HeadlessEngine>();
        play = std::make_unique<TalvexGame>();
        play->start();
        engine::registerScene("room", [] { return std::make_unique<Room>(1); });
        engine::gotoScene("room");
        eng->wait(500);
        Room::reset();
    }
    void TearDown() override {
        eng.reset();
        play.reset();
    }

    // Holds the item in slot k (0: held in no slot) and shows its icon there.
    void hold(std::string_view id, int k) {
        progress(*itemFlagKey(id, ItemFlag::pickup), 1);
        progress(*itemFlagKey(id, ItemFlag::remove), 1);
        if (k > 0) progressSlot(k, std::string(id));
        updateuiposition();
        checkpickupvisible();
        engine::stopChannel(0);
    }
    void tapSlot(int k) {
        engine::stopChannel(0);
        eng->tap(static_cast<float>(kSlotX[static_cast<std::size_t>(k - 1)]),
                 state().iphonefive ? kSlotYTall : kSlotY);
    }
    static bool playing(const char* file) {
        for (int ch = 1; ch <= engine::kChannelCount; ++ch)
            if (engine::isChannelPlaying(ch) && engine::channelFile(ch) == file) return true;
        return false;
    }
    static bool selectPlayed() { return playing("sounds/itemselect.mp3"); }
    static bool deselectPlayed() { return playing("sounds/itemdeselect.mp3"); }
    // The items whose selected flag is 1.
    static std::vector<std::string> selectedItems() {
        std::vector<std::string> out;
        for (const ItemInfo& item : items())
            if (auto k = itemFlagKey(item.id, ItemFlag::selected); k && value(*k) != 0) out.emplace_back(item.id);
        return out;
    }
    static bool markerShown() { return ui().uiselect.visible(); }
    static bool captionShown() { return ui().selecttextbg.visible() && ui().itemtext.alpha() == 1; }
    static bool captionHidden() { return !ui().selecttextbg.visible() && ui().itemtext.alpha() == 0; }

    std::unique_ptr<engine::testing::HeadlessEngine> eng;
    std::unique_ptr<TalvexGame> play;
};

// Every selectable item, each through its own icon: the first tap selects it
// (and clears the one before), the second deselects it.
TEST_F(SelectCheck, EveryIconTogglesItsOwnItem) {
    std::string before;
    int n = 0;
    for (const ItemInfo& item : items()) {
        if (!item.selectable()) continue;
        SCOPED_TRACE(std::string(item.id));
        const int k = n++ % kSlotCount + 1;
        if (slot(k) != kEmptySlot) {
            useupitem(std::string(slot(k)));
            checkpickupvisible();
        }
        hold(item.id, k);
        if (!before.empty()) setState(*itemFlagKey(before, ItemFlag::selected), 1);  // left over

        tapSlot(k);
        EXPECT_EQ(selectedItems(), std::vector<std::string>{std::string(item.id)});
        EXPECT_TRUE(markerShown());
        EXPECT_EQ(ui().uiselect.x(), kSlotX[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(ui().uiselect.y(), kSlotY);
        EXPECT_TRUE(captionShown());
        EXPECT_EQ(ui().itemtext.text(), tr(item.caption, "en"));
        EXPECT_TRUE(selectPlayed());
        EXPECT_FALSE(deselectPlayed());
        EXPECT_EQ(engine::currentOverlay(), item.id == "starchart" ? "overlaystarchart" : "");

        tapSlot(k);
        EXPECT_TRUE(selectedItems().empty());
        EXPECT_FALSE(markerShown());
        EXPECT_TRUE(captionHidden());
        EXPECT_TRUE(deselectPlayed());
        EXPECT_FALSE(selectPlayed());
        EXPECT_EQ(engine::currentOverlay(), "");
        EXPECT_EQ(value(Key::overlayactive), 0);
        EXPECT_EQ(Room::began + Room::other, 0) << "the icon keeps its touches";
        before = std::string(item.id);
    }
    EXPECT_EQ(n, static_cast<int>(kSelectableItems));
    // The selection stays in state: every selected key of the store still holds 0.
    for (const ItemInfo& item : items()) {
        if (auto k = itemFlagKey(item.id, ItemFlag::selected)) {
            EXPECT_EQ(box().get(keyName(*k)).number(), 0);
        }
    }
}

// The three key cards have no saved keys, but a selected field like every item.
TEST_F(SelectCheck, TheKeyCardsHaveSelectedFieldsThatEverySelectionClears) {
    const char* cards[] = {"greencard", "passcard", "purplecard"};
    auto field = [&](const char* id) { return play->readState(std::string(id) + "selected"); };
    auto raiseAll = [&] {
        for (const char* id : cards) state().unsavedselected[*unsavedItemIndex(id)] = 1;
    };
    for (const char* id : cards) {
        EXPECT_EQ(field(id), "0") << id << ": the room's selectnone gave it its first value";
        EXPECT_EQ(play->readState(std::string(id) + "pickup"), "absent") << id;
    }
    raiseAll();
    selectnone();
    for (const char* id : cards) EXPECT_EQ(field(id), "0") << id;
    hold("battery", 1);
    raiseAll();
    tapSlot(1);
    EXPECT_EQ(value(Key::batteryselected), 1);
    for (const char* id : cards) EXPECT_EQ(field(id), "0") << id << ": the battery's select check clears it";
}

TEST_F(SelectCheck, ItemsWithoutASelectCheckStayUnselected) {
    for (const char* id : {"greencard", "liftkey", "passcard", "purplecard"}) {
        SCOPED_TRACE(id);
        ui().icon(id).setPosition(90, 300);
        ui().icon(id).setVisible(true);
        selectcheck(id);
        eng->tap(90, 300);  // no handler: the touch goes on to the scene
        EXPECT_TRUE(selectedItems().empty());
        EXPECT_FALSE(markerShown());
        ui().icon(id).setVisible(false);
    }
    EXPECT_EQ(Room::began, 4);
}

TEST_F(SelectCheck, AnotherItemTakesOverTheSelectionWithoutTheDeselectSound) {
    hold("battery", 1);
    hold("codedisk", 3);
    tapSlot(1);
    tapSlot(3);
    EXPECT_EQ(selectedItems(), std::vector<std::string>{"codedisk"});
    EXPECT_EQ(ui().uiselect.x(), 158);
    EXPECT_EQ(ui().itemtext.text(), "Code Disk");
    EXPECT_TRUE(selectPlayed());
    EXPECT_FALSE(deselectPlayed());
    tapSlot(1);
    EXPECT_EQ(selectedItems(), std::vector<std::string>{"battery"});
    EXPECT_EQ(ui().uiselect.x(), 90);
}

TEST_F(SelectCheck, AnItemInNoSlotLeavesTheMarkerWhereItWas) {
    // Before any selection the marker waits at slot 1.
    hold("mirror", 0);
    selectcheck("mirror");
    EXPECT_EQ(selectedItems(), std::vector<std::string>{"mirror"});
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(ui().uiselect.x(), 90);
    EXPECT_EQ(ui().uiselect.y(), 300);
    EXPECT_EQ(ui().itemtext.text(), "Mirror");

    hold("chain", 4);
    tapSlot(4);
    selectcheck("mirror");
    EXPECT_EQ(selectedItems(), std::vector<std::string>{"mirror"});
    EXPECT_EQ(ui().uiselect.x(), 192);
}

TEST_F(SelectCheck, TallPhoneMarkerHeight) {
    state().iphonefive = true;
    hold("battery", 10);
    hold("chain", 2);
    tapSlot(10);
    EXPECT_EQ(ui().uiselect.x(), 396);
    EXPECT_EQ(ui().uiselect.y(), 275);
    tapSlot(2);
    EXPECT_EQ(ui().uiselect.x(), 123);
    EXPECT_EQ(ui().uiselect.y(), 275);
}

TEST_F(SelectCheck, AfterItemusedTheNextTapDeselects) {
    hold("battery", 1);
    tapSlot(1);
    itemused();  // as a scene that applied the item without using it up
    EXPECT_FALSE(markerShown());
    tapSlot(1);
    EXPECT_TRUE(deselectPlayed());
    EXPECT_TRUE(selectedItems().empty());
    EXPECT_FALSE(markerShown());
    EXPECT_TRUE(captionHidden());
    tapSlot(1);
    EXPECT_EQ(selectedItems(), std::vector<std::string>{"battery"});
    EXPECT_TRUE(markerShown());
}

TEST_F(SelectCheck, CaptionFollowsTheLanguage) {
    hold("codedisk", 1);
    state().language = "de";
    tapSlot(1);
    EXPECT_EQ(ui().itemtext.text(), tr("Code Disk", "de"));
    tapSlot(1);
    state().language = "ja";
    tapSlot(1);
    EXPECT_EQ(ui().itemtext.text(), tr("Code Disk", "ja"));
    EXPECT_NE(tr("Code Disk", "ja"), tr("Code Disk", "de"));
}

TEST_F(SelectCheck, IconsClaimEveryPhaseAndActDuringASceneChange) {
    hold("battery", 1);
    // Only the beginning of a touch selects; none of its phases reaches the room.
    eng->down(90, 300);
    eng->move(95, 300);
    eng->up(95, 300);
    EXPECT_EQ(selectedItems(), std::vector<std::string>{"battery"});
    eng->move(90, 300);
    eng->up(90, 300);
    EXPECT_EQ(selectedItems(), std::vector<std::string>{"battery"});
    EXPECT_EQ(Room::began + Room::other, 0);

    // Hotspots and chrome refuse during a scene change; icons do not.
    setState(Key::transitioninprogress, 1);
    tapSlot(1);
    EXPECT_TRUE(selectedItems().empty());
    tapSlot(1);
    EXPECT_EQ(selectedItems(), std::vector<std::string>{"battery"});
    // The next scene clears it.
    engine::gotoScene("room");
    EXPECT_TRUE(selectedItems().empty());
    EXPECT_FALSE(markerShown());
}

}  // namespace
}  // namespace game
