#pragma once
// A picture of a story scene, named by its file ("introbg2") so that the test
// driver and the tests can find it.

#include <string>

#include "engine/display.h"
#include "scenekit/hotspot.h"

namespace game {

engine::Object namedPicture(engine::Object view, std::string file, kit::Area area);

}  // namespace game
