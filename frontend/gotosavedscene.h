#pragma once
// The way back into the game: the title's start/continue and the back icons
// of the hint and map screens go to the scene whose id `scene` holds (a new
// game, id 0, begins with the first intro page).

namespace game {

// Reads `scene` and, 400 ms later, goes to its scene. The caller has already
// run changefadescene in the same touch handler.
void gotosavedscene();

}  // namespace game
