#pragma once
// The slow rocking of a ship in the intro: it turns to +degrees, then to
// -degrees, and back again without end, linear, each half started by the
// completion of the lead's tween. The first half starts from where it rests.

#include <string>
#include <vector>

#include "engine/display.h"

namespace game {

struct SwaySpec {
    std::vector<engine::Object> turning{};  // the first one leads
    float degrees = 2;
    double halfMs = 3000;
    std::string stashName = "sway";
};
void sway(SwaySpec spec);

}  // namespace game
