#pragma once
// The random player: plays the game headless with seeded random touches,
// drags, waits, suspends, restarts and jumps to scenes, as driver script
// lines, and checks after every line what must always hold (one item selected
// at most, slots that agree with the held items, a store file that parses,
// a lifted curtain after ten idle seconds). A failure comes back with a
// shortened script that reproduces it through `talvex --headless --script`.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app.h"

namespace monkey {

struct Options {
    std::uint64_t seed = 1;
    long long steps = 1000;
    // The scenes it jumps to; empty: every registered scene, found at start.
    std::vector<std::string> scenes;
    // Where the stores of the play and of the replays live; emptied first
    // (see scratchFolder()).
    std::filesystem::path workDir;
    // The game it plays; empty: the game itself.
    std::function<std::unique_ptr<engine::Game>()> makeGame;
    // How long a failure's script may be shortened for.
    double shrinkSeconds = 60;
    // The device the game is told it runs on (talvex's --model,
    // --pixel-height and --language).
    std::string model = "Linux";
    int pixelHeight = 640;
    std::vector<std::string> languages{"en"};
    // Called with each line before it is played.
    std::function<void(const std::string&)> onLine;
};

struct Result {
    bool failed = false;
    long long steps = 0;          // lines played
    double seconds = 0;           // of the play, without the shortening
    std::set<std::string> visited;  // the scenes it has been in
    std::size_t pool = 0;           // the scenes it could jump to
    std::string fault;            // what did not hold
    std::vector<std::string> script;  // from a fresh store: the lines, then the failing check
};

Result play(const Options& options);

// A folder for the plays' stores: memory (/dev/shm) where there is one, since
// the game saves at every scene change and a disk's syncs would set the pace.
std::filesystem::path scratchFolder();

// The same play in a child process, so that a crash (or a sanitizer's stop)
// is a failure like any other: the lines up to it are shortened by replays in
// children of their own.
Result playGuarded(const Options& options);

// The lines and the checks of a script the player wrote, replayed from a fresh
// store in `workDir`: the fault of the first line after which a check fails,
// or "" when every check holds.
std::string replay(const std::vector<std::string>& lines, const Options& options);

// The failure as the player prints it: seed, fault and the script.
std::string report(const Options& options, const Result& result);

}  // namespace monkey
