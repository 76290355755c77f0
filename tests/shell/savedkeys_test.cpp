// The saved-key catalogue (shell/savedkeys.def) against the game's save file
// of 388 keys.
//
// The catalogue is the union of:
//   * the 364 core keys (354 numeric keys in savedkeys.def plus the
//     ten slot keys "items[1]".."items[10]", which are kept apart), and
//   * the nine extra keys the game reads: the four music-playing flags
//     titlemusicplaying, gamemusicplaying, intromusicplaying, endmusicplaying
//     (defaulted at start-up, skipped by the reset), mapisactive, the language
//     flag languageenglish, and the damaged-suit keys damagedsuitpickup,
//     damagedsuitselected, damagedsuitremove (saved and reset, never loaded).
// That is 364 + 9 = 373 keys. The save counts 388 (316 at 0, 60 at 1), so it
// also counts fifteen keys (10 at 0, 5 at 1) that no scene of this game reads,
// among them language flags other than `languageenglish` that nothing names.
// They are left out.
//   * Beyond the save file, the four dialogue keys that the manufacturing and
//     army endings write (diagendmanu, diagactiveendmanu, diagendarmy,
//     diagactiveendarmy), in the catalogue so that the load and the reset
//     cover them: 373 + 4 = 377.
//   * The three flags of the cave's symbol wall (cavetopsymbol,
//     caveleftsymbol, caverightsymbol), set at each tap of their symbol and
//     reset with a new game: 377 + 3 = 380.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "inventory/items.h"
#include "shell/savedkeys.h"

namespace game {
namespace {

std::vector<const SavedKey*> withFlag(unsigned flag) {
    std::vector<const SavedKey*> out;
    for (const SavedKey& k : savedKeys())
        if (k.has(flag)) out.push_back(&k);
    return out;
}

std::set<std::string> namesOf(const std::vector<const SavedKey*>& keys) {
    std::set<std::string> out;
    for (const SavedKey* k : keys) out.emplace(k->name);
    return out;
}

const SavedKey& byName(std::string_view name) {
    auto key = findKey(name);
    if (!key) throw std::runtime_error("no saved key " + std::string(name));
    return savedKey(*key);
}

// The 53 item ids, in the order start-up gives their flags.
const std::vector<std::string> kItemIdsWithFlags{
    "battery", "corrupteddisk", "knife", "emptyvial", "acidvial", "wire", "scope", "pliers", "wrench",
    "magnet", "cablecutters", "empgrenade", "gasgrenade", "securitykey", "fuelcanfull", "fuelcanempty",
    "tube", "maintenancekey", "grapplinghook", "lighter", "prybar", "powercrystal", "plasmadrill",
    "plasmawelder", "plasmacutter", "bluecard", "chain", "basekey", "oilcan", "watercontainer",
    "container", "mirror", "pole", "starchart", "chromocube", "visor", "flaregun", "yellowcard",
    "blankdisk", "codedisk", "repairgun", "robotarm", "laser", "medkit", "liftkey", "spacesuit",
    "damagedspacesuit", "purgegun", "emp", "scrapmetal", "redcard", "blaster", "hazmat",
};

const std::set<std::string> kAdditions{
    "titlemusicplaying", "gamemusicplaying", "intromusicplaying", "endmusicplaying", "mapisactive",
    "languageenglish",   "damagedsuitpickup", "damagedsuitselected", "damagedsuitremove",
    "diagendmanu",       "diagactiveendmanu", "diagendarmy",         "diagactiveendarmy",
    "cavetopsymbol",     "caveleftsymbol",    "caverightsymbol",
};

TEST(SavedKeys, CatalogueIsTheCoreKeysAndTheNamedAdditions) {
    EXPECT_EQ(kKeyCount, 354u + kAdditions.size());
    EXPECT_EQ(savedKeys().size(), kKeyCount);
    EXPECT_EQ(namesOf(withFlag(kAdded)), kAdditions);
    const std::size_t coreKeys = savedKeys().size() - withFlag(kAdded).size() + kSlotCount;
    EXPECT_EQ(coreKeys, 364u);
}

TEST(SavedKeys, CoreFamiliesHaveTheirCounts) {
    std::map<Family, int> counts;
    for (const SavedKey& k : savedKeys())
        if (!k.has(kAdded)) ++counts[k.family];
    EXPECT_EQ(counts[Family::shell], 8);
    EXPECT_EQ(counts[Family::dialogue], 16);
    EXPECT_EQ(counts[Family::datapad], 6);
    EXPECT_EQ(counts[Family::aft], 30);
    EXPECT_EQ(counts[Family::mid], 14);
    EXPECT_EQ(counts[Family::medidot], 36);
    EXPECT_EQ(counts[Family::fore], 23);
    EXPECT_EQ(counts[Family::surface], 43);
    EXPECT_EQ(counts[Family::base], 19);
    EXPECT_EQ(counts[Family::itemflags], 159);
    EXPECT_EQ(kSlotCount, 10);
}

TEST(SavedKeys, FamiliesStandInStartUpOrder) {
    Family last = Family::shell;
    for (const SavedKey& k : savedKeys()) {
        EXPECT_GE(static_cast<int>(k.family), static_cast<int>(last)) << k.name;
        last = k.family;
    }
    EXPECT_EQ(savedKeys().front().name, "titleintrodone");
    EXPECT_EQ(savedKey(Key::scene).name, "scene");
}

TEST(SavedKeys, CoreNewGameValues) {
    // "298 keys whose new-game value is 0, 54 whose value is 1,
    // missileactivatecolormid at 2, missileactivatecolorright at 3, and the
    // ten slots at "none"."
    std::map<double, int> counts;
    for (const SavedKey& k : savedKeys())
        if (!k.has(kAdded)) ++counts[k.newGame];
    EXPECT_EQ(counts[0], 298);
    EXPECT_EQ(counts[1], 54);
    EXPECT_EQ(counts[2], 1);
    EXPECT_EQ(counts[3], 1);
    EXPECT_EQ(counts.size(), 4u);
    EXPECT_EQ(savedKey(Key::missileactivatecolorleft).newGame, 1);
    EXPECT_EQ(savedKey(Key::missileactivatecolormid).newGame, 2);
    EXPECT_EQ(savedKey(Key::missileactivatecolorright).newGame, 3);
}

TEST(SavedKeys, NewGameValuesOfTheAdditions) {
    // languageenglish and the endings' dialogue keys start at 1; every other
    // extra key starts at 0 (the music flags hold their default 0). All are
    // flags but the endings' two page counters.
    const std::set<std::string> startAtOne{"languageenglish", "diagendmanu", "diagactiveendmanu", "diagendarmy",
                                           "diagactiveendarmy"};
    const std::set<std::string> counters{"diagendmanu", "diagendarmy"};
    for (const SavedKey* k : withFlag(kAdded)) {
        const std::string name(k->name);
        EXPECT_EQ(k->newGame, startAtOne.contains(name) ? 1 : 0) << k->name;
        EXPECT_EQ(k->isFlag(), !counters.contains(name)) << k->name;
    }
    for (const char* name : {"diagendmanu", "diagactiveendmanu", "diagendarmy", "diagactiveendarmy"}) {
        EXPECT_EQ(byName(name).family, Family::dialogue) << name;
        EXPECT_TRUE(byName(name).writtenByReset()) << name;
        EXPECT_TRUE(byName(name).loadedIntoState()) << name;
    }
}

TEST(SavedKeys, ShellAndFrontEnd) {
    EXPECT_EQ(savedKey(Key::musicon).newGame, 1);
    EXPECT_EQ(savedKey(Key::soundon).newGame, 1);
    EXPECT_EQ(savedKey(Key::scene).newGame, 0);
    EXPECT_EQ(savedKey(Key::scene).min, 0);
    EXPECT_EQ(savedKey(Key::scene).max, 122);
    EXPECT_EQ(savedKey(Key::podlaunched).newGame, 0);
    EXPECT_TRUE(savedKey(Key::titleintrodone).has(kFixed));
    EXPECT_TRUE(savedKey(Key::diagactive).has(kFixed));
}

TEST(SavedKeys, DialogueStepsAndFlags) {
    struct Row { std::string x; double step, lo, hi, active; };
    const std::vector<Row> rows{
        {"shuttle", 1, 1, 3, 1}, {"crewman", 0, 0, 11, 0}, {"screen", 1, 1, 10, 1}, {"landed", 1, 1, 4, 1},
        {"byos", 0, 0, 17, 0},   {"end", 1, 1, 15, 1},     {"endbase", 1, 1, 3, 1}, {"magnus", 1, 1, 7, 1},
        {"endmanu", 1, 1, 3, 1}, {"endarmy", 1, 1, 3, 1},
    };
    for (const Row& r : rows) {
        const SavedKey& step = byName("diag" + r.x);
        EXPECT_EQ(step.newGame, r.step) << r.x;
        EXPECT_EQ(step.min, r.lo) << r.x;
        EXPECT_EQ(step.max, r.hi) << r.x;
        const SavedKey& active = byName("diagactive" + r.x);
        EXPECT_EQ(active.newGame, r.active) << r.x;
        EXPECT_TRUE(active.isFlag()) << r.x;
    }
    EXPECT_TRUE(savedKey(Key::diagactiveend).has(kFixed));
}

TEST(SavedKeys, MedicalNodeStartingPattern) {
    const int pattern[9][4] = {
        {1, 1, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 0},
        {1, 0, 0, 0}, {1, 0, 1, 1}, {0, 1, 1, 0}, {0, 1, 1, 0},
    };
    const char* sides[4] = {"left", "top", "right", "bot"};
    const std::size_t first = static_cast<std::size_t>(Key::medidot1left);
    for (int n = 0; n < 9; ++n) {
        for (int s = 0; s < 4; ++s) {
            const std::string name = "medidot" + std::to_string(n + 1) + sides[s];
            const SavedKey& key = savedKeys()[first + n * 4 + s];  // node order, then left, top, right, bot
            EXPECT_EQ(key.name, name);
            EXPECT_EQ(key.newGame, pattern[n][s]) << name;
            EXPECT_TRUE(key.isFlag()) << name;
            EXPECT_TRUE(key.has(kStateOnly)) << name;
            EXPECT_EQ(key.family, Family::medidot) << name;
        }
    }
}

TEST(SavedKeys, ItemFlagsComeInTriplesInStartUpOrder) {
    std::vector<std::string> ids;
    for (const SavedKey& k : savedKeys()) {
        if (k.family != Family::itemflags || k.has(kAdded)) continue;
        EXPECT_TRUE(k.isFlag()) << k.name;
        EXPECT_EQ(k.newGame, 0) << k.name;
        if (k.name.ends_with("pickup")) ids.emplace_back(k.name.substr(0, k.name.size() - 6));
    }
    EXPECT_EQ(ids, kItemIdsWithFlags);
    for (const std::string& id : kItemIdsWithFlags) {
        const auto pickup = static_cast<std::size_t>(*findKey(id + "pickup"));
        EXPECT_EQ(savedKeys()[pickup + 1].name, id + "selected");
        EXPECT_EQ(savedKeys()[pickup + 2].name, id + "remove");
        EXPECT_TRUE(savedKeys()[pickup + 1].has(kStateOnly)) << id;
        EXPECT_FALSE(savedKeys()[pickup].has(kStateOnly)) << id;
        EXPECT_FALSE(savedKeys()[pickup + 2].has(kStateOnly)) << id;
    }
}

TEST(SavedKeys, KeysChangedInStateOnly) {
    // The keys changed in `state` only during play.
    std::set<std::string> expected{"transitioninprogress", "overlayactive", "hangardooropen",
                                   "shuttlecabinetleftopen", "pipeoneactivated", "pipetwoactivated",
                                   "pipethreeactivated", "pipefouractivated", "pipetwoempty", "pipethreeempty",
                                   "pipefourempty", "pipeblinkactive", "pipeselectorcycle"};
    for (int n = 1; n <= 9; ++n)
        for (const char* s : {"left", "top", "right", "bot"}) expected.insert("medidot" + std::to_string(n) + s);
    for (const std::string& id : kItemIdsWithFlags) expected.insert(id + "selected");
    EXPECT_EQ(expected.size(), 102u);
    EXPECT_EQ(namesOf(withFlag(kStateOnly)), expected);
    EXPECT_FALSE(savedKey(Key::pipeonefillpos).has(kStateOnly));  // its rises are saved
}

TEST(SavedKeys, ResetLoadAndStartUpExceptions) {
    EXPECT_EQ(namesOf(withFlag(kNoReset)),
              (std::set<std::string>{"titlemusicplaying", "gamemusicplaying", "intromusicplaying", "endmusicplaying"}));
    EXPECT_EQ(namesOf(withFlag(kNotLoaded)),
              (std::set<std::string>{"damagedsuitpickup", "damagedsuitselected", "damagedsuitremove"}));
    EXPECT_EQ(namesOf(withFlag(kZeroAtStart)), (std::set<std::string>{"mapisactive"}));
    // Counted with the ten slots: written by the reset
    // 364 + 9 - 4 (of 388: 384), loaded at start-up 364 + 9 - 3 (of 388: 385),
    // each with the endings' four dialogue keys and the symbol wall's three besides.
    const auto written = std::count_if(savedKeys().begin(), savedKeys().end(),
                                       [](const SavedKey& k) { return k.writtenByReset(); });
    const auto loaded = std::count_if(savedKeys().begin(), savedKeys().end(),
                                      [](const SavedKey& k) { return k.loadedIntoState(); });
    EXPECT_EQ(written + kSlotCount, 364 + 9 - 4 + 4 + 3);
    EXPECT_EQ(loaded + kSlotCount, 364 + 9 - 3 + 4 + 3);
}

TEST(SavedKeys, KeysNeverChangedInPlay) {
    std::set<std::string> expected{"titleintrodone", "diagactive", "diagactiveend", "chromocubeplacedincore",
                                   "starmatrixactivated", "titlemusicplaying", "gamemusicplaying",
                                   "intromusicplaying", "endmusicplaying", "languageenglish",
                                   "damagedsuitpickup", "damagedsuitselected", "damagedsuitremove"};
    // The pickup and remove flags of the items that have saved flags but that
    // no scene gives.
    for (const char* id : {"empgrenade", "bluecard", "liftkey"}) {
        expected.insert(std::string(id) + "pickup");
        expected.insert(std::string(id) + "remove");
    }
    EXPECT_EQ(namesOf(withFlag(kFixed)), expected);
    for (const SavedKey* k : withFlag(kFixed)) EXPECT_FALSE(k->has(kStateOnly)) << k->name;
}

TEST(SavedKeys, NamesAreUniqueLowercaseAndRoundTrip) {
    std::set<std::string_view> seen;
    for (const SavedKey& k : savedKeys()) {
        EXPECT_TRUE(seen.insert(k.name).second) << "duplicate " << k.name;
        EXPECT_FALSE(k.name.empty());
        EXPECT_TRUE(std::all_of(k.name.begin(), k.name.end(),
                                [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }))
            << k.name;
        const auto found = findKey(k.name);
        ASSERT_TRUE(found.has_value()) << k.name;
        EXPECT_EQ(*found, k.key);
        EXPECT_EQ(&savedKey(*found), &k);
        EXPECT_EQ(keyName(k.key), k.name);
    }
    EXPECT_EQ(findKey("hangarcrateopen"), Key::hangarcrateopen);
    EXPECT_FALSE(findKey("HangarCrateOpen").has_value());
    EXPECT_FALSE(findKey("hangarcrateope").has_value());
    EXPECT_FALSE(findKey("").has_value());
    EXPECT_FALSE(findKey("items[1]").has_value());
    EXPECT_EQ(findKey("diagendarmy"), Key::diagendarmy);  // an addition: written by its scene, in the catalogue
    EXPECT_FALSE(findKey("vialpickup").has_value());
}

TEST(SavedKeys, NewGameValuesLieInTheirRanges) {
    for (const SavedKey& k : savedKeys()) {
        EXPECT_TRUE(acceptsLoaded(k, k.newGame)) << k.name;
        EXPECT_LE(k.min, k.max) << k.name;
    }
}

TEST(SavedKeys, LoadedValuesAreCheckedAgainstTheRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { Key key; double value; bool accepted; };
    const std::vector<Case> cases{
        {Key::hangarcrateopen, 0, true},     {Key::hangarcrateopen, 1, true},
        {Key::hangarcrateopen, 2, false},    {Key::hangarcrateopen, -1, false},
        {Key::hangarcrateopen, 0.5, false},  {Key::hangarcrateopen, nan, false},
        {Key::hangarcrateopen, inf, false},  {Key::musicon, 1, true},
        {Key::musicon, 1e-9, false},         {Key::scene, 0, true},
        {Key::scene, 122, true},             {Key::scene, 123, false},
        {Key::scene, -1, false},             {Key::scene, 61.5, false},
        {Key::scene, -inf, false},           {Key::diagcrewman, 0, true},
        {Key::diagcrewman, 11, true},        {Key::diagcrewman, 12, false},
        {Key::diagshuttle, 0, false},        {Key::diagshuttle, 3, true},
        {Key::diagbyos, 17, true},           {Key::diagbyos, 18, false},
        {Key::diagend, 15, true},            {Key::diagend, 16, false},
        {Key::diagscreen, 10, true},         {Key::diagmagnus, 8, false},
        {Key::engrotaterposition, 0, false}, {Key::engrotaterposition, 4, true},
        {Key::engbarlevel, 5, false},        {Key::armorysafeleftcolor, 0, true},
        {Key::armorysafeleftcolor, 3, true}, {Key::armorysafeleftcolor, 4, false},
        {Key::missileactivatecolormid, 0, false}, {Key::missileactivatecolorright, 3, true},
        {Key::ringtopleft, 3, true},         {Key::cubebotright, 4, false},
        {Key::pipeselectorcycle, 0, true},   {Key::pipeselectorcycle, 5, false},
        {Key::pipeonefillpos, 8, true},      {Key::pipeonefillpos, 9, false},
        {Key::robotarmposnumber, 4, false},  {Key::robotarmposnumber, 0, false},
        {Key::housefloorcolornumber, 6, true}, {Key::housefloorcolornumber, 7, false},
        {Key::bunkerwheelpos, 4, true},      {Key::bunkerwheelpos, 5, false},
        {Key::armoryrotatecycle, 0, false},  {Key::armoryrotatefive, 4, true},
        {Key::medidot5left, 2, false},       {Key::mapisactive, 1, true},
        {Key::languageenglish, 2, false},    {Key::damagedsuitremove, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acceptsLoaded(savedKey(c.key), c.value), c.accepted)
            << savedKey(c.key).name << " = " << c.value;
}

TEST(SavedKeys, SlotKeys) {
    ASSERT_EQ(slotKeys().size(), 10u);
    for (int k = 1; k <= kSlotCount; ++k) {
        EXPECT_EQ(slotKey(k), "items[" + std::to_string(k) + "]");
        EXPECT_EQ(slotKeys()[k - 1], slotKey(k));
        EXPECT_EQ(slotOfKey(slotKey(k)), k);
    }
    EXPECT_EQ(slotKey(10), "items[10]");
    EXPECT_FALSE(slotOfKey("items[0]").has_value());
    EXPECT_FALSE(slotOfKey("items[11]").has_value());
    EXPECT_FALSE(slotOfKey("items1").has_value());
    EXPECT_EQ(kEmptySlot, "none");
}

TEST(SavedKeys, SlotValues) {
    EXPECT_TRUE(isSlotValue("none"));
    int accepted = 0;
    for (const ItemInfo& item : items()) accepted += isSlotValue(item.id);
    EXPECT_EQ(accepted, 56);
    for (const char* bad : {"", "None", "NONE", "Battery", "battery ", "damagedsuit", "vial", "mediconfig",
                            "items[1]", "0", "greencards"})
        EXPECT_FALSE(isSlotValue(bad)) << bad;
    EXPECT_TRUE(isSlotValue("greencard"));  // no saved flags, but still an item id
    EXPECT_TRUE(isSlotValue("purgegun"));
}

}  // namespace
}  // namespace game
