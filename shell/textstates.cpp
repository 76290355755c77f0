/*
 * Keeps display steps in one static list and hands out copies of those whose owners still live.
 */
#include "shell/textstates.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {
std::vector<TextState>& steps() {
    static std::vector<TextState> all;
    return all;
}
}  // namespace

void textstate(engine::Object owner, std::function<void()> show) {
    auto& all = steps();
    // Dropping dead owners at each add keeps the list from growing as screens come and go.
    std::erase_if(all, [](const TextState& s) { return !s.owner.alive(); });
    all.push_back({std::move(owner), std::move(show)});
}

std::vector<TextState> textstates() {
    std::vector<TextState> live;
    for (const TextState& s : steps())
        if (s.owner.alive()) live.push_back(s);
    return live;
}

void cleartextstates() { steps().clear(); }

}  // namespace game
