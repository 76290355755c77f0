#pragma once
// "options": music and sound switched on or off, the way to the language
// screen, and the reset of the saved game behind a confirmation box. A full
// screen: no scene id, no chrome; the title music goes on playing.

#include <memory>

#include "engine/scene.h"

namespace game {

std::unique_ptr<engine::Scene> makeOptions();

}  // namespace game
