#pragma once
// The armory's colour puzzle, which spans two close-ups: the safe's three
// panels choose which missile indicator may change, and all three missiles
// blue open the safe's cover. Colours are 1 red, 2 blue, 3 green (a safe
// panel is 0 until it is first tapped).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display.h"
#include "scenekit/hotspot.h"
#include "shell/savedkeys.h"

namespace game::armory {

inline constexpr int kNoColour = 0, kRed = 1, kBlue = 2, kGreen = 3;

enum class Side { left, mid, right };
inline constexpr std::array<Side, 3> kSides{Side::left, Side::mid, Side::right};

std::string_view sideName(Side side);    // "left", "mid", "right"
std::string_view colourName(int colour); // "red", "blue", "green"; "" for none

Key safePanelKey(Side side);
Key missileKey(Side side);

// All three missiles blue: the safe's cover is down and the armory shows it open.
bool missileTargetHolds();

// The indicator that the safe's panels enable, if any: each missile has its
// own triple of panel colours (the one its ring flashes).
std::optional<Side> enabledIndicator();

// One place of the puzzle drawn in three colours, one picture per colour, of
// which at most the current colour's shows.
class ColourPictures {
public:
    ColourPictures() = default;
    // `file` names the picture of a colour ("images/asafered" + "left" + ".jpg" ...).
    ColourPictures(engine::Object view, std::string_view side, kit::Area area,
                   std::string (*file)(std::string_view colour, std::string_view side));
    // Shows the picture of `colour` and hides the other two; none for 0.
    void show(int colour);
    engine::Object picture(int colour) const;

private:
    std::array<engine::Object, 3> pictures_{};
};

}  // namespace game::armory
