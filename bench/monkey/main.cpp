// monkey: plays the game at random and checks it after every step.
//   monkey --seed N --steps N [--scenes a,b] [--shrink-seconds S] [--work DIR]
// Prints steps per second; on a failure, the seed and a shortened script that
// reproduces it, and exits with 1.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "monkey/player.h"

namespace {

const char* kUsage =
    "Usage: monkey [--seed N] [--steps N] [--scenes a,b,...] [--shrink-seconds S] [--work DIR]\n"
    "  --seed N            seed of the player's choices (default 1)\n"
    "  --steps N           lines to play (default 1000)\n"
    "  --scenes a,b        jump only to these scenes (default: every registered scene)\n"
    "  --shrink-seconds S  time spent shortening a failing script (default 60)\n"
    "  --work DIR          folder for the stores (default: one in /dev/shm or the temporary folder, removed after)\n";

bool whole(const std::string& s, unsigned long long& out) {
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoull(s);
    return true;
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
        if (i + 1 >= argc) {
            std::fprintf(stderr, "monkey: %s needs a value\n%s", a.c_str(), kUsage);
            return 2;
        }
        const std::string v = argv[++i];
        unsigned long long n = 0;
        if (a == "--seed" && whole(v, n)) {
            o.seed = n;
        } else if (a == "--steps" && whole(v, n)) {
            o.steps = static_cast<long long>(n);
        } else if (a == "--shrink-seconds" && whole(v, n)) {
            o.shrinkSeconds = static_cast<double>(n);
        } else if (a == "--scenes") {
            std::string name;
            for (char ch : v + ",") {
                if (ch != ',') {
                    name += ch;
                } else if (!name.empty()) {
                    o.scenes.push_back(name);
                    name.clear();
                }
            }
        } else if (a == "--work") {
            o.workDir = v;
            ownWork = false;
        } else {
            std::fprintf(stderr, "monkey: %s %s: unknown option or bad value\n%s", a.c_str(), v.c_str(), kUsage);
            return 2;
        }
    }
    if (ownWork) o.workDir = monkey::scratchFolder() / ("monkey-" + std::to_string(::getpid()));

    std::printf("monkey: seed %llu, %lld steps\n", static_cast<unsigned long long>(o.seed), o.steps);
    std::fflush(stdout);
    const monkey::Result r = monkey::playGuarded(o);
    if (ownWork) {
        std::error_code ec;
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
