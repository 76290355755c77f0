#pragma once
// "moregames": a picture of five other games, each opening that game's store
// page, and three service icons opening the maker's pages; the back icon
// returns to the title menu.

#include <memory>

#include "engine/scene.h"

namespace game {

std::unique_ptr<engine::Scene> makeMoregames();

}  // namespace game
