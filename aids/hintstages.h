#pragma once
// The hint stages: the game's goals in the order it is played through, ship
// first, then the planet. The hint screen shows the first stage of the
// player's area with a goal still open; a met goal of that stage shows
// dimmed with a checkmark. Read-only: the table only reads `state`.

#include <array>
#include <optional>
#include <span>

#include "shell/savedkeys.h"
#include "shell/translations.h"

namespace game {

enum class HintArea { ship, planet };

// A goal is met when both its keys are at least `atLeast` (a flag: 1). Most
// goals are one flag; a few need two flags, and the video call needs its
// counter to reach the end.
struct HintGoal {
    std::array<Key, 2> keys;
    double atLeast = 1;

    constexpr HintGoal(Key k) : keys{k, k} {}  // NOLINT: a flag reads as its goal
    static constexpr HintGoal both(Key a, Key b) { return HintGoal(a, b, 1); }
    static constexpr HintGoal reaches(Key counter, double n) { return HintGoal(counter, counter, n); }
    bool met() const;

private:
    constexpr HintGoal(Key a, Key b, double n) : keys{a, b}, atLeast(n) {}
};

// A story counter that must hold a value from `lo` to `hi`.
struct HintWhile {
    Key key;
    double lo, hi;
};

struct HintStage {
    int number;
    HintArea area;
    TextKey topText;
    std::optional<HintGoal> topGoal;  // none: a story stage, shown by `shows`
    TextKey midText{};                // empty: the stage has one line
    std::optional<HintGoal> midGoal{};
    float topSize = 16;
    // A story stage shows, once every goal of its area is met, while these hold.
    std::array<std::optional<HintWhile>, 2> shows{};

    bool twoLines() const { return !midText.empty(); }
};

std::span<const HintStage> hintstages();

// What the hint screen shows: the stage and which of its goals are met.
struct HintView {
    const HintStage* stage;
    bool topMet = false, midMet = false;
};

// The stage for the progress in `state` now. Each area's table is tested on
// its own; where a ship stage and a planet stage both hold (the pod has left
// with a ship goal open), the planet's, the later, is the one shown. Nothing
// once the last dialogue has ended.
std::optional<HintView> currenthint();

}  // namespace game
