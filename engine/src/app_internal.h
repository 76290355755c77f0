#pragma once
// The pieces of the application shared by the window loop and the driver.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime.h"

namespace engine::detail {

struct CommandLine {
    Runtime::Options options;
    std::string script;  // empty: standard input
    long long frames = 0;  // (window) quit after drawing this many frames; 0 never
};

// A whole number written in decimal digits (a leading minus allowed) within
// [lo, hi]; nullopt for anything else. The range is checked before the
// number is narrowed, so no size of input overflows.
std::optional<long long> wholeNumber(std::string_view text, long long lo, long long hi);

std::optional<CommandLine> parseCommandLine(int argc, char** argv, const AppInfo& info, int& exitCode);

// One run of the game: the engine and a fresh game on it.
struct Session {
    Session(const Runtime::Options& opts, const std::function<std::unique_ptr<Game>()>& makeGame);
    ~Session();
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<Game> game;
};

// Fills in where the touch began and delivers it.
void deliverTouch(Runtime& rt, TouchEvent t);

// False where the display server plainly leaves OpenGL no graphics processor
// (an X server without direct rendering); true where only OpenGL itself can tell.
bool mayDrawOnGpu(SDL_Window* window);

int runHeadless(const CommandLine& cl, const std::function<std::unique_ptr<Game>()>& makeGame);

}  // namespace engine::detail
