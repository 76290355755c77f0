#pragma once
// A scene's chained steps as one table of times: the gripper's run, an
// explosion, a launch. Each step arms the next under the timeline's one
// purpose name in the timer stash, so leaving the scene stops whatever is
// left of it.
//
//   kit::timeline("explosion", {
//       {0, [this] { explosion_.start(); }},
//       {1000, [this] { explosion_.stop(); }},
//   });

#include <string>
#include <vector>

#include "scenekit/hotspot.h"

namespace game::kit {

struct Beat {
    double atMs = 0;  // from the timeline's start; the rows in order of time
    Action step{};
};

// Starts now. Steps at 0 ms run at once; steps at one time run in table order.
// A last step may start the timeline again (a loop that tests whether to go on).
void timeline(std::string name, std::vector<Beat> beats);

}  // namespace game::kit
