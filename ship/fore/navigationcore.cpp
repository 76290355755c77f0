/*
 * Compares the ring counts stored for the core's four corners with a fixed table and records the
 * first full match in the shared progress state.
 */
#include "ship/fore/navigationcore.h"

#include <algorithm>

#include "shell/state.h"

namespace game {

namespace {
struct CornerTarget {
    Key engaged;
    int count;
};
constexpr CornerTarget kTarget[] = {
    {Key::cubetopleft, 3},
    {Key::cubetopright, 1},
    {Key::cubebotright, 1},
    {Key::cubebotleft, 2},
};
}  // namespace

bool navcoretest() {
    // Each corner must match exactly: 3, 1, 1, 1 fails because the bottom left needs 2.
    const bool match = std::all_of(std::begin(kTarget), std::end(kTarget),
                                   [](const CornerTarget& c) { return value(c.engaged) == c.count; });
    // Both scenes run this on every entry, so the flag is written only while it is still off.
    if (match && !isOn(Key::navcoreactivated)) progress(Key::navcoreactivated, 1);
    return match;
}

}  // namespace game
