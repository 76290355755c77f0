// Back into the game by the saved id: each id leads to the one scene that
// writes it, after the curtain has closed, under its row's timer name.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene.h"
#include "frontend/gotosavedscene.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;

namespace {

struct Row {
    int id;
    const char* scene;
};
// Spelled out in full, so a swapped or missing row in the game shows up here. The ids run from 0
// to 122 without a gap; a new one needs a row here, and the first id without a row, 123 in the
// last test, has to move with it.
constexpr Row kExpected[] = {
        {0, "introone"},
        {1, "hangar"},
        {2, "hangarcrate"},
        {3, "shuttlecompartment"},
        {4, "shuttleinside"},
        {5, "shuttleterminal"},
        {6, "shuttlecontrols"},
        {7, "halla"},
        {8, "engineering"},
        {9, "engrotatedevice"},
        {10, "engbardevice"},
        {11, "engterminal"},
        {12, "hallb"},
        {13, "engroomtwo"},
        {14, "shuttleleftcabinet"},
        {15, "cargobay"},
        {16, "cargogripper"},
        {17, "cargogripperdoor"},
        {18, "cargobayterminal"},
        {19, "cargobaytubes"},
        {20, "hallbterminal"},
        {21, "engroomtwoterminal"},
        {22, "hallc"},
        {23, "hallsquare"},
        {24, "crewquarters"},
        {25, "armory"},
        {26, "medicalbay"},
        {27, "medipuzzle"},
        {28, "medicalterminal"},
        {29, "medicalrevita"},
        {30, "medicalwallguard"},
        {31, "gripperdestroyed"},
        {32, "halld"},
        {33, "halldhatch"},
        {34, "serviceroom"},
        {35, "serviceknobs"},
        {36, "servicelevers"},
        {37, "servicewindow"},
        {38, "halle"},
        {39, "wastehall"},
        {40, "wasteroom"},
        {41, "wastedroid"},
        {42, "wastecompartment"},
        {43, "repchamber"},
        {44, "engroomtwopipe"},
        {45, "shuttlerightcabinet"},
        {46, "crewrotater"},
        {47, "crewman"},
        {48, "armorycrate"},
        {49, "armorysafe"},
        {50, "armorymissiles"},
        {51, "armorylocker"},
        {52, "navigation"},
        {53, "airlock"},
        {54, "navchart"},
        {55, "navcore"},
        {56, "navpod"},
        {57, "navterminal"},
        {58, "spacedeck"},
        {59, "escapepod"},
        {60, "bridge"},
        {61, "spaceladder"},
        {62, "spacetop"},
        {63, "bridgechair"},
        {64, "bridgeconsole"},
        {65, "bridgeterminal"},
        {66, "navcenter"},
        {67, "bridgechairterminal"},
        {68, "escapepodterminal"},
        {69, "planetpodlanded"},
        {70, "planetcave"},
        {71, "planetcaveinside"},
        {72, "planethouse"},
        {73, "planethouseinside"},
        {74, "planetcavesymbols"},
        {75, "planetcavelasers"},
        {76, "planetcaveplatform"},
        {77, "planetcavepipe"},
        {78, "planetpodpath"},
        {79, "planetbase"},
        {80, "planetpodpathpipe"},
        {81, "planetpodpathpod"},
        {82, "planetgate"},
        {83, "planetbunker"},
        {84, "planetbunkerinside"},
        {85, "bunkerswitch"},
        {86, "bunkerpipes"},
        {87, "bunkerrobot"},
        {88, "bunkerdrain"},
        {89, "planetcavepipeinside"},
        {90, "planethousemirrors"},
        {91, "planethousefloor"},
        {92, "planethousearm"},
        {93, "planethousewindow"},
        {94, "basedoor"},
        {95, "basehalla"},
        {96, "basesewerdoor"},
        {97, "basesewer"},
        {98, "basesewervent"},
        {99, "basehallb"},
        {100, "basearmory"},
        {101, "basearmorychest"},
        {102, "basearmorytable"},
        {103, "baserocket"},
        {104, "baserocketfuel"},
        {105, "baselaunchroom"},
        {106, "baselaunchterminal"},
        {107, "baselaunchroomchest"},
        {108, "basehallsquare"},
        {109, "baseelevatorview"},
        {110, "baseelevatorinside"},
        {111, "baseventinside"},
        {112, "basecommunications"},
        {113, "basecomterminal"},
        {114, "basecomdoor"},
        {115, "baseserviceroom"},
        {116, "baseserviceelevator"},
        {117, "basearmorychestopen"},
        {118, "basesewerlit"},
        {119, "basesewerchest"},
        {120, "baseelevatorladder"},
        {121, "basecontrol"},
        {122, "bridgescreen"},
};

const char* timerName(int id) {
    static const char* const names[] = {"titlestartpressedtimera", "titlestartpressedtimerb", "titlestartpressedtimerc",
                                        "titlestartpressedtimerd", "titlestartpressedtimere"};
    // Ids 0 to 3 have a name each and all from 4 up share the fifth: id 2 gives the name ending in
    // c, id 60 the one ending in e. The id must not be negative, as it is used as an index.
    return names[id < 4 ? id : 4];
}

}  // namespace

TEST_F(GameTest, EverySavedIdLeadsToItsSceneUnderItsTimerName) {
    startGame();
    // Stand-ins that write their own id, as the real scenes do.
    for (const Row& r : kExpected) addRoom(r.scene, r.id, "nowhere");
    // An id outside the table, so the starting room cannot be mistaken for one of the targets.
    addRoom("caller", 500, "nowhere");
    engine::gotoScene("caller");
    // Lets the arrival in the caller finish before the first jump begins.
    eng->wait(800);
    for (const Row& r : kExpected) {
        SCOPED_TRACE(r.scene);
        setState(Key::scene, r.id);
        changefadescene();
        gotosavedscene();
        // The caller in the first round, afterwards the scene of the row before.
        const std::string before = engine::currentScene();
        // The numbers 0 to 4 cover all five names, and exactly one may be held. For id 60 that is
        // the fifth; a name left over from an earlier row would fail here too.
        for (int other : {0, 1, 2, 3, 4})
            EXPECT_EQ(timerStash().holds(timerName(other)), timerName(other) == std::string(timerName(r.id)));
        // Just short of 400 ms the old scene must still be there, as the curtain is not fully
        // closed; the next frame brings the change.
        eng->wait(366);
        EXPECT_EQ(engine::currentScene(), before);
        eng->frames(1);  // 400 ms
        EXPECT_EQ(engine::currentScene(), r.scene);
        EXPECT_EQ(value(Key::scene), r.id);
        // The id must have reached the saved data as well as the running state. It is compared as
        // a double, the type in which the store holds numbers.
        EXPECT_EQ(box().get("scene"), engine::StoreValue::of(static_cast<double>(r.id)));
        // The curtain takes this long to open again. The next round needs the transition over
        // before it starts its own.
        eng->wait(400);
        EXPECT_EQ(value(Key::transitioninprogress), 0);
        EXPECT_FLOAT_EQ(ui().transitionfade.alpha(), 0);
    }
}

TEST_F(GameTest, ASavedIdWithoutARowReopensTheCurtain) {
    // One past the last row, one below the first, and one between two rows: cut to a whole number,
    // 2.5 would wrongly open scene 2.
    for (double id : {123.0, -1.0, 2.5}) {
        SCOPED_TRACE(id);
        // Each round plays a fresh game, so nothing from the last bad id carries over.
        startGame();
        addRoom("caller", 7, "nowhere");
        engine::gotoScene("caller");
        eng->wait(800);
        setState(Key::scene, id);  // only a damaged store could hold it
        changefadescene();
        gotosavedscene();
        // The flag falls at once, not when the curtain has opened, and no jump is left waiting
        // under any of the five names.
        EXPECT_EQ(value(Key::transitioninprogress), 0);
        for (int row : {0, 1, 2, 3, 4}) EXPECT_FALSE(timerStash().holds(timerName(row)));
        eng->wait(200);
        // The curtain is already on its way back here, and 500 ms after the call it is fully open.
        EXPECT_LT(ui().transitionfade.alpha(), 0.6f);
        eng->wait(300);
        EXPECT_FLOAT_EQ(ui().transitionfade.alpha(), 0);
        // Well beyond the 400 ms a jump takes, so a late one would show.
        eng->wait(1000);
        EXPECT_EQ(engine::currentScene(), "caller");
        eng->tap(240, 160);  // the caller's hotspots take taps again
        EXPECT_EQ(gametest::TestRoom::taps, 1);
        // Ends this round's game before the next startGame. GoogleTest calls TearDown once more
        // after the test, so it has to bear a second call with no game running.
        TearDown();
    }
}
