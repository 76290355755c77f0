/*
 * Turns the saved colours of the safe panels and missiles into two answers: which indicator is
 * enabled, and whether all missiles are blue. Each call reads the saved state afresh, so a caller
 * that keeps an answer must ask again after a change. A Side doubles as the index into the name,
 * key and panel tables, while a colour sits one slot lower in the picture array.
 */
#include "ship/mid/armorycolours.h"

#include "shell/state.h"

namespace game::armory {

namespace {

struct Enabling {
    std::array<int, 3> panels;  // left, mid, right
    Side indicator;
};
// Each missile's combination, as its ring flashes it.
constexpr Enabling kEnabling[] = {
    {{kRed, kBlue, kGreen}, Side::left},
    {{kGreen, kRed, kBlue}, Side::mid},
    {{kBlue, kGreen, kRed}, Side::right},
};

std::size_t index(Side s) { return static_cast<std::size_t>(s); }

}  // namespace

std::string_view sideName(Side side) {
    static constexpr std::string_view names[] = {"left", "mid", "right"};
    return names[index(side)];
}

std::string_view colourName(int colour) {
    static constexpr std::string_view names[] = {"", "red", "blue", "green"};
    return colour >= kRed && colour <= kGreen ? names[colour] : names[0];
}

Key safePanelKey(Side side) {
    static constexpr Key keys[] = {Key::armorysafeleftcolor, Key::armorysafemidcolor, Key::armorysaferightcolor};
    return keys[index(side)];
}

Key missileKey(Side side) {
    static constexpr Key keys[] = {Key::missileactivatecolorleft, Key::missileactivatecolormid,
                                   Key::missileactivatecolorright};
    return keys[index(side)];
}

bool missileTargetHolds() {
    for (Side s : kSides)
        if (value(missileKey(s)) != kBlue) return false;
    return true;
}

std::optional<Side> enabledIndicator() {
    for (const Enabling& e : kEnabling) {
        bool match = true;
        // Panels at red, blue, green (1, 2, 3) match the first row and give left. A panel still at
        // 0 matches no row, so nothing is enabled until all three are tapped.
        for (Side s : kSides) match = match && value(safePanelKey(s)) == e.panels[index(s)];
        if (match) return e.indicator;
    }
    return std::nullopt;
}

ColourPictures::ColourPictures(engine::Object view, std::string_view side, kit::Area area,
                               std::string (*file)(std::string_view colour, std::string_view side)) {
    for (int c = kRed; c <= kGreen; ++c) pictures_[static_cast<std::size_t>(c - 1)] = kit::picture(view, file(colourName(c), side), area);
}

void ColourPictures::show(int colour) {
    for (int c = kRed; c <= kGreen; ++c) pictures_[static_cast<std::size_t>(c - 1)].setVisible(c == colour);
}

engine::Object ColourPictures::picture(int colour) const {
    // The range test guards the subtraction: colour 0 would otherwise wrap to a huge slot number.
    return colour >= kRed && colour <= kGreen ? pictures_[static_cast<std::size_t>(colour - 1)] : engine::Object{};
}

}  // namespace game::armory
