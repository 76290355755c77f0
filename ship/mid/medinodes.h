#pragma once
// The medical node panel's rule, apart from its pictures: nine nodes in a
// 3 x 3 grid, each with a segment or none on each of its four sides. A tap
// on a node pulls in the segments its neighbours hold on the sides facing
// it, then turns the node a quarter clockwise, segments and all. A node is
// lit when each of its sides is covered, by its own segment or, on an inner
// side, by the neighbour's facing one. The panel is solved when exactly
// nodes 3 and 4 are lit.

#include <array>
#include <optional>
#include <vector>

#include "shell/savedkeys.h"

namespace game::medi {

// Sides in clockwise order, so a quarter turn is one step.
enum Side { top = 0, right = 1, bot = 2, left = 3 };
inline constexpr int kNodes = 9;

inline constexpr int facing(int side) { return (side + 2) % 4; }
// The node (1..9) on that side of `node`, none on an edge.
std::optional<int> neighbour(int node, int side);

// The side flags by node (1..9, at index node - 1) and side.
using Grid = std::array<std::array<int, 4>, kNodes>;

// The saved key of a side flag ("medidot<n><side>").
Key sideKey(int node, int side);
// The grid as `state` holds it, and back; play changes `state` only.
Grid gridFromState();
void gridToState(const Grid& grid);

struct Pulled {
    int node, side;  // the neighbour's side whose segment moved onto the tapped node
};
// One tap on `node`: gathers, then turns its flags a quarter clockwise.
// Returns the neighbours' sides that gave up a segment.
std::vector<Pulled> tapNode(Grid& grid, int node);

bool lit(const Grid& grid, int node);
// Lit nodes 3 and 4 and no other.
bool solved(const Grid& grid);

}  // namespace game::medi
