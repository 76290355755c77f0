/*
 * Holds the values of one run in memory next to a borrowed engine::Store and keeps the two in
 * step. Loading first gives the store what it lacks, then copies checked values into memory;
 * afterwards progress and progressSlot write both sides, while setState touches memory alone.
 * Access goes through run(), so beginStateRun has to come first, and loadSavedState next, as the
 * fields are zero until then. The functions at the end read and write the same values as text, by
 * field name.
 */
#include "shell/state.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "inventory/items.h"

namespace game {

namespace {
struct Run {
    GameState state;
    engine::Store* store = nullptr;
};
std::unique_ptr<Run> gRun;

Run& run() {
    if (!gRun) {
        std::fprintf(stderr, "game state used before start-up\n");
        std::abort();
    }
    return *gRun;
}

std::string fmt(double v) {
    char buf[64];
    // 17 significant digits bring a double back exactly: 1 gives "1", 0.1 gives
    // "0.10000000000000001".
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A key changed in `state` only is always stored at its new-game value;
// anything else there (a hand-edited file) would only lock the game.
bool acceptsStored(const SavedKey& k, double v) {
    return k.has(kStateOnly) ? v == k.newGame : acceptsLoaded(k, v);
}

// Copies every loaded key from the store into `state`, checking each; true
// when a stored value had to be replaced.
bool copyStoreIntoState() {
    bool healed = false;
    auto& st = run().state;
    auto& store = *run().store;
    for (const SavedKey& k : savedKeys()) {
        // A skipped key keeps whatever `fields` holds: zero in a fresh run, its current value on a
        // reset.
        if (!k.loadedIntoState()) continue;
        const engine::StoreValue v = store.get(k.name);
        double chosen = k.newGame;
        if (v.isNumber() && acceptsStored(k, v.number())) {
            chosen = v.number();
        } else {
            healed = true;
            std::fprintf(stderr, "saved game: \"%.*s\" holds no valid value; it starts as in a new game\n",
                         static_cast<int>(k.name.size()), k.name.data());
            // The store gets the replacement too, so both sides agree; writing it out is left to
            // the caller's save.
            store.set(k.name, k.newGame);
        }
        st.fields[static_cast<std::size_t>(k.key)] = chosen;
    }
    for (int s = 1; s <= kSlotCount; ++s) {
        const engine::StoreValue v = store.get(slotKey(s));
        std::string chosen(kEmptySlot);
        if (v.isString() && isSlotValue(v.string())) {
            chosen = v.string();
        } else {
            healed = true;
            std::fprintf(stderr, "saved game: slot %d holds no item; it starts empty\n", s);
            store.set(slotKey(s), std::string(kEmptySlot));
        }
        st.items[static_cast<std::size_t>(s - 1)] = chosen;
    }
    // Comes after the copy, which would otherwise put the stored values back. It does not set
    // `healed`, so it causes no save by itself.
    for (const SavedKey& k : savedKeys())
        if (k.has(kZeroAtStart)) progress(k.key, 0);
    return healed;
}
}  // namespace

GameState& state() { return run().state; }
engine::Store& box() { return *run().store; }

void setState(Key k, double v) { run().state.fields[static_cast<std::size_t>(k)] = v; }

void progress(Key k, double v) {
    setState(k, v);
    run().store->set(keyName(k), v);
}

// Slots count from 1; a k of 0 or 11 makes at() throw std::out_of_range.
const std::string& slot(int k) { return run().state.items.at(static_cast<std::size_t>(k - 1)); }

void progressSlot(int k, std::string itemId) {
    run().store->set(slotKey(k), itemId);
    run().state.items.at(static_cast<std::size_t>(k - 1)) = std::move(itemId);
}

void loadSavedState() {
    auto& store = *run().store;
    // Filling the gaps first means copyStoreIntoState does not report a missing key as invalid.
    for (const SavedKey& k : savedKeys()) store.setIfNew(k.name, k.newGame);
    for (int s = 1; s <= kSlotCount; ++s) store.setIfNew(slotKey(s), std::string(kEmptySlot));
    store.save();
    if (copyStoreIntoState()) store.save();
}

void resetSavedState() {
    auto& store = *run().store;
    for (const SavedKey& k : savedKeys())
        if (k.writtenByReset()) store.set(k.name, k.newGame);
    for (int s = 1; s <= kSlotCount; ++s) store.set(slotKey(s), std::string(kEmptySlot));
    store.save();
    copyStoreIntoState();
}

// "absent" means a known field with no value in the state, nullopt a name that nothing here
// recognises.
std::optional<std::string> describeField(std::string_view field) {
    auto& st = run().state;
    if (auto k = findKey(field)) {
        if (!savedKey(*k).loadedIntoState()) return "absent";
        return fmt(value(*k));
    }
    if (auto s = slotOfKey(field)) return slot(*s);
    if (field == "language") return st.language;
    if (field == "iphonefive") return st.iphonefive ? "true" : "false";
    if (field == "updateuiran") return std::to_string(st.updateuiran);
    // Items without saved flags have a selected field (set by selectnone)
    // and pickup and remove fields that nothing ever sets.
    for (std::string_view suffix : {"pickup", "selected", "remove"}) {
        // The length test keeps a bare "selected" from giving an empty id; "xselected" has 9
        // characters, less 8 leaves the id "x".
        if (field.size() <= suffix.size() || field.substr(field.size() - suffix.size()) != suffix) continue;
        const std::string_view id = field.substr(0, field.size() - suffix.size());
        if (!findItem(id)) continue;
        const auto i = unsavedItemIndex(id);
        if (suffix == "selected" && i && st.unsavedselected[*i]) return fmt(*st.unsavedselected[*i]);
        return "absent";
    }
    return std::nullopt;
}

bool writeField(std::string_view field, std::string_view text) {
    if (auto s = slotOfKey(field)) {
        if (!isSlotValue(text)) return false;
        progressSlot(*s, std::string(text));
        return true;
    }
    if (field == "language") {
        state().language = std::string(text);
        return true;
    }
    auto k = findKey(field);
    if (!k) return false;
    char* end = nullptr;
    const std::string t(text);
    const double v = std::strtod(t.c_str(), &end);
    // "12x" stops strtod at the x, short of the end, and is refused; "inf" and "nan" parse whole,
    // so isfinite refuses them.
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
    progress(*k, v);
    return true;
}

void beginStateRun(engine::Store& store) {
    gRun = std::make_unique<Run>();
    gRun->store = &store;
}

void endStateRun() { gRun.reset(); }

}  // namespace game
