#pragma once
// A saved counter that steps round a range: the power core's bar levels 1 to
// 4, a rotater's orientation or its stops. The value lives in its saved key,
// in `state` and the store together. A value outside the range (an old or
// edited save) reads as the key's new-game value, written back at once, so a
// scene never shows a level or position that does not exist.
//
//   kit::SavedCounter level(Key::engbarlevel, 1, 4);
//   level.step();   // 4 goes round to 1
//
// A counter may start below its round: the armory safe's panels are 0 (no
// colour) in a new game and then go round red, blue, green from 1.
//
//   kit::SavedCounter panel(Key::armorysafeleftcolor, 0, 3, 1);
//   panel.step();   // 0 to 1, ..., 3 back to 1

#include <optional>

#include "shell/savedkeys.h"

namespace game::kit {

class SavedCounter {
public:
    // Refers to no key: reads as 1 and saves nothing.
    SavedCounter() = default;
    // Checks the saved value against first..last now. `roundFrom` is where a
    // step from `last` goes (`first` unless given).
    SavedCounter(Key key, int first, int last);
    SavedCounter(Key key, int first, int last, int roundFrom);

    int value() const;
    // The next value, `last` going round to `roundFrom`; saved at once. Returns it.
    int step();
    // Saves `v`; a value outside the range is ignored.
    void set(int v);

private:
    std::optional<Key> key_{};
    int first_ = 1, last_ = 1, roundFrom_ = 1;
};

// The saved value of `key` if it lies in first..last, else its new-game value.
int savedInRange(Key key, int first, int last);

}  // namespace game::kit
