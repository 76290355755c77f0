/*
 * Plays a table of steps with one timer pending at a time: timeline moves the table into a shared
 * Run, which the pending timer keeps alive, and runFrom runs the steps due and arms the timer for
 * the next.
 */
#include "scenekit/timeline.h"

#include <cassert>
#include <memory>

#include "engine/time.h"
#include "shell/scenechange.h"

namespace game::kit {

namespace {

struct Run {
    std::string name;
    std::vector<Beat> beats;
};

// Runs every step due at the time of step i, then arms the next time.
void runFrom(const std::shared_ptr<const Run>& run, std::size_t i) {
    const double at = run->beats[i].atMs;
    for (; i < run->beats.size() && run->beats[i].atMs == at; ++i)
        if (run->beats[i].step) run->beats[i].step();
    if (i == run->beats.size()) return;
    // The wait is the gap between rows, not the row's own time: rows at 0, 1000 and 1500 wait
    // 1000, then 500.
    timerStash().put(run->name, engine::startTimer(run->beats[i].atMs - at, [run, i] { runFrom(run, i); }));
}

}  // namespace

void timeline(std::string name, std::vector<Beat> beats) {
    if (beats.empty()) return;
    for (std::size_t i = 1; i < beats.size(); ++i) assert(beats[i - 1].atMs <= beats[i].atMs);
    auto run = std::make_shared<const Run>(Run{std::move(name), std::move(beats)});
    const double first = run->beats.front().atMs;
    if (first <= 0) runFrom(run, 0);
    else timerStash().put(run->name, engine::startTimer(first, [run] { runFrom(run, 0); }));
}

}  // namespace game::kit
