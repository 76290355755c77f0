#pragma once
// The game state of one run: every saved field, the ten slots and the
// run-time values, and the one way progress is written (state and store in
// the same step).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store.h"
#include "shell/savedkeys.h"

namespace game {

// The items without saved keys: the three key cards that no scene gives.
inline constexpr std::size_t kUnsavedItemCount = 3;

struct GameState {
    std::array<double, kKeyCount> fields{};
    // Their `selected` flags, in catalogue order: state only, and unset until
    // the first selectnone gives them 0 like every other item's.
    std::array<std::optional<double>, kUnsavedItemCount> unsavedselected{};
    std::array<std::string, kSlotCount> items;  // slot 1 is items[0]
    std::string language = "en";
    bool iphonefive = false;
    int updateuiran = 0;
    // What stopsound found playing on channels 5 to 21 when it last ran.
    std::array<bool, 17> channelActive{};
};

GameState& state();
engine::Store& box();

inline double value(Key k) { return state().fields[static_cast<std::size_t>(k)]; }
inline bool isOn(Key k) { return value(k) == 1; }
// Changes `state` only (selection flags, the scene-change flag, ...).
void setState(Key k, double v);
// Writes progress: `state` and the store together.
void progress(Key k, double v);

// Slot k, 1 to 10.
const std::string& slot(int k);
void progressSlot(int k, std::string itemId);

// Start-up's load: new-game values for the keys the store lacks, one save,
// then every key into `state`; a stored value of the wrong kind or outside
// its range takes the new-game value.
void loadSavedState();
// The new-game reset: every key back to its new-game value, saved, reloaded.
void resetSavedState();

// The driver's view of a field ("absent" for a field nothing sets).
std::optional<std::string> describeField(std::string_view field);
bool writeField(std::string_view field, std::string_view value);

// The run-wide state lives here; a new run (a restart) makes it anew.
struct StateHolder;
void beginStateRun(engine::Store& store);
void endStateRun();

}  // namespace game
