#include "frontend/newgamereset.h"

#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

void newgamereset() {
    // Writes every key but the four music-playing flags, saves once, reloads.
    resetSavedState();
    // Music and sound are on again: heard at once, under the caller's fade.
    changesound();
}

}  // namespace game
