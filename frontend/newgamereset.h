#pragma once
// The new-game reset, run by the options screen's confirmed reset and by the
// last ending scene: every saved key back to its new-game value, saved,
// reloaded, and the restored music and sound settings applied. It changes no
// scene; the caller leaves.

namespace game {

void newgamereset();

}  // namespace game
