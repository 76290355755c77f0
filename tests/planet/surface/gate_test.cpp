// The canyon gate opens only while the house's beam set holds: the arm fitted,
// the laser on it, the arm at position 1 and the mirror placed. Any one of
// them missing keeps the gate shut with its message.

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/scene.h"
#include "planet/surface/beamset.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

namespace game {
namespace {

class Gate : public gametest::GameTest {};

TEST_F(Gate, OpensOnlyWhileTheBeamSetHolds) {
    struct Case {
        const char* what;
        int arm, laser, position, mirror;
        bool opens;
    };
    const Case cases[] = {
        {"the whole set", 1, 1, 1, 1, true},
        {"a new game", 0, 0, 1, 0, false},
        {"no mirror", 1, 1, 1, 0, false},
        {"arm at position 2", 1, 1, 2, 1, false},
        {"arm at position 3", 1, 1, 3, 1, false},
        {"no laser on the arm", 1, 0, 1, 1, false},
        {"no arm", 0, 1, 1, 1, false},
    };
    startGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSavedState();
        progress(Key::robotarmplaced, c.arm);
        progress(Key::laserplaced, c.laser);
        progress(Key::robotarmposnumber, c.position);
        progress(Key::mirrorplaced, c.mirror);
        EXPECT_EQ(beamsetholds(), c.opens);
        engine::gotoScene("planetgate");
        eng->wait(800);
        eng->tap(274, 181);
        EXPECT_EQ(box().get("planetgateopened").number(), c.opens ? 1 : 0);
        EXPECT_EQ(engine::isChannelPlaying(7), !c.opens);  // the message's sound
        eng->wait(2500);
    }
}

}  // namespace
}  // namespace game
