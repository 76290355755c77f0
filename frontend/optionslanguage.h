#pragma once
// "optionslanguage": five buttons, one per language of the game. A tap
// changes the language of the running app at once; nothing is saved, so the
// next start takes the device's language again.

#include <memory>

#include "engine/scene.h"

namespace game {

std::unique_ptr<engine::Scene> makeOptionslanguage();

}  // namespace game
