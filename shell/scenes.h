/*
 * Declares the makers through which the game's scenes are created, without showing any scene
 * class. Each maker takes nothing and returns an owned engine::Scene, which lets scenes.cpp keep
 * them all in one table of function pointers. The declarations follow the order of that table,
 * which makes the two lists easy to compare. A scene's module can therefore change its class
 * freely as long as its maker keeps this form.
 */
#pragma once
// Every scene module of the game offers one maker; shell/scenes.cpp registers
// them all under their scene names.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene.h"

namespace game {

// The name of every scene the game registers, in the table's order.
std::vector<std::string_view> sceneNames();

// The scene name is the maker's name without "make" and with a small first letter: makeTemplate is
// registered as "template". The rule is kept by hand in the table; the compiler does not check it.
std::unique_ptr<engine::Scene> makeTemplate();
std::unique_ptr<engine::Scene> makeTerminaltemplate();
std::unique_ptr<engine::Scene> makeShuttleterminal();
// A change to this scene goes by text: fadetoscene("hangar", ...) ends in gotoScene("hangar"), and
// the engine then uses the maker registered under that name. Callers of the scene-change functions
// do not need this header.
std::unique_ptr<engine::Scene> makeHangar();
std::unique_ptr<engine::Scene> makeHangarcrate();
std::unique_ptr<engine::Scene> makeHalla();
std::unique_ptr<engine::Scene> makeEngineering();
// This and makeTitle below are separate scenes, "titlestart" and "title"; a target text must match
// one of them in full.
std::unique_ptr<engine::Scene> makeTitlestart();
std::unique_ptr<engine::Scene> makeTitle();
std::unique_ptr<engine::Scene> makeCredit();
std::unique_ptr<engine::Scene> makeIntroone();
std::unique_ptr<engine::Scene> makeIntrotwo();
std::unique_ptr<engine::Scene> makeIntrothree();
std::unique_ptr<engine::Scene> makeIntrofour();
std::unique_ptr<engine::Scene> makeIntrofive();
// The word "scene" belongs to the name in this group: the registered text is "scenepodlaunch", not
// "podlaunch".
std::unique_ptr<engine::Scene> makeScenepodlaunch();
std::unique_ptr<engine::Scene> makeScenepodplanet();
std::unique_ptr<engine::Scene> makeScenemagnusend();
std::unique_ptr<engine::Scene> makeScenemagnusendtwo();
std::unique_ptr<engine::Scene> makeScenecontrolend();
std::unique_ptr<engine::Scene> makeSceneplanetbaseend();
std::unique_ptr<engine::Scene> makeScenemanufactureend();
std::unique_ptr<engine::Scene> makeScenearmyend();
// The return type is the common base for every kind of scene, so the table does not tell
// locations, full screens and overlays apart; that choice lies in the class the maker builds.
std::unique_ptr<engine::Scene> makeOverlaystarchart();
std::unique_ptr<engine::Scene> makeOptions();
std::unique_ptr<engine::Scene> makeOptionslanguage();
std::unique_ptr<engine::Scene> makeHowtoplay();
std::unique_ptr<engine::Scene> makeMoregames();
std::unique_ptr<engine::Scene> makeShuttlecontrols();
std::unique_ptr<engine::Scene> makeShuttlecompartment();
std::unique_ptr<engine::Scene> makeShuttleinside();
std::unique_ptr<engine::Scene> makeShuttleleftcabinet();
std::unique_ptr<engine::Scene> makeShuttlerightcabinet();

// Ship aft section, from the power core on
std::unique_ptr<engine::Scene> makeEngbardevice();
std::unique_ptr<engine::Scene> makeEngrotatedevice();
std::unique_ptr<engine::Scene> makeEngterminal();
// Only the first letter after "make" is a capital, however many words the name runs together, so
// this one is "engroomtwoterminal". A capital further in would break the match with the table.
std::unique_ptr<engine::Scene> makeEngroomtwoterminal();
std::unique_ptr<engine::Scene> makeEngroomtwo();
std::unique_ptr<engine::Scene> makeRepchamber();
std::unique_ptr<engine::Scene> makeEngroomtwopipe();
std::unique_ptr<engine::Scene> makeHallb();
std::unique_ptr<engine::Scene> makeHallbterminal();
std::unique_ptr<engine::Scene> makeCargobayterminal();
// Several scenes share this beginning, such as "cargobay", "cargobayterminal" and "cargobaytubes".
// Each has its own row and its own maker, and none is reached through another's name.
std::unique_ptr<engine::Scene> makeCargobay();
std::unique_ptr<engine::Scene> makeCargobaytubes();
std::unique_ptr<engine::Scene> makeCargogripper();
std::unique_ptr<engine::Scene> makeCargogripperdoor();
std::unique_ptr<engine::Scene> makeGripperdestroyed();

// Ship midsection
std::unique_ptr<engine::Scene> makeHallc();
std::unique_ptr<engine::Scene> makeCrewquarters();
std::unique_ptr<engine::Scene> makeCrewrotater();
std::unique_ptr<engine::Scene> makeCrewman();
std::unique_ptr<engine::Scene> makeHallsquare();
// Not to be confused with makeBasearmory further down: "armory" and "basearmory" are two scenes
// with separate makers.
std::unique_ptr<engine::Scene> makeArmory();
std::unique_ptr<engine::Scene> makeArmorycrate();
std::unique_ptr<engine::Scene> makeArmorylocker();
std::unique_ptr<engine::Scene> makeArmorysafe();
std::unique_ptr<engine::Scene> makeArmorymissiles();
std::unique_ptr<engine::Scene> makeMedicalbay();
std::unique_ptr<engine::Scene> makeMedipuzzle();
std::unique_ptr<engine::Scene> makeMedicalterminal();
std::unique_ptr<engine::Scene> makeMedicalrevita();
std::unique_ptr<engine::Scene> makeMedicalwallguard();

// Ship fore section
std::unique_ptr<engine::Scene> makeHalld();
std::unique_ptr<engine::Scene> makeHalldhatch();
std::unique_ptr<engine::Scene> makeHalle();
// Here too the base has a counterpart, makeBaseserviceroom, registered as "baseserviceroom".
std::unique_ptr<engine::Scene> makeServiceroom();
std::unique_ptr<engine::Scene> makeServiceknobs();
std::unique_ptr<engine::Scene> makeServicelevers();
std::unique_ptr<engine::Scene> makeServicewindow();
std::unique_ptr<engine::Scene> makeWastehall();
std::unique_ptr<engine::Scene> makeWasteroom();
std::unique_ptr<engine::Scene> makeWastecompartment();
std::unique_ptr<engine::Scene> makeWastedroid();
std::unique_ptr<engine::Scene> makeAirlock();
std::unique_ptr<engine::Scene> makeSpacedeck();
std::unique_ptr<engine::Scene> makeSpaceladder();
std::unique_ptr<engine::Scene> makeSpacetop();
// The full word stands only in this name; the makers after it use the short form, as in "navchart"
// and "navcore".
std::unique_ptr<engine::Scene> makeNavigation();
std::unique_ptr<engine::Scene> makeNavchart();
std::unique_ptr<engine::Scene> makeNavpod();
std::unique_ptr<engine::Scene> makeNavcenter();
std::unique_ptr<engine::Scene> makeNavcore();
std::unique_ptr<engine::Scene> makeNavterminal();
std::unique_ptr<engine::Scene> makeBridge();
std::unique_ptr<engine::Scene> makeBridgechair();
std::unique_ptr<engine::Scene> makeBridgechairterminal();
std::unique_ptr<engine::Scene> makeBridgeconsole();
std::unique_ptr<engine::Scene> makeBridgeterminal();
std::unique_ptr<engine::Scene> makeBridgescreen();
// A maker returns the scene as engine::Scene, and its life is driven through that base:
// LocationScene and FullScreen keep their overrides of create, enter, exit and destroy private.
std::unique_ptr<engine::Scene> makeEscapepod();
std::unique_ptr<engine::Scene> makeEscapepodterminal();

// Planet surface
std::unique_ptr<engine::Scene> makePlanetpodlanded();
std::unique_ptr<engine::Scene> makePlanetcave();
std::unique_ptr<engine::Scene> makePlanetcaveinside();
std::unique_ptr<engine::Scene> makePlanetcavesymbols();
std::unique_ptr<engine::Scene> makePlanetcavelasers();
std::unique_ptr<engine::Scene> makePlanetcaveplatform();
std::unique_ptr<engine::Scene> makePlanetcavepipe();
std::unique_ptr<engine::Scene> makePlanetcavepipeinside();
std::unique_ptr<engine::Scene> makePlanetpodpath();
std::unique_ptr<engine::Scene> makePlanetpodpathpipe();
std::unique_ptr<engine::Scene> makePlanetpodpathpod();
// This is the scene "planetbase"; the scenes of the planet base section further down start with
// "base" alone, as "basedoor" does.
std::unique_ptr<engine::Scene> makePlanetbase();
std::unique_ptr<engine::Scene> makePlanethouse();
std::unique_ptr<engine::Scene> makePlanethouseinside();
std::unique_ptr<engine::Scene> makePlanetgate();
std::unique_ptr<engine::Scene> makePlanetbunker();
std::unique_ptr<engine::Scene> makePlanethousemirrors();
std::unique_ptr<engine::Scene> makePlanethousefloor();
std::unique_ptr<engine::Scene> makePlanethousearm();
std::unique_ptr<engine::Scene> makePlanethousewindow();
std::unique_ptr<engine::Scene> makePlanetbunkerinside();
std::unique_ptr<engine::Scene> makeBunkerswitch();
std::unique_ptr<engine::Scene> makeBunkerpipes();
std::unique_ptr<engine::Scene> makeBunkerrobot();
std::unique_ptr<engine::Scene> makeBunkerdrain();

// Planet base
std::unique_ptr<engine::Scene> makeBasedoor();
std::unique_ptr<engine::Scene> makeBasehalla();
std::unique_ptr<engine::Scene> makeBasehallb();
std::unique_ptr<engine::Scene> makeBasehallsquare();
std::unique_ptr<engine::Scene> makeBasearmory();
std::unique_ptr<engine::Scene> makeBasearmorychest();
// The open chest is a scene of its own, "basearmorychestopen", beside "basearmorychest", so going
// from one to the other is a scene change and not a switch inside one scene.
std::unique_ptr<engine::Scene> makeBasearmorychestopen();
std::unique_ptr<engine::Scene> makeBasearmorytable();
std::unique_ptr<engine::Scene> makeBasesewerdoor();
std::unique_ptr<engine::Scene> makeBasesewer();
// Paired in the same way with makeBasesewer: "basesewerlit" and "basesewer" are registered
// separately, and a caller has to choose which one to go to.
std::unique_ptr<engine::Scene> makeBasesewerlit();
std::unique_ptr<engine::Scene> makeBasesewerchest();
std::unique_ptr<engine::Scene> makeBasesewervent();
std::unique_ptr<engine::Scene> makeBaseventinside();
std::unique_ptr<engine::Scene> makeBaserocket();
std::unique_ptr<engine::Scene> makeBaserocketfuel();
std::unique_ptr<engine::Scene> makeBaselaunchroom();
std::unique_ptr<engine::Scene> makeBaselaunchterminal();
std::unique_ptr<engine::Scene> makeBaselaunchroomchest();
std::unique_ptr<engine::Scene> makeBaseelevatorview();
std::unique_ptr<engine::Scene> makeBaseelevatorinside();
std::unique_ptr<engine::Scene> makeBasecommunications();
std::unique_ptr<engine::Scene> makeBasecomterminal();
std::unique_ptr<engine::Scene> makeBasecomdoor();
std::unique_ptr<engine::Scene> makeBaseserviceroom();
std::unique_ptr<engine::Scene> makeBaseserviceelevator();
std::unique_ptr<engine::Scene> makeBaseelevatorladder();
std::unique_ptr<engine::Scene> makeBasecontrol();

// Player aids
std::unique_ptr<engine::Scene> makeHints();
std::unique_ptr<engine::Scene> makeMorehelp();
// Two map scenes exist, "map" and "mapplanet", and nothing in the table picks between them; the
// caller does, by the name it passes.
std::unique_ptr<engine::Scene> makeMap();
std::unique_ptr<engine::Scene> makeMapplanet();
// The last row of the table as well, so "datapad" closes the list that sceneNames() returns. A new
// maker goes in its section here and at the same place in the table to keep the two orders alike.
std::unique_ptr<engine::Scene> makeDatapad();

}  // namespace game
