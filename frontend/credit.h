#pragma once
// "credit": the credits after the last ending. Five lines appear under the
// title one after another; from the fifth on, a tap anywhere brings back the
// title music and the title menu. Its maker is declared in shell/scenes.h.

#include "shell/scenes.h"
