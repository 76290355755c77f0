#pragma once
// The global interface objects that every scene shares: the inventory bar
// with its icons, the selection marker and caption, the map and hint
// buttons, the letterbox covers, the menu and back touch areas and the fade
// curtain. Made once at start-up, in this stacking order, for the whole run.

#include <array>
#include <string_view>

#include "engine/display.h"
#include "inventory/items.h"

namespace game {

struct Interface {
    engine::Object uibar, uimap, uihint;
    std::array<engine::Object, kItemCount> icons;  // in catalogue order
    engine::Object uiselect, selecttextbg, itemtext;
    engine::Object bordercover1, bordercover2, blackbartop, blackbarbot;
    engine::Object menutouch, backtouch;
    engine::Object transitionfade;

    // The icon `<id>ui` of an item; an inert object for an unknown id.
    engine::Object icon(std::string_view itemId) const;
};

Interface& ui();
void createInterface();
void clearInterface();

}  // namespace game
