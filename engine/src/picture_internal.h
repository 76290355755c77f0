#pragma once
// Art files, decoded once and kept for the run.

#include <SDL.h>

#include <string>

namespace engine::detail {

// The decoded picture of an art file ("images/..."), or null when it is
// missing or refused (a refused file logs one line). The cache owns it.
SDL_Surface* picture(const std::string& file);

}  // namespace engine::detail
