/*
 * Turns the X-macro list into one constant table and answers lookups on it: by Key through a plain
 * index, by store name through a sorted set of pointers. Compile-time checks keep the row order
 * and the ranges right, so the lookups need no checks of their own. The slot keys live in a
 * separate array, and two predicates decide whether loaded numbers and slot texts are acceptable.
 */
#include "shell/savedkeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "inventory/items.h"

namespace game {
namespace {

// One name in the list yields both the store text and the Key enumerator, so the two cannot drift
// apart. The flags come before the family here, following the field order of SavedKey and not the
// macro's argument order.
constexpr std::array<SavedKey, kKeyCount> kTable{{
#define SAVED_KEY(name, newGame, min, max, family, flags) \
    {#name, newGame, min, max, flags, Family::family, Key::name},
#include "savedkeys.def"
}};

// Every row sits at the index of its Key, so savedKey() is an array index.
constexpr bool tableIsIndexed() {
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (static_cast<std::size_t>(kTable[i].key) != i) return false;
    return true;
}
static_assert(tableIsIndexed());

// Written as a negated conjunction, so a NaN in a row also fails the check and stops the build.
constexpr bool rangesHoldNewGame() {
    for (const SavedKey& k : kTable)
        if (!(k.min <= k.newGame && k.newGame <= k.max)) return false;
    return true;
}
static_assert(rangesHoldNewGame(), "a new-game value outside its own range");

constexpr std::array<std::string_view, kSlotCount> kSlotKeys{
    "items[1]", "items[2]", "items[3]", "items[4]", "items[5]",
    "items[6]", "items[7]", "items[8]", "items[9]", "items[10]",
};

}  // namespace

std::span<const SavedKey> savedKeys() { return kTable; }

const SavedKey& savedKey(Key key) { return kTable[static_cast<std::size_t>(key)]; }

std::optional<Key> findKey(std::string_view name) {
    // Sorted once by name; a lookup is then a binary search.
    static const std::array<const SavedKey*, kKeyCount> byName = [] {
        // The pointers lead into kTable, which has static storage, so they stay valid for the
        // whole run.
        std::array<const SavedKey*, kKeyCount> sorted{};
        for (std::size_t i = 0; i < kTable.size(); ++i) sorted[i] = &kTable[i];
        std::sort(sorted.begin(), sorted.end(),
                  [](const SavedKey* a, const SavedKey* b) { return a->name < b->name; });
        return sorted;
    }();
    auto it = std::lower_bound(byName.begin(), byName.end(), name,
                               [](const SavedKey* k, std::string_view n) { return k->name < n; });
    // lower_bound gives the first name not less than the one sought, which may be a different key,
    // hence the equality test after the end test.
    if (it == byName.end() || (*it)->name != name) return std::nullopt;
    return (*it)->key;
}

std::span<const std::string_view> slotKeys() { return kSlotKeys; }

std::string slotKey(int k) { return "items[" + std::to_string(k) + "]"; }

// Slots count from 1 and the array from 0: "items[3]" is found at index 2 and gives 3.
std::optional<int> slotOfKey(std::string_view name) {
    for (int k = 1; k <= kSlotCount; ++k)
        if (kSlotKeys[k - 1] == name) return k;
    return std::nullopt;
}

// For a flag with range 0 to 1, 0.5 fails because it truncates to 0, and 2 fails the range.
// Infinity needs the first test, since truncation leaves it unchanged.
bool acceptsLoaded(const SavedKey& key, double value) {
    if (!std::isfinite(value)) return false;
    if (std::trunc(value) != value) return false;
    return key.min <= value && value <= key.max;
}

bool isSlotValue(std::string_view value) {
    return value == kEmptySlot || findItem(value) != nullptr;
}

}  // namespace game
