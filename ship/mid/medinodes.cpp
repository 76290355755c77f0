/*
 * Works out the moves and the lighting of the node panel on a plain Grid value, and copies that
 * grid from and to the game state. A caller loads a grid, taps a node on it and stores it again; a
 * change made by a tap reaches the state only through that last step. Nodes count from 1 and sides
 * from 0, and neither is range checked.
 */
#include "ship/mid/medinodes.h"

#include "shell/state.h"

namespace game::medi {

namespace {

// The columns must keep the order of Side, since sideKey indexes them by its values.
constexpr Key kSideKeys[kNodes][4] = {
    {Key::medidot1top, Key::medidot1right, Key::medidot1bot, Key::medidot1left},
    {Key::medidot2top, Key::medidot2right, Key::medidot2bot, Key::medidot2left},
    {Key::medidot3top, Key::medidot3right, Key::medidot3bot, Key::medidot3left},
    {Key::medidot4top, Key::medidot4right, Key::medidot4bot, Key::medidot4left},
    {Key::medidot5top, Key::medidot5right, Key::medidot5bot, Key::medidot5left},
    {Key::medidot6top, Key::medidot6right, Key::medidot6bot, Key::medidot6left},
    {Key::medidot7top, Key::medidot7right, Key::medidot7bot, Key::medidot7left},
    {Key::medidot8top, Key::medidot8right, Key::medidot8bot, Key::medidot8left},
    {Key::medidot9top, Key::medidot9right, Key::medidot9bot, Key::medidot9left},
};

int& flag(Grid& g, int node, int side) { return g[static_cast<std::size_t>(node - 1)][static_cast<std::size_t>(side)]; }
int flag(const Grid& g, int node, int side) {
    return g[static_cast<std::size_t>(node - 1)][static_cast<std::size_t>(side)];
}

}  // namespace

// Node 4 is row 1, column 0: its top is 1, its right 5, its bottom 7, and it has no left
// neighbour.
std::optional<int> neighbour(int node, int side) {
    const int row = (node - 1) / 3, col = (node - 1) % 3;
    switch (side) {
        case top: return row > 0 ? std::optional(node - 3) : std::nullopt;
        case right: return col < 2 ? std::optional(node + 1) : std::nullopt;
        case bot: return row < 2 ? std::optional(node + 3) : std::nullopt;
        default: return col > 0 ? std::optional(node - 1) : std::nullopt;
    }
}

Key sideKey(int node, int side) { return kSideKeys[node - 1][side]; }

// A stored value other than 1 counts as no segment.
Grid gridFromState() {
    Grid g{};
    for (int n = 1; n <= kNodes; ++n)
        for (int s = 0; s < 4; ++s) flag(g, n, s) = value(sideKey(n, s)) == 1 ? 1 : 0;
    return g;
}

void gridToState(const Grid& grid) {
    for (int n = 1; n <= kNodes; ++n)
        for (int s = 0; s < 4; ++s) setState(sideKey(n, s), flag(grid, n, s));
}

// Example: with a segment on node 2's left, a tap on node 1 moves it to node 1's right, and the
// turn carries it to the bottom. The result then lists {2, left}.
std::vector<Pulled> tapNode(Grid& grid, int node) {
    std::vector<Pulled> pulled;
    for (int s = 0; s < 4; ++s) {
        const auto m = neighbour(node, s);
        if (!m || flag(grid, *m, facing(s)) != 1) continue;
        flag(grid, node, s) = 1;
        // If both nodes hold a segment on the shared edge, this clears the neighbour's and one
        // remains.
        flag(grid, *m, facing(s)) = 0;
        pulled.push_back({*m, facing(s)});
    }
    auto& sides = grid[static_cast<std::size_t>(node - 1)];
    // The braces build a new array before the assignment, so the old sides are read before they
    // are overwritten.
    sides = {sides[left], sides[top], sides[right], sides[bot]};
    return pulled;
}

bool lit(const Grid& grid, int node) {
    for (int s = 0; s < 4; ++s) {
        const auto m = neighbour(node, s);
        // One segment on a shared edge covers it for both nodes; an outer edge needs the node's
        // own.
        const bool covered = flag(grid, node, s) == 1 || (m && flag(grid, *m, facing(s)) == 1);
        if (!covered) return false;
    }
    return true;
}

bool solved(const Grid& grid) {
    for (int n = 1; n <= kNodes; ++n)
        if (lit(grid, n) != (n == 3 || n == 4)) return false;
    return true;
}

}  // namespace game::medi
