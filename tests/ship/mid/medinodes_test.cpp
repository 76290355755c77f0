// The node panel's rule on its own: what a tap gathers and turns, which
// nodes light, and that the panel cannot be solved in fewer than seven taps
// while every grid the taps reach keeps its twenty segments.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "ship/mid/medinodes.h"

using namespace game;
using medi::Grid;

namespace {

// The panel of a new game, from the keys' new-game values.
Grid startingGrid() {
    Grid g{};
    for (int n = 1; n <= medi::kNodes; ++n)
        for (int s = 0; s < 4; ++s)
            g[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(s)] =
                static_cast<int>(savedKey(medi::sideKey(n, s)).newGame);
    return g;
}

std::set<int> litNodes(const Grid& g) {
    std::set<int> lit;
    for (int n = 1; n <= medi::kNodes; ++n)
        if (medi::lit(g, n)) lit.insert(n);
    return lit;
}

std::array<int, 4> sides(const Grid& g, int n) { return g[static_cast<std::size_t>(n - 1)]; }

int segments(const Grid& g) {
    int count = 0;
    for (const auto& node : g)
        for (int f : node) count += f;
    return count;
}

// No inner edge carries a segment on both of its sides.
bool edgesSingle(const Grid& g) {
    for (int n = 1; n <= medi::kNodes; ++n)
        for (int s : {medi::right, medi::bot})
            if (auto m = medi::neighbour(n, s); m && sides(g, n)[s] == 1 && sides(g, *m)[medi::facing(s)] == 1)
                return false;
    return true;
}

}  // namespace

TEST(MediNodes, TheStartingPanelLightsNodesOneTwoFourFiveAndSeven) {
    const Grid g = startingGrid();
    EXPECT_EQ(litNodes(g), (std::set<int>{1, 2, 4, 5, 7}));
    EXPECT_FALSE(medi::solved(g));
    EXPECT_EQ(segments(g), 20);
    EXPECT_TRUE(edgesSingle(g));
}

TEST(MediNodes, ATapGathersTheFacingSegmentsThenTurnsTheNodeClockwise) {
    struct Case {
        int node;
        std::array<int, 4> after;  // top, right, bot, left of the tapped node
        std::vector<std::pair<int, int>> pulled;
    };
    const Case cases[] = {
        // All four sides set and nothing faces it: only the turn, which changes nothing.
        {1, {1, 1, 1, 1}, {}},
        // Node 6's top segment comes over to node 3's bot, then the node turns.
        {3, {1, 1, 0, 1}, {}},
        // Node 5 pulls 2's bot, 6's left and 8's top; 4's right is empty.
        {5, {1, 1, 1, 1}, {{2, medi::bot}, {6, medi::left}, {8, medi::top}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        Grid g = startingGrid();
        const auto pulled = medi::tapNode(g, c.node);
        EXPECT_EQ(sides(g, c.node), c.after);
        std::vector<std::pair<int, int>> got;
        for (const auto& p : pulled) got.emplace_back(p.node, p.side);
        EXPECT_EQ(got, c.pulled);
        for (const auto& [m, s] : c.pulled) EXPECT_EQ(sides(g, m)[s], 0);
        EXPECT_EQ(segments(g), 20);
        EXPECT_TRUE(edgesSingle(g));
    }
}

TEST(MediNodes, TheKnownSolutionLightsItsWayToNodesThreeAndFour) {
    const std::pair<int, std::set<int>> taps[] = {
        {3, {1, 2, 4, 5, 7}}, {3, {1, 4, 5, 7}}, {2, {1, 3, 4, 7}}, {2, {3, 4, 5, 7}},
        {6, {3, 4, 5, 7}},    {6, {3, 4, 7}},    {8, {3, 4}},
    };
    Grid g = startingGrid();
    int done = 0;
    for (const auto& [node, lit] : taps) {
        SCOPED_TRACE(++done);
        medi::tapNode(g, node);
        EXPECT_EQ(litNodes(g), lit);
        EXPECT_EQ(medi::solved(g), done == 7);
    }
}

TEST(MediNodes, TheOrderOfTheSameTapsDecides) {
    struct Order {
        int taps[7];
        bool solves;
    };
    const Order orders[] = {
        // Nodes 2 and 3 share an edge: which turns first matters.
        {{2, 2, 3, 3, 6, 6, 8}, false},
        // Node 8 shares no edge with 2, 3 or 6, nor 2 with 6: those taps may swap.
        {{8, 3, 3, 2, 2, 6, 6}, true},
        {{3, 3, 6, 6, 2, 2, 8}, true},
    };
    for (const Order& o : orders) {
        Grid g = startingGrid();
        for (int n : o.taps) medi::tapNode(g, n);
        EXPECT_EQ(medi::solved(g), o.solves) << o.taps[0] << o.taps[1] << o.taps[2];
    }
}

TEST(MediNodes, NoSixTapsSolveItAndEveryReachedGridKeepsItsSegments) {
    std::set<Grid> seen{startingGrid()};
    std::vector<Grid> frontier{startingGrid()};
    for (int depth = 1; depth <= 6; ++depth) {
        std::vector<Grid> next;
        for (const Grid& g : frontier)
            for (int n = 1; n <= medi::kNodes; ++n) {
                Grid h = g;
                medi::tapNode(h, n);
                ASSERT_FALSE(medi::solved(h)) << "solved in " << depth;
                ASSERT_EQ(segments(h), 20);
                ASSERT_TRUE(edgesSingle(h));
                if (seen.insert(h).second) next.push_back(h);
            }
        frontier = std::move(next);
    }
}
