/*
 * Sends the player to the location whose id is stored under Key::scene. The id is looked up in a
 * table of scene names, and a match starts a 400 ms timer that makes the change. An id without a
 * row leads to no change: the curtain is faded out again and the transition state reset on the
 * present screen. The table's completeness is checked at compile time, so a gap in it stops the
 * build instead of stranding a saved game.
 */
#include "frontend/gotosavedscene.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/scene.h"
#include "engine/time.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/state.h"

namespace game {

namespace {

// One location a save can lead to. The views point at string literals, which live as long as the
// program, so rows can be copied or referred to freely.
struct SavedSceneRow {
    int id;
    std::string_view scene;  // the location whose creation writes this id (0: the intro writes none)
    // Ids 0 to 3 each have a name of their own and all from 4 on share one. Code that wants to
    // reach the pending change in timerStash must use the name in the row that started it.
    std::string_view timer;  // the pending change's name in timerStash
};

// Scene id -> the scene that wrote it. Every id from 0 to 122 has its row.
constexpr SavedSceneRow kSavedScenes[] = {
    {0, "introone", "titlestartpressedtimera"},
    {1, "hangar", "titlestartpressedtimerb"},
    {2, "hangarcrate", "titlestartpressedtimerc"},
    {3, "shuttlecompartment", "titlestartpressedtimerd"},
    {4, "shuttleinside", "titlestartpressedtimere"},
    {5, "shuttleterminal", "titlestartpressedtimere"},
    {6, "shuttlecontrols", "titlestartpressedtimere"},
    {7, "halla", "titlestartpressedtimere"},
    {8, "engineering", "titlestartpressedtimere"},
    {9, "engrotatedevice", "titlestartpressedtimere"},
    {10, "engbardevice", "titlestartpressedtimere"},
    {11, "engterminal", "titlestartpressedtimere"},
    {12, "hallb", "titlestartpressedtimere"},
    {13, "engroomtwo", "titlestartpressedtimere"},
    {14, "shuttleleftcabinet", "titlestartpressedtimere"},
    {15, "cargobay", "titlestartpressedtimere"},
    {16, "cargogripper", "titlestartpressedtimere"},
    {17, "cargogripperdoor", "titlestartpressedtimere"},
    {18, "cargobayterminal", "titlestartpressedtimere"},
    {19, "cargobaytubes", "titlestartpressedtimere"},
    {20, "hallbterminal", "titlestartpressedtimere"},
    {21, "engroomtwoterminal", "titlestartpressedtimere"},
    {22, "hallc", "titlestartpressedtimere"},
    {23, "hallsquare", "titlestartpressedtimere"},
    {24, "crewquarters", "titlestartpressedtimere"},
    {25, "armory", "titlestartpressedtimere"},
    {26, "medicalbay", "titlestartpressedtimere"},
    {27, "medipuzzle", "titlestartpressedtimere"},
    {28, "medicalterminal", "titlestartpressedtimere"},
    {29, "medicalrevita", "titlestartpressedtimere"},
    {30, "medicalwallguard", "titlestartpressedtimere"},
    {31, "gripperdestroyed", "titlestartpressedtimere"},
    {32, "halld", "titlestartpressedtimere"},
    {33, "halldhatch", "titlestartpressedtimere"},
    {34, "serviceroom", "titlestartpressedtimere"},
    {35, "serviceknobs", "titlestartpressedtimere"},
    {36, "servicelevers", "titlestartpressedtimere"},
    {37, "servicewindow", "titlestartpressedtimere"},
    {38, "halle", "titlestartpressedtimere"},
    {39, "wastehall", "titlestartpressedtimere"},
    {40, "wasteroom", "titlestartpressedtimere"},
    {41, "wastedroid", "titlestartpressedtimere"},
    {42, "wastecompartment", "titlestartpressedtimere"},
    {43, "repchamber", "titlestartpressedtimere"},
    {44, "engroomtwopipe", "titlestartpressedtimere"},
    {45, "shuttlerightcabinet", "titlestartpressedtimere"},
    {46, "crewrotater", "titlestartpressedtimere"},
    {47, "crewman", "titlestartpressedtimere"},
    {48, "armorycrate", "titlestartpressedtimere"},
    {49, "armorysafe", "titlestartpressedtimere"},
    {50, "armorymissiles", "titlestartpressedtimere"},
    {51, "armorylocker", "titlestartpressedtimere"},
    {52, "navigation", "titlestartpressedtimere"},
    {53, "airlock", "titlestartpressedtimere"},
    {54, "navchart", "titlestartpressedtimere"},
    {55, "navcore", "titlestartpressedtimere"},
    {56, "navpod", "titlestartpressedtimere"},
    {57, "navterminal", "titlestartpressedtimere"},
    {58, "spacedeck", "titlestartpressedtimere"},
    {59, "escapepod", "titlestartpressedtimere"},
    {60, "bridge", "titlestartpressedtimere"},
    {61, "spaceladder", "titlestartpressedtimere"},
    {62, "spacetop", "titlestartpressedtimere"},
    {63, "bridgechair", "titlestartpressedtimere"},
    {64, "bridgeconsole", "titlestartpressedtimere"},
    {65, "bridgeterminal", "titlestartpressedtimere"},
    {66, "navcenter", "titlestartpressedtimere"},
    {67, "bridgechairterminal", "titlestartpressedtimere"},
    {68, "escapepodterminal", "titlestartpressedtimere"},
    {69, "planetpodlanded", "titlestartpressedtimere"},
    {70, "planetcave", "titlestartpressedtimere"},
    {71, "planetcaveinside", "titlestartpressedtimere"},
    {72, "planethouse", "titlestartpressedtimere"},
    {73, "planethouseinside", "titlestartpressedtimere"},
    {74, "planetcavesymbols", "titlestartpressedtimere"},
    {75, "planetcavelasers", "titlestartpressedtimere"},
    {76, "planetcaveplatform", "titlestartpressedtimere"},
    {77, "planetcavepipe", "titlestartpressedtimere"},
    {78, "planetpodpath", "titlestartpressedtimere"},
    {79, "planetbase", "titlestartpressedtimere"},
    {80, "planetpodpathpipe", "titlestartpressedtimere"},
    {81, "planetpodpathpod", "titlestartpressedtimere"},
    {82, "planetgate", "titlestartpressedtimere"},
    {83, "planetbunker", "titlestartpressedtimere"},
    {84, "planetbunkerinside", "titlestartpressedtimere"},
    {85, "bunkerswitch", "titlestartpressedtimere"},
    {86, "bunkerpipes", "titlestartpressedtimere"},
    {87, "bunkerrobot", "titlestartpressedtimere"},
    {88, "bunkerdrain", "titlestartpressedtimere"},
    {89, "planetcavepipeinside", "titlestartpressedtimere"},
    {90, "planethousemirrors", "titlestartpressedtimere"},
    {91, "planethousefloor", "titlestartpressedtimere"},
    {92, "planethousearm", "titlestartpressedtimere"},
    {93, "planethousewindow", "titlestartpressedtimere"},
    {94, "basedoor", "titlestartpressedtimere"},
    {95, "basehalla", "titlestartpressedtimere"},
    {96, "basesewerdoor", "titlestartpressedtimere"},
    {97, "basesewer", "titlestartpressedtimere"},
    {98, "basesewervent", "titlestartpressedtimere"},
    {99, "basehallb", "titlestartpressedtimere"},
    {100, "basearmory", "titlestartpressedtimere"},
    {101, "basearmorychest", "titlestartpressedtimere"},
    {102, "basearmorytable", "titlestartpressedtimere"},
    {103, "baserocket", "titlestartpressedtimere"},
    {104, "baserocketfuel", "titlestartpressedtimere"},
    {105, "baselaunchroom", "titlestartpressedtimere"},
    {106, "baselaunchterminal", "titlestartpressedtimere"},
    {107, "baselaunchroomchest", "titlestartpressedtimere"},
    {108, "basehallsquare", "titlestartpressedtimere"},
    {109, "baseelevatorview", "titlestartpressedtimere"},
    {110, "baseelevatorinside", "titlestartpressedtimere"},
    {111, "baseventinside", "titlestartpressedtimere"},
    {112, "basecommunications", "titlestartpressedtimere"},
    {113, "basecomterminal", "titlestartpressedtimere"},
    {114, "basecomdoor", "titlestartpressedtimere"},
    {115, "baseserviceroom", "titlestartpressedtimere"},
    {116, "baseserviceelevator", "titlestartpressedtimere"},
    {117, "basearmorychestopen", "titlestartpressedtimere"},
    {118, "basesewerlit", "titlestartpressedtimere"},
    {119, "basesewerchest", "titlestartpressedtimere"},
    {120, "baseelevatorladder", "titlestartpressedtimere"},
    {121, "basecontrol", "titlestartpressedtimere"},
    {122, "bridgescreen", "titlestartpressedtimere"},
};

// Holds each id against its position. Were the row for 42 left out, position 42 would hold id 43
// and the result would be false; a repeated id or two swapped rows fail in the same way.
constexpr bool idsRunWithoutGap() {
    for (std::size_t i = 0; i < std::size(kSavedScenes); ++i)
        if (kSavedScenes[i].id != static_cast<int>(i)) return false;
    return true;
}
// The order check alone would miss rows lost from the end: without the row for 122, ids 0 to 121
// would still run without a gap. The count catches that. A location added as id 123 therefore
// needs its row at the end and the count here raised to 124.
static_assert(std::size(kSavedScenes) == 123 && idsRunWithoutGap());

}  // namespace

// Call it with the curtain already closed. It returns at once in either case; on a match the scene
// changes only when the timer fires, so the present scene is still there when the caller goes on.
void gotosavedscene() {
    // Kept as a double so that the comparison below is exact. A stored 12 finds "hallb", while
    // 12.5, -1 or 123 match no row and fall through to the recovery after the loop; a cast to int
    // would turn 12.5 into 12 and load a scene the store never named.
    const double id = value(Key::scene);
    for (const SavedSceneRow& row : kSavedScenes) {
        if (row.id != id) continue;
        // The closure carries its own string for the scene name, so it needs nothing of this
        // function when it runs 400 ms later. Stashing the timer under the row's name keeps the
        // pending change within reach until then.
        timerStash().put(row.timer, engine::startTimer(400, [scene = std::string(row.scene)] { changeScene(scene); }));
        return;
    }
    // Only a damaged store gets here. The caller has already closed the
    // curtain; open it again so the player is not left before a black screen.
    std::fprintf(stderr, "gotosavedscene: no scene for id %g; staying here\n", id);
    // Cancelled before the new fade starts, so that a transition stashed under this name does not
    // run on beside it.
    transitionStash().cancel("onTouchMenu");
    transitionStash().put("transitionfade", engine::transitionTo(ui().transitionfade, engine::Prop::Alpha, 0, 400));
    // Called straight away, not on the fade's completion, so the reset does not wait the 400 ms
    // the curtain takes to clear.
    resettransition();
}

}  // namespace game
