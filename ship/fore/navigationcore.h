#pragma once
// The navigation core's activation, shared by the navigation room and the
// core close-up: the ring counts engaged at the four corners of the core
// against the configuration the navigation input shows.

namespace game {

// Sets `navcoreactivated` for good when the engaged counts match the target,
// and says whether they do now. A later wrong engagement never clears it.
bool navcoretest();

}  // namespace game
