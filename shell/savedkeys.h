#pragma once
// The saved-key catalogue (the core keys plus the extra keys of the 388-key
// save file): every numeric key of the store "settings" with its new-game
// value, its range and what the shell does with it, plus the ten slot keys
// "items[1]" .. "items[10]". Pure data; no engine calls.
//
// The list itself is shell/savedkeys.def, an X-macro list declared once. Code
// that needs one thing per key (the fields of `state`, the load, the reset, the
// driver's `expect state`) either walks savedKeys() or expands the .def:
//
//   struct Saved {
//   #define SAVED_KEY(name, newGame, min, max, family, flags) double name = newGame;
//   #include "shell/savedkeys.def"
//   };
//
// A key is named in code as Key::hangarcrateopen, so a misspelt key does not
// build; the store name of a Key is savedKey(k).name.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game {

// The key families, in start-up order. The ten slot keys are their
// own family and sit between `base` and `itemflags`; they are not Keys.
enum class Family : std::uint8_t {
    shell,      // shell and front end, 8 (+ 6 additions)
    dialogue,   // diag<x> and diagactive<x>, 16 (+ the two of each late ending)
    datapad,    // <x>datapad, 6
    aft,        // ship aft section (subsystem 5), 30
    mid,        // ship midsection (subsystem 7), 14
    medidot,    // medical node links medidot<n><side>, 36
    fore,       // ship fore section (subsystem 8), 23
    surface,    // planet surface (subsystem 9), 43
    base,       // planet base (subsystem 10), 19
    itemflags,  // <id>pickup, <id>selected, <id>remove, 159 (+ 3 damaged-suit additions)
};

// Bits of SavedKey::flags (see savedkeys.def for their full meaning).
inline constexpr unsigned kStateOnly = 1u << 0;    // changed in `state` only; the store keeps the new-game value
inline constexpr unsigned kNoReset = 1u << 1;      // newgamereset skips it (the four music-playing flags)
inline constexpr unsigned kNotLoaded = 1u << 2;    // defaulted, saved, reset, but no `state` field (damaged suit)
inline constexpr unsigned kZeroAtStart = 1u << 3;  // start-up sets it to 0 after the load (`mapisactive`)
inline constexpr unsigned kFixed = 1u << 4;        // never changed in play
inline constexpr unsigned kAdded = 1u << 5;        // an extra key of the 388-key save, beyond the core keys

enum class Key : std::uint16_t {
#define SAVED_KEY(name, newGame, min, max, family, flags) name,
#include "savedkeys.def"
};

inline constexpr std::size_t kKeyCount = 0
#define SAVED_KEY(name, newGame, min, max, family, flags) +1
#include "savedkeys.def"
    ;

struct SavedKey {
    std::string_view name;  // the store key and the `state` field
    double newGame;         // the value of a new game
    double min, max;        // the whole numbers a stored value may take
    unsigned flags;         // kStateOnly | kNoReset | ...
    Family family;
    Key key;

    constexpr bool has(unsigned flag) const { return (flags & flag) != 0; }
    constexpr bool isFlag() const { return min == 0 && max == 1; }
    constexpr bool loadedIntoState() const { return !has(kNotLoaded); }  // start-up's load and the reset's reload
    constexpr bool writtenByReset() const { return !has(kNoReset); }     // newgamereset's write
};

// Every numeric saved key, in start-up order (index == static_cast<size_t>(Key)).
std::span<const SavedKey> savedKeys();
const SavedKey& savedKey(Key key);
inline std::string_view keyName(Key key) { return savedKey(key).name; }

// The key of that store name; nullopt for an unknown name and for slot keys.
std::optional<Key> findKey(std::string_view name);

// Slot keys: the literal texts "items[1]" .. "items[10]" (the brackets belong
// to the key). New-game value "none".
inline constexpr int kSlotCount = 10;
inline constexpr std::string_view kEmptySlot = "none";
std::span<const std::string_view> slotKeys();  // the ten slot keys, slot 1 first
std::string slotKey(int k);                     // "items[" k "]"
// The slot number of a slot key ("items[3]" -> 3); nullopt for anything else.
std::optional<int> slotOfKey(std::string_view name);

// Loaded values are checked, since a store file is outside input:
// a whole number within [min, max] (so a flag takes only 0 or 1); NaN and
// infinities never pass. A value that fails takes the key's new-game value.
bool acceptsLoaded(const SavedKey& key, double value);
// A slot holds one of the 56 item ids of the catalogue (shell/items.h) or "none".
bool isSlotValue(std::string_view value);

}  // namespace game
