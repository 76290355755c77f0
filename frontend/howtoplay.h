#pragma once
// "howtoplay": three pages that teach the controls, each an animated picture
// sequence above one or two lines of text; the next arrow turns the page and
// the back icon returns to the title menu.

#include <memory>

#include "engine/scene.h"

namespace game {

std::unique_ptr<engine::Scene> makeHowtoplay();

}  // namespace game
