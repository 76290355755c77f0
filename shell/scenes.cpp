/*
 * Ties each scene name to the function that makes the scene, in one constant table.
 * registerScenes() hands the rows to the engine, and sceneNames() lists the same rows, so the two
 * agree by construction. Nothing is built here: the table holds function pointers, and a scene
 * object comes into being only when its maker is called. These names are the texts that the
 * scene-change code passes to the engine, so renaming a row means changing the callers that use
 * the old name as well.
 */
#include "shell/scenes.h"

#include "shell/talvexgame.h"

namespace game {

namespace {
// One row of the table. To add a scene, declare its maker in the header, define it in the scene's
// module and add a row. A maker declared but given no row still compiles, yet the scene is neither
// registered nor listed; a row whose maker is defined nowhere fails at link time.
struct SceneEntry {
    // Points at a string literal in the table, so it lasts as long as the program. It must not be
    // null, because sceneNames() builds a string_view from it. Nothing here looks for duplicates,
    // so keep each name to one row.
    const char* name;
    // A plain function pointer, so the maker takes no arguments, and whatever a scene needs at
    // construction, such as a location's id, has to be supplied inside its maker. The unique_ptr
    // passes ownership of the new scene to the caller.
    std::unique_ptr<engine::Scene> (*make)();
};

// Scene name -> its module.
constexpr SceneEntry kScenes[] = {
    {"template", makeTemplate},
    {"terminaltemplate", makeTerminaltemplate},
    {"shuttleterminal", makeShuttleterminal},
    {"hangar", makeHangar},
    {"hangarcrate", makeHangarcrate},
    {"halla", makeHalla},
    {"engineering", makeEngineering},
    {"titlestart", makeTitlestart},
    {"title", makeTitle},
    {"credit", makeCredit},
    {"introone", makeIntroone},
    {"introtwo", makeIntrotwo},
    {"introthree", makeIntrothree},
    {"introfour", makeIntrofour},
    {"introfive", makeIntrofive},
    {"scenepodlaunch", makeScenepodlaunch},
    {"scenepodplanet", makeScenepodplanet},
    {"scenemagnusend", makeScenemagnusend},
    {"scenemagnusendtwo", makeScenemagnusendtwo},
    {"scenecontrolend", makeScenecontrolend},
    {"sceneplanetbaseend", makeSceneplanetbaseend},
    {"scenemanufactureend", makeScenemanufactureend},
    {"scenearmyend", makeScenearmyend},
    {"overlaystarchart", makeOverlaystarchart},
    {"options", makeOptions},
    {"optionslanguage", makeOptionslanguage},
    {"howtoplay", makeHowtoplay},
    {"moregames", makeMoregames},
    {"shuttlecontrols", makeShuttlecontrols},
    {"shuttlecompartment", makeShuttlecompartment},
    {"shuttleinside", makeShuttleinside},
    {"shuttleleftcabinet", makeShuttleleftcabinet},
    {"shuttlerightcabinet", makeShuttlerightcabinet},

    // Ship aft section, from the power core on
    {"engbardevice", makeEngbardevice},
    {"engrotatedevice", makeEngrotatedevice},
    {"engterminal", makeEngterminal},
    {"engroomtwoterminal", makeEngroomtwoterminal},
    {"engroomtwo", makeEngroomtwo},
    {"repchamber", makeRepchamber},
    {"engroomtwopipe", makeEngroomtwopipe},
    {"hallb", makeHallb},
    {"hallbterminal", makeHallbterminal},
    {"cargobayterminal", makeCargobayterminal},
    {"cargobay", makeCargobay},
    {"cargobaytubes", makeCargobaytubes},
    {"cargogripper", makeCargogripper},
    {"cargogripperdoor", makeCargogripperdoor},
    {"gripperdestroyed", makeGripperdestroyed},

    // Ship midsection
    {"hallc", makeHallc},
    {"crewquarters", makeCrewquarters},
    {"crewrotater", makeCrewrotater},
    {"crewman", makeCrewman},
    {"hallsquare", makeHallsquare},
    {"armory", makeArmory},
    {"armorycrate", makeArmorycrate},
    {"armorylocker", makeArmorylocker},
    {"armorysafe", makeArmorysafe},
    {"armorymissiles", makeArmorymissiles},
    {"medicalbay", makeMedicalbay},
    {"medipuzzle", makeMedipuzzle},
    {"medicalterminal", makeMedicalterminal},
    {"medicalrevita", makeMedicalrevita},
    {"medicalwallguard", makeMedicalwallguard},

    // Ship fore section
    {"halld", makeHalld},
    {"halldhatch", makeHalldhatch},
    {"halle", makeHalle},
    {"serviceroom", makeServiceroom},
    {"serviceknobs", makeServiceknobs},
    {"servicelevers", makeServicelevers},
    {"servicewindow", makeServicewindow},
    {"wastehall", makeWastehall},
    {"wasteroom", makeWasteroom},
    {"wastecompartment", makeWastecompartment},
    {"wastedroid", makeWastedroid},
    {"airlock", makeAirlock},
    {"spacedeck", makeSpacedeck},
    {"spaceladder", makeSpaceladder},
    {"spacetop", makeSpacetop},
    {"navigation", makeNavigation},
    {"navchart", makeNavchart},
    {"navpod", makeNavpod},
    {"navcenter", makeNavcenter},
    {"navcore", makeNavcore},
    {"navterminal", makeNavterminal},
    {"bridge", makeBridge},
    {"bridgechair", makeBridgechair},
    {"bridgechairterminal", makeBridgechairterminal},
    {"bridgeconsole", makeBridgeconsole},
    {"bridgeterminal", makeBridgeterminal},
    {"bridgescreen", makeBridgescreen},
    {"escapepod", makeEscapepod},
    {"escapepodterminal", makeEscapepodterminal},

    // Planet surface
    {"planetpodlanded", makePlanetpodlanded},
    {"planetcave", makePlanetcave},
    {"planetcaveinside", makePlanetcaveinside},
    {"planetcavesymbols", makePlanetcavesymbols},
    {"planetcavelasers", makePlanetcavelasers},
    {"planetcaveplatform", makePlanetcaveplatform},
    {"planetcavepipe", makePlanetcavepipe},
    {"planetcavepipeinside", makePlanetcavepipeinside},
    {"planetpodpath", makePlanetpodpath},
    {"planetpodpathpipe", makePlanetpodpathpipe},
    {"planetpodpathpod", makePlanetpodpathpod},
    {"planetbase", makePlanetbase},
    {"planethouse", makePlanethouse},
    {"planethouseinside", makePlanethouseinside},
    {"planetgate", makePlanetgate},
    {"planetbunker", makePlanetbunker},
    {"planethousemirrors", makePlanethousemirrors},
    {"planethousefloor", makePlanethousefloor},
    {"planethousearm", makePlanethousearm},
    {"planethousewindow", makePlanethousewindow},
    {"planetbunkerinside", makePlanetbunkerinside},
    {"bunkerswitch", makeBunkerswitch},
    {"bunkerpipes", makeBunkerpipes},
    {"bunkerrobot", makeBunkerrobot},
    {"bunkerdrain", makeBunkerdrain},

    // Planet base
    {"basedoor", makeBasedoor},
    {"basehalla", makeBasehalla},
    {"basehallb", makeBasehallb},
    {"basehallsquare", makeBasehallsquare},
    {"basearmory", makeBasearmory},
    {"basearmorychest", makeBasearmorychest},
    {"basearmorychestopen", makeBasearmorychestopen},
    {"basearmorytable", makeBasearmorytable},
    {"basesewerdoor", makeBasesewerdoor},
    {"basesewer", makeBasesewer},
    {"basesewerlit", makeBasesewerlit},
    {"basesewerchest", makeBasesewerchest},
    {"basesewervent", makeBasesewervent},
    {"baseventinside", makeBaseventinside},
    {"baserocket", makeBaserocket},
    {"baserocketfuel", makeBaserocketfuel},
    {"baselaunchroom", makeBaselaunchroom},
    {"baselaunchterminal", makeBaselaunchterminal},
    {"baselaunchroomchest", makeBaselaunchroomchest},
    {"baseelevatorview", makeBaseelevatorview},
    {"baseelevatorinside", makeBaseelevatorinside},
    {"basecommunications", makeBasecommunications},
    {"basecomterminal", makeBasecomterminal},
    {"basecomdoor", makeBasecomdoor},
    {"baseserviceroom", makeBaseserviceroom},
    {"baseserviceelevator", makeBaseserviceelevator},
    {"baseelevatorladder", makeBaseelevatorladder},
    {"basecontrol", makeBasecontrol},

    // Player aids
    {"hints", makeHints},
    {"morehelp", makeMorehelp},
    {"map", makeMap},
    {"mapplanet", makeMapplanet},
    {"datapad", makeDatapad},
};
}  // namespace

// Builds a fresh vector at each call, so the caller may sort or trim its copy without touching the
// table. The order is that of the rows: "template" is at index 0, "hangar" at 3 and "titlestart"
// at 7.
std::vector<std::string_view> sceneNames() {
    std::vector<std::string_view> names;
    // The views refer to the literals of the table and not to the vector, so they stay valid after
    // the vector is gone.
    for (const SceneEntry& s : kScenes) names.push_back(s.name);
    return names;
}

// Must run before the first change to a scene of this table, because changeScene() finds its
// target by name and lifts the curtain again when the engine refuses it.
void registerScenes() {
    // For the row of "halla" this passes the name and makeHalla itself, without calling it, so
    // registering the whole table constructs no scene.
    for (const SceneEntry& s : kScenes) engine::registerScene(s.name, s.make);
}

}  // namespace game
