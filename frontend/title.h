#pragma once
// "title": the main menu. The game's name slides in and glows letter by
// letter, the hunter idles, a door opens for the curious, and four pulsing
// buttons lead to a new game (or the saved location), the options, the other
// games and the how-to-play pages. Its maker is declared in shell/scenes.h.

#include "shell/scenes.h"
