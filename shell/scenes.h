#pragma once
// Every scene module of the game offers one maker; shell/scenes.cpp registers
// them all under their scene names.

#include <memory>

#include "engine/scene.h"

namespace game {

std::unique_ptr<engine::Scene> makeTemplate();
std::unique_ptr<engine::Scene> makeOverlaystarchart();

}  // namespace game
