#pragma once
// "titlestart": the first screen after start-up. The title music starts, the
// maker's logo plays, the view pans to a door, the game's name and a tap
// prompt come in, and one tap on the door opens it and leads to the title
// menu. Its maker is declared in shell/scenes.h.

#include "shell/scenes.h"
