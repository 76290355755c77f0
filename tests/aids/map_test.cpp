// The map screens: where map and marker open for the room that was left, how
// far a drag may take them, and which touches drag at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aids/maprooms.h"
#include "engine/display.h"
#include "engine/scene.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;

namespace {

struct At {
    float x, y;
};

void expectAt(const char* name, At want) {
    engine::Object o = engine::namedObject(name);
    EXPECT_FLOAT_EQ(o.x(), want.x) << name;
    EXPECT_FLOAT_EQ(o.y(), want.y) << name;
}

class MapTest : public GameTest {
protected:
    // Opens the map screen as the map button would from room `id`, past the scene change.
    void open(const char* screen, int id, bool podlaunched = false) {
        startGame();
        progress(Key::scene, id);
        progress(Key::podlaunched, podlaunched ? 1 : 0);
        engine::gotoScene(screen);
        eng->wait(450);
    }
    // One finger from (x1, y1) through each point in turn; lifted at the end.
    void drag(float x1, float y1, std::vector<At> through) {
        eng->down(x1, y1);
        for (At p : through) {
            eng->frames(1);
            eng->move(p.x, p.y);
        }
        eng->up(through.back().x, through.back().y);
    }
};

struct Opening {
    const char* screen;
    int id;
    At map, marker;
};

TEST_F(MapTest, EachMapOpensOnTheRoomThatWasLeft) {
    const std::vector<Opening> cases = {
        {"map", 1, {277, -158}, {243, 190}},      // the hangar: the first places, but in a group
        {"map", 45, {71, -180}, {239, 170}},      // a shuttle cabinet counts as the shuttle
        {"map", 68, {97, 481}, {237, 160}},       // the escape-pod terminal, as the escape pod
        {"map", 122, {284, 512}, {251, 66}},      // the video call, on the bridge
        {"map", 99, {277, -158}, {243, 190}},     // a planet room is on no ship group
        {"mapplanet", 69, {117, -192}, {240, 182}},
        {"mapplanet", 111, {-32, 283}, {285, 142}},
        {"mapplanet", 121, {-32, -192}, {284, 171}},
        {"mapplanet", 108, {277, -158}, {243, 190}},  // the hall square: in no group
    };
    for (const Opening& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.id));
        open(c.screen, c.id, std::string(c.screen) == "mapplanet");
        expectAt("mapimage", c.map);
        expectAt("mapmarker", c.marker);
        EXPECT_EQ(value(Key::mapisactive), 1);
        EXPECT_EQ(value(Key::scene), c.id);
        TearDown();
    }
}

// Every room of the ship lies on the ship map, every room of the planet but
// the unreachable hall square on the planet map, and no room on both.
TEST(MapRooms, EveryRoomLiesOnItsOwnMap) {
    for (int id = 1; id <= 122; ++id) {
        SCOPED_TRACE(id);
        const bool ship = id <= 68 || id == 122;
        EXPECT_EQ(roomgroup(MapKind::ship, id) != nullptr, ship);
        EXPECT_EQ(roomgroup(MapKind::planet, id) != nullptr, !ship && id != 108);
    }
    EXPECT_EQ(roomgroup(MapKind::ship, 0), nullptr);
    EXPECT_EQ(roomgroup(MapKind::ship, 68), roomgroup(MapKind::ship, 59));
    EXPECT_EQ(roomgroup(MapKind::ship, 68)->room, 12);
    EXPECT_EQ(roomgroup(MapKind::ship, 7)->room, 0);  // hall A has no number
    EXPECT_EQ(roomgroup(MapKind::planet, 79)->room, 9);
}

struct Drag {
    const char* what;
    const char* screen;
    int id;
    std::vector<At> through;  // finger points after a touch-down at (240, 160)
    At map, marker;
};

TEST_F(MapTest, ADragKeepsTheMapOverTheScreenAndTheMarkerOnItsRoom) {
    const std::vector<Drag> cases = {
        {"hangar, far right", "map", 1, {{440, 160}, {600, 160}}, {512, -158}, {478, 190}},
        {"hangar, right and down", "map", 1, {{479, 319}}, {512, 1}, {478, 349}},
        {"escape pod, up and left", "map", 68, {{100, 20}}, {-32, 341}, {107, 20}},
        // The vent shaft's window reaches lower than the map's range allows.
        {"vent shaft, fully up", "mapplanet", 111, {{240, -400}}, {-32, -192}, {285, -333}},
        // The marker starts a point above its window and steps in at once.
        {"canyon house, sideways", "mapplanet", 72, {{250, 160}}, {354, -192}, {260, 182}},
        // The hall square has no window: the marker follows the finger freely.
        {"hall square", "mapplanet", 108, {{0, 319}}, {37, 1}, {3, 349}},
    };
    for (const Drag& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.screen, c.id, std::string(c.screen) == "mapplanet");
        drag(240, 160, c.through);
        expectAt("mapimage", c.map);
        expectAt("mapmarker", c.marker);
        TearDown();
    }
}

// The map in the ship's first group dragged fully right and down: the marker
// rests in its window's corner, 34 left of and 348 below the map's centre.
TEST_F(MapTest, TheMarkerStopsWithTheMapAtTheCorner) {
    open("map", 1);
    drag(10, 10, {{470, 700}});
    expectAt("mapimage", {512, 512});
    expectAt("mapmarker", {478, 860});
}

// Every move counts from the touch-down: past a bound the finger must come
// all the way back before the map moves again.
TEST_F(MapTest, AFingerPastABoundMustComeBackBeforeTheMapMoves) {
    open("map", 1);  // map x 277: the bound 512 is 235 to the right
    eng->down(100, 160);
    eng->move(435, 160);  // 100 past the bound
    EXPECT_FLOAT_EQ(engine::namedObject("mapimage").x(), 512);
    eng->move(345, 160);  // back 90: still past
    EXPECT_FLOAT_EQ(engine::namedObject("mapimage").x(), 512);
    eng->move(325, 160);  // back 110: 10 inside
    EXPECT_FLOAT_EQ(engine::namedObject("mapimage").x(), 502);
    eng->up(325, 160);
}

// During the change into the screen a drag moves nothing; the first move
// after it puts the map at the whole travel since the touch-down.
TEST_F(MapTest, ADragBegunDuringTheArrivalWaitsForIt) {
    startGame();
    progress(Key::scene, 1);
    setState(Key::transitioninprogress, 1);  // as the map button leaves it
    engine::gotoScene("map");
    eng->wait(200);
    eng->down(240, 160);
    eng->move(200, 160);
    EXPECT_FLOAT_EQ(engine::namedObject("mapimage").x(), 277);
    eng->wait(300);
    eng->move(180, 170);
    expectAt("mapimage", {217, -148});
    expectAt("mapmarker", {183, 200});
    eng->up(180, 170);
}

// Only a touch that went down on the map drags it: one that began on the
// data pad icon while the change into the screen ran (so the icon let it be)
// and slides onto the map afterwards leaves the map where it is.
TEST_F(MapTest, ATouchBegunOnAnIconDoesNotDragTheMap) {
    startGame();
    progress(Key::scene, 1);
    setState(Key::transitioninprogress, 1);
    engine::gotoScene("map");
    eng->wait(200);
    eng->down(423, 40);
    eng->wait(300);
    ASSERT_EQ(value(Key::transitioninprogress), 0);
    eng->move(300, 160);
    eng->move(200, 200);
    expectAt("mapimage", {277, -158});
    expectAt("mapmarker", {243, 190});
    eng->up(200, 200);
    EXPECT_EQ(engine::currentScene(), "map");
}

// A drag that passes over an icon keeps moving the map, and lifting the
// finger there does not tap it.
TEST_F(MapTest, ADragOverAnIconKeepsDraggingTheMap) {
    open("map", 1);
    drag(300, 200, {{360, 120}, {423, 40}});
    expectAt("mapimage", {400, -192});
    EXPECT_EQ(engine::currentScene(), "map");
    EXPECT_EQ(value(Key::transitioninprogress), 0);
}

TEST_F(MapTest, OnATallPhoneOnlyTheIconsMove) {
    for (bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "not tall");
        startGame();
        state().iphonefive = tall;
        progress(Key::scene, 1);
        engine::gotoScene("map");
        eng->wait(1500);  // inside the pulse: only the sizes change
        EXPECT_FLOAT_EQ(engine::namedObject("mapdatapad").y(), tall ? 65 : 40);
        EXPECT_FLOAT_EQ(engine::namedObject("mapback").y(), tall ? 267 : 292);
        expectAt("mapimage", {277, -158});
        expectAt("mapmarker", {243, 190});
        TearDown();
    }
}

}  // namespace
