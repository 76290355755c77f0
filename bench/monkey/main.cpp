// monkey: plays the game at random and checks it after every step.
//   monkey --seed N --steps N [--scenes a,b] [--shrink-seconds S] [--work DIR]
// Prints steps per second; on a failure, the seed and a shortened script that
// reproduces it, and exits with 1.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "monkey/player.h"

namespace {

// Turns the command line into a monkey::Options, hands it to monkey::playGuarded and prints what
// comes back. The play runs in a forked child, so a game that crashes still yields a failed Result
// to report here. The exit status is 0 for a clean play or the help text, 1 for a failure and 2
// for a bad command line.
const char* kUsage =
    "Usage: monkey [--seed N] [--steps N] [--scenes a,b,...] [--shrink-seconds S] [--work DIR]\n"
    "              [--model NAME] [--pixel-height N] [--language LIST]\n"
    "  --seed N            seed of the player's choices (default 1)\n"
    "  --steps N           lines to play (default 1000)\n"
    "  --scenes a,b        jump only to these scenes (default: every registered scene)\n"
    "  --shrink-seconds S  time spent shortening a failing script (default 60)\n"
    "  --model NAME        report this device model to the game (e.g. iPhone5,1)\n"
    "  --pixel-height N    report this screen height in pixels (e.g. 1136)\n"
    "  --language LIST     preferred languages, best first (e.g. ko or de,en)\n"
    "  --work DIR          folder for the stores (default: one in /dev/shm or the temporary folder, removed after)\n";

// Digits only, so "-5" and "+5" are refused, and out keeps its value then. At most 18 digits stay
// below 10^18, so std::stoull cannot overflow and the result also fits the signed long long of the
// steps.
bool whole(const std::string& s, unsigned long long& out) {
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoull(s);
    return true;
}

// The comma added at the end closes the last name, and empty names are dropped: "a,,b" gives a and
// b, "," gives an empty list.
std::vector<std::string> commaList(const std::string& v) {
    std::vector<std::string> names;
    std::string name;
    for (char ch : v + ",") {
        if (ch != ',') {
            name += ch;
        } else if (!name.empty()) {
            names.push_back(name);
            name.clear();
        }
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    monkey::Options o;
    bool ownWork = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Past the help flags each option takes a value, so this test comes before the name is
        // looked at.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "monkey: %s needs a value\n%s", a.c_str(), kUsage);
            return 2;
        }
        const std::string v = argv[++i];
        unsigned long long n = 0;
        // A value that fails its test falls through the chain to the last else, which reports it
        // like an unknown option.
        if (a == "--seed" && whole(v, n)) {
            o.seed = n;
        } else if (a == "--steps" && whole(v, n)) {
            o.steps = static_cast<long long>(n);
        } else if (a == "--shrink-seconds" && whole(v, n)) {
            o.shrinkSeconds = static_cast<double>(n);
        } else if (a == "--scenes") {
            // An empty list is accepted here: play() then takes every registered scene.
            o.scenes = commaList(v);
        } else if (a == "--language" && !commaList(v).empty()) {
            o.languages = commaList(v);
        } else if (a == "--model" && !v.empty()) {
            o.model = v;
        } else if (a == "--pixel-height" && whole(v, n) && n > 0 && n <= 100000) {
            o.pixelHeight = static_cast<int>(n);
        } else if (a == "--work") {
            o.workDir = v;
            // A folder named by the user is kept after the run.
            ownWork = false;
        } else {
            std::fprintf(stderr, "monkey: %s %s: unknown option or bad value\n%s", a.c_str(), v.c_str(), kUsage);
            return 2;
        }
    }
    // The process id keeps monkeys running side by side out of each other's stores.
    if (ownWork) o.workDir = monkey::scratchFolder() / ("monkey-" + std::to_string(::getpid()));

    std::printf("monkey: seed %llu, %lld steps\n", static_cast<unsigned long long>(o.seed), o.steps);
    std::fflush(stdout);
    const monkey::Result r = monkey::playGuarded(o);
    if (ownWork) {
        std::error_code ec;
        // With the error code a failed removal does not throw, and the result below is still
        // printed.
        std::filesystem::remove_all(o.workDir, ec);
    }
    std::printf("monkey: %lld steps in %.2f s, %.0f steps per second\n", r.steps, r.seconds,
                r.seconds > 0 ? static_cast<double>(r.steps) / r.seconds : 0.0);
    // A crashed play cannot say where it had been.
    if (r.pool > 0) std::printf("monkey: was in %zu scenes, could jump to %zu\n", r.visited.size(), r.pool);
    if (!r.failed) return 0;
    std::fputs(monkey::report(o, r).c_str(), stdout);
    return 1;
}
