// The item catalogue (shell/items.h) against the game's items, icons, saved
// flags, icon handlers, captions and use-up steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "inventory/items.h"
#include "shell/savedkeys.h"
#include "shell/translations.h"

namespace game {
namespace {

// The catalogue order, which is the icons'
// creation and stacking order.
const std::vector<std::string> kCatalogueOrder{
    "battery", "knife", "scope", "pliers", "wrench", "magnet", "cablecutters", "empgrenade", "gasgrenade",
    "securitykey", "fuelcanfull", "fuelcanempty", "tube", "maintenancekey", "grapplinghook", "lighter",
    "wire", "blankdisk", "corrupteddisk", "bluecard", "chain", "basekey", "watercontainer", "container",
    "mirror", "pole", "starchart", "chromocube", "visor", "flaregun", "emp", "emptyvial", "acidvial",
    "greencard", "hazmat", "codedisk", "medkit", "liftkey", "scrapmetal", "prybar", "passcard",
    "plasmadrill", "plasmawelder", "plasmacutter", "powercrystal", "oilcan", "purgegun", "purplecard",
    "blaster", "redcard", "repairgun", "robotarm", "laser", "spacesuit", "damagedspacesuit", "yellowcard",
};

// The 53 items with saved flags, in the order start-up gives their keys.
const std::vector<std::string> kSavedFlagOrder{
    "battery", "corrupteddisk", "knife", "emptyvial", "acidvial", "wire", "scope", "pliers", "wrench",
    "magnet", "cablecutters", "empgrenade", "gasgrenade", "securitykey", "fuelcanfull", "fuelcanempty",
    "tube", "maintenancekey", "grapplinghook", "lighter", "prybar", "powercrystal", "plasmadrill",
    "plasmawelder", "plasmacutter", "bluecard", "chain", "basekey", "oilcan", "watercontainer",
    "container", "mirror", "pole", "starchart", "chromocube", "visor", "flaregun", "yellowcard",
    "blankdisk", "codedisk", "repairgun", "robotarm", "laser", "medkit", "liftkey", "spacesuit",
    "damagedspacesuit", "purgegun", "emp", "scrapmetal", "redcard", "blaster", "hazmat",
};

// The 52 wired icons, in catalogue order.
const std::vector<std::string> kSelectable{
    "battery", "knife", "scope", "pliers", "wrench", "magnet", "cablecutters", "empgrenade", "gasgrenade",
    "securitykey", "fuelcanfull", "fuelcanempty", "tube", "maintenancekey", "grapplinghook", "lighter",
    "wire", "blankdisk", "corrupteddisk", "bluecard", "chain", "basekey", "watercontainer", "container",
    "mirror", "pole", "starchart", "chromocube", "visor", "flaregun", "emp", "emptyvial", "acidvial",
    "hazmat", "codedisk", "medkit", "scrapmetal", "prybar", "plasmadrill", "plasmawelder", "plasmacutter",
    "powercrystal", "oilcan", "purgegun", "blaster", "redcard", "repairgun", "robotarm", "laser",
    "spacesuit", "damagedspacesuit", "yellowcard",
};

// Walks the catalogue once, collecting ids for the order check and testing lookup on the way. The
// order is part of the contract: moving an entry changes how the icons are created and stacked.
TEST(Items, CatalogueOrderAndUniqueIds) {
    std::vector<std::string> ids;
    std::set<std::string> unique;
    for (const ItemInfo& item : items()) {
        ids.emplace_back(item.id);
        // The second member of insert's result is false when the id was already there, so a
        // duplicate is reported by name.
        EXPECT_TRUE(unique.insert(std::string(item.id)).second) << "duplicate " << item.id;
        // Compares addresses: lookup has to return the catalogue's own entry, not a copy, and
        // callers may rely on that identity.
        EXPECT_EQ(findItem(item.id), &item);
    }
    EXPECT_EQ(items().size(), kItemCount);
    EXPECT_EQ(ids, kCatalogueOrder);
    // "none" is what an empty inventory slot holds, so it must not resolve to an item. The
    // following lookups show that ids match by exact case and that an empty or shortened id gives
    // null.
    EXPECT_EQ(findItem("none"), nullptr);
    EXPECT_EQ(findItem("Battery"), nullptr);
    EXPECT_EQ(findItem(""), nullptr);
    EXPECT_EQ(findItem("damagedsuit"), nullptr);
}

// Compares two independent declarations, the saved keys and the catalogue's savedFlags, so that a
// change to one without the other fails here.
TEST(Items, SavedFlagsAreExactlyTheFiftyThreeCoreItems) {
    // The ids with saved flags, as the saved-key catalogue declares them, in its order.
    std::vector<std::string> fromKeys;
    // Each item is taken once, by its pickup key; keys marked kAdded are left out. Cutting the six
    // letters of "pickup" turns batterypickup into battery.
    for (const SavedKey& k : savedKeys())
        if (k.family == Family::itemflags && !k.has(kAdded) && k.name.ends_with("pickup"))
            fromKeys.emplace_back(k.name.substr(0, k.name.size() - 6));
    EXPECT_EQ(fromKeys, kSavedFlagOrder);

    std::set<std::string> fromItems;
    for (const ItemInfo& item : items())
        if (item.savedFlags) fromItems.emplace(item.id);
    // Compared as sets because the two orders differ: corrupteddisk is second among the saved
    // flags but nineteenth in the catalogue.
    EXPECT_EQ(fromItems, std::set<std::string>(kSavedFlagOrder.begin(), kSavedFlagOrder.end()));
    EXPECT_EQ(fromItems.size(), kItemsWithSavedFlags);

    for (const ItemInfo& item : items()) {
        // An item has its three flags together or not at all. For one without them, itemFlagKey
        // returns an empty optional and not some default key.
        for (ItemFlag f : {ItemFlag::pickup, ItemFlag::selected, ItemFlag::remove})
            EXPECT_EQ(itemFlagKey(item.id, f).has_value(), item.savedFlags) << item.id;
    }
    EXPECT_EQ(itemFlagKey("codedisk", ItemFlag::selected), Key::codediskselected);
    EXPECT_EQ(itemFlagKey("battery", ItemFlag::pickup), Key::batterypickup);
    EXPECT_EQ(itemFlagKey("hazmat", ItemFlag::remove), Key::hazmatremove);
    EXPECT_FALSE(itemFlagKey("greencard", ItemFlag::pickup).has_value());
    EXPECT_FALSE(itemFlagKey("none", ItemFlag::pickup).has_value());
}

// Of the 56 items, four have no handler, which leaves 52. Three of these four lack saved flags as
// well; the lift key is the exception.
TEST(Items, SelectableItemsHaveAHandlerAndACaption) {
    std::vector<std::string> selectable;
    for (const ItemInfo& item : items()) {
        if (item.selectable()) selectable.emplace_back(item.id);
        // Holds in both directions: a selectable item without a caption fails, and so does a
        // caption on an item that cannot be selected.
        EXPECT_EQ(item.selectable(), !item.caption.empty()) << item.id;
        // The star chart is the one item with its own handler, and no other item may take it.
        EXPECT_EQ(item.handler == IconHandler::starChart, item.id == "starchart") << item.id;
    }
    EXPECT_EQ(selectable, kSelectable);
    EXPECT_EQ(selectable.size(), kSelectableItems);
    for (const char* id : {"greencard", "liftkey", "passcard", "purplecard"})
        EXPECT_EQ(findItem(id)->handler, IconHandler::none) << id;
    EXPECT_FALSE(findItem("liftkey")->selectable());
    // Having saved flags does not make an item selectable: the lift key accounts for the gap
    // between 53 flagged and 52 selectable items.
    EXPECT_TRUE(findItem("liftkey")->savedFlags);
}

// Covers captions that cannot be derived from the id, such as "Key Code" for basekey and
// "Explosive Mine" for emp. They also serve as translation keys, so rewording one means changing
// the table too.
TEST(Items, Captions) {
    EXPECT_EQ(findItem("codedisk")->caption.text(), "Code Disk");
    EXPECT_EQ(findItem("basekey")->caption.text(), "Key Code");
    EXPECT_EQ(findItem("emp")->caption.text(), "Explosive Mine");
    EXPECT_EQ(findItem("scope")->caption.text(), "Rifle Scope");
    EXPECT_EQ(findItem("visor")->caption.text(), "Infrared Visor");
    EXPECT_EQ(findItem("fuelcanfull")->caption.text(), "Filled Fuel Can");
    // Holds views into the catalogue's text, without copying; this works because the catalogue
    // outlives the test.
    std::set<std::string_view> unique;
    for (const ItemInfo& item : items())
        if (item.selectable()) {
            EXPECT_TRUE(unique.insert(item.caption.text()).second) << item.caption.text();
        }
}

TEST(Items, EveryCaptionKeyIsTranslatedInAllFiveLanguages) {
    const Translations& table = Translations::instance();
    for (const ItemInfo& item : items()) {
        if (!item.selectable()) continue;
        // An assertion, so a key missing from the table ends the test at once; a missing language
        // below is only recorded and the loop goes on.
        ASSERT_TRUE(table.has(item.caption.text())) << item.id << ": \"" << item.caption.text() << "\"";
        for (std::string_view language : Translations::kLanguages)
            EXPECT_TRUE(table.has(item.caption.text(), language)) << item.caption.text() << " / " << language;
    }
    // The battery's caption is also the initial text of `itemtext`.
    EXPECT_EQ(tr("Battery", "en"), "Battery");
}

TEST(Items, IconFiles) {
    for (const ItemInfo& item : items()) {
        // The icon path follows from the id except for purgegun, whose file name has an extra l at
        // the end.
        const std::string expected =
            item.id == "purgegun" ? "images/ui_purgegunl.png" : "images/ui_" + std::string(item.id) + ".png";
        EXPECT_EQ(item.icon, expected) << item.id;
    }
    EXPECT_EQ(kIconWidth, 34);
    EXPECT_EQ(kIconHeight, 36);
}

TEST(Items, SlotPoints) {
    // The gaps are not even: 33 from 90 to 123, then 35, then 34. A constant step of 34 would put
    // the second slot at 124, so the points are kept as a table.
    EXPECT_EQ(kSlotX, (std::array<int, 10>{90, 123, 158, 192, 226, 260, 294, 328, 362, 396}));
    EXPECT_EQ(kSlotY, 300);
    // 25 higher than the normal row, for the tall phone; the x values have no tall counterpart
    // here.
    EXPECT_EQ(kSlotYTall, 275);
}

// Each item has room for two scene references, and an unused place is an empty one. This keeps
// only the filled ones, in order, so that size() gives the number of real references.
std::vector<SceneRef> used(const std::array<SceneRef, 2>& refs) {
    std::vector<SceneRef> out;
    for (const SceneRef& r : refs)
        if (!r.empty()) out.push_back(r);
    return out;
}

TEST(Items, GivingAndUsingUpMatchTheSummary) {
    // The item summary: 50 items given by 41 location
    // scenes with 51 takes; 45 items used up by 36 location scenes.
    int given = 0, takes = 0, usedUpInScene = 0;
    std::set<std::string_view> givers, users;
    // Remembers the first id seen for each scene name across the whole catalogue.
    std::map<std::string_view, int> sceneIds;
    std::set<std::string> neverGiven;
    for (const ItemInfo& item : items()) {
        const auto g = used(item.givenBy);
        if (!g.empty()) ++given; else neverGiven.emplace(item.id);
        takes += static_cast<int>(g.size());
        bool inScene = false;
        for (const SceneRef& r : g) givers.insert(r.scene);
        for (const SceneRef& r : used(item.usedUpBy)) {
            // The pod launch is not a location scene, so it counts neither as a user nor towards
            // the items used up. An item dropped only there stays out of the 45.
            if (r.scene == "scenepodlaunch") continue;
            inScene = true;
            users.insert(r.scene);
        }
        // Adds 0 or 1 per item, so an item used up in two scenes still counts once.
        usedUpInScene += inScene;
        // Goes through pointers to the three arrays, so one loop checks their references without
        // copying them.
        for (const auto* refs : {&item.givenBy, &item.usedUpBy, &item.appliedLeftHeld}) {
            for (const SceneRef& r : used(*refs)) {
                if (r.scene == "scenepodlaunch") {
                    // The pod launch carries id 0, outside the range 1 to 122 that location scenes
                    // must keep to.
                    EXPECT_EQ(r.id, 0);
                    continue;
                }
                EXPECT_GE(r.id, 1) << r.scene;
                EXPECT_LE(r.id, 122) << r.scene;
                // emplace leaves an existing entry alone, so the first id stays and a later
                // reference with another id fails the comparison.
                auto [it, fresh] = sceneIds.emplace(r.scene, r.id);
                EXPECT_EQ(it->second, r.id) << r.scene << " has two ids";
            }
        }
    }
    EXPECT_EQ(given, 50);
    // One more than the items given, because the tube can be taken in two scenes: 49 + 2 = 51.
    EXPECT_EQ(takes, 51);
    EXPECT_EQ(givers.size(), 41u);
    EXPECT_EQ(usedUpInScene, 45);
    EXPECT_EQ(users.size(), 36u);
    // These six and the 50 given make up the 56 of the catalogue. Bluecard, empgrenade and liftkey
    // are among them although they have saved flags.
    EXPECT_EQ(neverGiven,
              (std::set<std::string>{"bluecard", "empgrenade", "liftkey", "greencard", "passcard", "purplecard"}));
    EXPECT_EQ(used(findItem("tube")->givenBy).size(), 2u);
}

TEST(Items, PodLaunchWornAndLeftHeld) {
    std::set<std::string> pod, worn, leftHeld;
    for (const ItemInfo& item : items()) {
        if (item.droppedByPodLaunch) pod.emplace(item.id);
        if (item.wear == Wear::worn) worn.emplace(item.id);
        if (!used(item.appliedLeftHeld).empty()) leftHeld.emplace(item.id);
        bool podInUsedUp = false;
        for (const SceneRef& r : used(item.usedUpBy)) podInUsedUp |= r.scene == "scenepodlaunch";
        // The launch is recorded twice for an item, as a flag and as a used-up reference. Both
        // must agree, so adding an item to the launch means setting both.
        EXPECT_EQ(podInUsedUp, item.droppedByPodLaunch) << item.id;
    }
    EXPECT_EQ(pod, (std::set<std::string>{"visor", "hazmat", "spacesuit", "starchart", "scope"}));
    // Both worn items are also among those dropped at the pod launch.
    EXPECT_EQ(worn, (std::set<std::string>{"hazmat", "spacesuit"}));
    EXPECT_EQ(leftHeld, (std::set<std::string>{"visor", "lighter", "wrench", "purgegun"}));
    const auto visor = used(findItem("visor")->appliedLeftHeld);
    ASSERT_EQ(visor.size(), 2u);
    // Compared by position, so the order of an item's references matters as well as their content.
    EXPECT_EQ(visor[0].scene, "hallb");
    EXPECT_EQ(visor[0].id, 12);
    EXPECT_EQ(visor[1].scene, "servicewindow");
    EXPECT_EQ(visor[1].id, 37);
    EXPECT_EQ(findItem("battery")->givenBy[0].scene, "hangarcrate");
    EXPECT_EQ(findItem("battery")->givenBy[0].id, 2);
    // One scene can both give and use up: the hangar crate takes the code disk and yields the
    // battery.
    EXPECT_EQ(findItem("codedisk")->usedUpBy[0].scene, "hangarcrate");
}

}  // namespace
}  // namespace game
