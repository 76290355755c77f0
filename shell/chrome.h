#pragma once
// The four chrome buttons above every location scene: back, menu, map, hint.

#include "engine/display.h"

namespace game {

bool backbuttontouch(const engine::TouchEvent& e);
bool hintbuttontouch(const engine::TouchEvent& e);
bool mapbuttontouch(const engine::TouchEvent& e);
bool menubuttontouch(const engine::TouchEvent& e);
// The completion of the menu button's fade: the title menu.
void switchtomenu();

void attachChromeHandlers();

}  // namespace game
