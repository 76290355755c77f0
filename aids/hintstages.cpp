/*
 * Keeps the stage table and picks from it, against the current progress values, the stage the hint
 * screen should show. currenthint() walks the table once per area, asks met() whether a stage's
 * goals are reached and holds() whether a stage without a goal may appear, and returns a view that
 * points at the chosen row. Rows are read from top to bottom, so moving one changes which hint
 * comes first. No result is kept between calls; progress is read afresh each time. Checks at
 * compile time guard the numbering and the row count.
 */
#include "aids/hintstages.h"

#include <iterator>

#include "shell/state.h"

namespace game {

namespace {

using A = HintArea;
using G = HintGoal;
using K = Key;

// Room numbers are those of the map screens: ship rooms 1 to 14, planet rooms
// 1 to 18 (the planet's outdoor areas 5 to 9 are "scenes").
constexpr HintStage kStages[] = {
    // The ship
    {1, A::ship, "Search room 5 for a way to repair the shuttle controls in room 2.", K::shuttleterminalrepaired,
     "A blank disk is in room 2. Write it at the terminal in room 5.",
     K::codediskwritten},
    {2, A::ship, "Use the code disk on the crate in room 1.", K::hangarcrateopen,
     "See what the shuttle terminal in room 2 can do.", K::shuttlecabinetsunlocked},
    {3, A::ship, "Search room 2 for a way to open the door of room 3.", K::engdooropened,
     "Search room 4 for a way to open the jammed compartment in room 2.", K::shuttlecabinetrightunjammed},
    {4, A::ship, "Fill the vial from room 2 at the leaking pipe in room 4.", K::acidvialremove,
     "Put the battery from room 1 into the gripper in room 5.", K::cargogripperbatteryplaced},
    {5, A::ship, "Activate the robo gripper at the terminal in room 5.", K::gripperactivated},
    {6, A::ship,
     "The power core in room 3 needs four levels. The terminal there shows the core configuration. On the bar device, set a level, turn the dial to choose a slot and confirm. When all four slots match the configuration, activate the core at the terminal.",
     K::powercoreonline},
    {7, A::ship, "Use the terminal in the hallway between rooms 1 and 3.", K::sectortwoactivated,
     "Take the plasma drill from room 5 and use it in room 1.", K::shuttlecompartmentopen},
    {8, A::ship, "Pick up the power crystal in room 1.", K::powercrystalremove,
     "Something new can be reached in room 2.", K::corrupteddiskremove},
    {9, A::ship, "Use the acid vial in room 8.", K::armorylockeropened, "Pick up the scope in room 8.",
     K::scoperemove},
    {10, A::ship, "Pick up the plasma welder in room 8.", K::plasmawelderremove,
     "Use the corrupted disk in room 5.", K::corrupteddiskinterminal},
    {11, A::ship, "Pick up the scrap metal in room 5.", K::scrapmetalremove, "Pick up the knife in room 7.",
     K::kniferemove},
    {12, A::ship, "Use the scrap metal in the hallway before room 6.", K::scraponpipe,
     "Use the knife in room 5.", K::wireremove},
    {13, A::ship, "Use the plasma welder in the hallway before room 6.", K::pipepatched,
     "Use the wire in room 6.", K::revitafixed},
    {14, A::ship, "Pick up the chain in room 6.", K::chainremove, "Use the terminal in room 6.", K::revitaopen},
    {15, A::ship, "Pick up the medkit in room 6.", K::medkitremove, "Use the medkit in room 7.",
     K::redcardremove},
    {16, A::ship, "Use the chain in the hallway near room 9.", K::halldhatchopenladder,
     "Pick up the plasma cutter in room 10.", K::plasmacutterremove},
    {17, A::ship,
     "The knob panel in room 10 opens with one pattern of lights. The levers beside it show which lights stay lit whatever the levers do. Switch on just those knobs.",
     K::serviceknobsconfigured},
    {18, A::ship,
     "The light panel in room 6 must show the knob pattern of room 10, which your data pad keeps. A tapped node takes the segments its neighbours hold and turns. Light only the nodes of that pattern.",
     K::medipuzzleon},
    {19, A::ship, "Pick up the purge gun in room 6.", K::purgegunremove,
     "Use the red key card in the hallway near room 9.", K::halleopen},
    {20, A::ship, "Switch on the outer lights in room 14. Then use the scope in room 10.",
     K::servicescopedatapad,
     "Set the pieces in room 7 to the symbol of the scope. See your data pad.",
     K::crewrotateractivated},
    {21, A::ship, "Use the power crystal in room 4.", K::crystalinrepchamber,
     "The grid in room 7 is down. Repair the damaged suit from there in room 4.",
     K::hazmatremove},
    {22, A::ship, "Use the purge gun on both halves of room 9.", G::both(K::wasteleftpurged, K::wasterightpurged),
     "Pick up the visor in room 9.", K::visorremove},
    {23, A::ship,
     "The droid in room 9 opens with three symbols. Look through the visor where it is dark: at the window of room 10 with the outer lights off, and at the door in the hallway near room 5 while its power is off. Your data pad keeps what you see.",
     K::droidunlocked},
    {24, A::ship, "Pick up the mine in room 9.", K::empremove, "Use the plasma cutter in room 4.", K::poleremove},
    {25, A::ship, "Pick up the colour cube in room 14.", K::chromocuberemove, "Pick up the star chart in room 14.",
     K::starchartremove},
    {26, A::ship,
     "Put the colour cube into the centre of room 11 and open its terminal. The input picture there, kept in your data pad, shows the rings each corner needs. Tap the corner dots to set the rings, engage the configuration, then enter room 11 again.",
     K::navcoreactivated, {}, {}, 14},
    {27, A::ship,
     "The safe in room 8 opens when all three missiles are blue. Tap a missile's ring to see its colour code. Set that code on the safe's panels, and that missile's colour can be changed.",
     K::blasterremove},
    {28, A::ship, "Use the pole as the missing steps in room 13.", K::spacepoleplaced,
     "Place the mine in room 13.", K::empplaced},
    {29, A::ship, "Use the blaster in room 13.", K::satellitedestroyed,
     "Answer the communication screen in room 14.", G::reaches(K::diagscreen, 10)},
    {30, A::ship, "Get into the escape pod in room 12 and leave the ship.", std::nullopt, {}, {}, 16,
     {HintWhile{K::diagscreen, 10, 10}, HintWhile{K::podlaunched, 0, 0}}},

    // The planet
    {31, A::planet,
     "Five laser beams block the cave of room 2. Each symbol on the wall switches two beams. A beam locked at the laser control stays as it is. Lock a beam, then use the symbols until every beam is off.",
     K::laserspassed},
    {32, A::planet, "Pick up the robot arm in room 2.", K::robotarmremove, "Pick up the flare gun in scene 5.",
     K::flaregunremove},
    {33, A::planet, "Pick up the pliers in room 4.", K::pliersremove, "Use the pliers in room 2.",
     K::laserremove},
    {34, A::planet, "Use the robot arm in room 4.", K::robotarmplaced, "Fit the laser from room 2 in room 4.",
     K::laserplaced},
    {35, A::planet,
     "Light both symbols at the window of room 4. The arm aims the laser at a symbol. Copy the symbol seen near the window onto the floor, match the floor's circles with those on the wall, and set the floor to the colour the beam passes through on the wall. Then press the button by that symbol.",
     K::mirrorremove, {}, {}, 14},
    {36, A::planet, "Place the mirror in room 4.", K::mirrorplaced,
     "Search room 4 for a way to open the gate in scene 6.", K::planetgateopened},
    {37, A::planet, "Use the flare gun in scene 7.", K::bunkerweedscleared, "Pick up the container in room 8.",
     K::containerremove},
    {38, A::planet,
     "Pipe one in room 8 must overflow. Fill a source pipe, turn the selector to it and press green to pour. Pour all three sources into pipe one without emptying it.",
     K::bunkerpipeoverflowed},
    {39, A::planet, "Use the container in room 8.", K::watercontainerremove,
     "Use the water container in scene 5.", K::containerpouredpipe},
    {40, A::planet, "Pick up the oil can in room 2.", K::oilcanremove, "Use the oil can in room 8.",
     K::bunkerswitchon},
    {41, A::planet, "Talk to the robot in room 8.", K::basekeyremove, "Use the key code in scene 9.",
     K::basedooropen},
    {42, A::planet, "Pick up the lighter in room 10.", K::lighterremove, "Pick up the tube in room 11.",
     K::tuberemove},
    {43, A::planet,
     "The chest in room 10 opens when its tiles match the blueprint on the table. Each button turns its tile, and a tap on the grid moves all four tiles around. Turn and move them until every shape points as the blueprint shows.",
     K::grapplinghookremove, {}, {}, 14},
    {44, A::planet, "Use the grappling hook in room 11.", K::grapplinghookused, "Use the lighter in room 12.",
     K::maintenancekeyremove},
    {45, A::planet, "Pick up the empty fuel can in room 13.", K::fuelcanemptyremove,
     "Use the maintenance key in room 17.", K::rocketdooropen},
    {46, A::planet, "Use the tube in room 17.", K::tubeplaced, "Use the empty fuel can in room 17.",
     K::fuelcanfullremove},
    {47, A::planet, "Use the full fuel can in room 11.", K::fuelplacedinsewer, "Use the lighter in room 11.",
     K::lighterusedinsewer},
    {48, A::planet, "Use the terminal in room 13.", K::basesewerdrained, "Pick up the security key in room 11.",
     K::securitykeyremove},
    {49, A::planet, "Use the security key in room 17.", K::launchroomdooropen,
     "Pick up the grenade from the chest in room 18.", K::gasgrenaderemove},
    {50, A::planet, "Pick up the wrench in room 17.", K::wrenchremove, "Use the terminal in room 18.",
     K::baseliftmaintenance},
    {51, A::planet, "Use the wrench in room 16.", K::magnetremove, "Pick up the cable cutters in room 16.",
     K::cablecuttersremove},
    {52, A::planet, "Use the magnet and the wrench in room 13.", G::both(K::wrenchplaced, K::magnetplaced),
     "Use the cable cutters in room 14.", K::elevatorcablescut},
    {53, A::planet, "Find your way up to room 15.", std::nullopt, {}, {}, 16, {HintWhile{K::diagend, 1, 1}}},
    {54, A::planet, "Finish the conversation in room 15.", std::nullopt, {}, {}, 16,
     {HintWhile{K::diagend, 2, 14}}},
};

// Runs at compile time, for the static_assert below. Numbers count from 1 and indexes from 0, so
// row 0 must carry 1 and row 53 must carry 54. A stage put in the middle therefore means
// renumbering all those after it.
constexpr bool numberedInOrder() {
    for (std::size_t i = 0; i < std::size(kStages); ++i)
        if (kStages[i].number != static_cast<int>(i) + 1) return false;
    return true;
}
// The two tests cover each other: two swapped rows would pass the count, and a lost last row would
// pass the numbering. Adding or dropping a stage means changing the 54 here as well, or the build
// stops.
static_assert(std::size(kStages) == 54 && numberedInOrder());

// An unused slot counts as holding, so a stage with one condition passes on that one alone. Both
// ends belong to the range: 2 to 14 accepts 2 and 14 but neither 1 nor 15, and equal ends, as in 0
// to 0, ask for that exact value.
bool holds(const std::optional<HintWhile>& w) {
    return !w || (value(w->key) >= w->lo && value(w->key) <= w->hi);
}

// A goal that isn't there counts as met. Callers that need to know whether a goal was really
// reached must test for its presence first, as currenthint() does.
bool met(const std::optional<HintGoal>& g) { return !g || g->met(); }

}  // namespace

// A goal made from one flag holds the same key twice, so both halves ask the same question; one
// made by both() needs the two flags together. The test is a lower bound: the goal on diagscreen
// is open at 9, met at 10 and still met at higher values.
bool HintGoal::met() const { return value(keys[0]) >= atLeast && value(keys[1]) >= atLeast; }

// The span looks at a table with static storage, so pointers and references to its rows stay valid
// for the whole run. HintView::stage relies on this, as do the hint screen's text callbacks, which
// hold references to single rows.
std::span<const HintStage> hintstages() { return kStages; }

// Each area's pass may write `shown`, and a later write replaces an earlier one. The result is
// empty if neither pass finds a stage, so callers must test it before use.
std::optional<HintView> currenthint() {
    std::optional<HintView> shown;
    // The planet has to come second, because its find overwrites the ship's. If its pass finds
    // nothing, the ship's result stands.
    for (HintArea area : {HintArea::ship, HintArea::planet}) {
        // The planet's stages count only once the pod has landed.
        if (area == HintArea::planet && value(Key::podlaunched) != 1) continue;
        bool earlierMet = true;  // every goal of the area's stages so far
        for (const HintStage& s : kStages) {
            if (s.area != area) continue;
            // The presence test comes first because met() takes a missing goal as met. Without it
            // a one-line stage would report its absent second goal as reached.
            const bool topMet = s.topGoal && met(s.topGoal);
            const bool midMet = s.midGoal && met(s.midGoal);
            // A story stage has no goal to wait for, so it neither ends the walk nor changes
            // `earlierMet`. When the walk gets here, the goals of all earlier stages in this area
            // are met, since an open one would have left the loop.
            if (!s.topGoal) {
                // Both conditions must hold, and both met marks are false, so the line shows
                // undimmed and without a tick. With the planet's goals all met, diagend at 1 gives
                // stage 53 and at 2 to 14 gives stage 54; their ranges don't overlap, so the two
                // never compete.
                if (earlierMet && holds(s.shows[0]) && holds(s.shows[1])) shown = HintView{&s, false, false};
                continue;
            }
            // With one line the top goal decides alone; with two, both must be met before the walk
            // moves on.
            const bool allMet = topMet && (!s.twoLines() || midMet);
            if (earlierMet && !allMet) {
                // The marks go along so that a half-finished stage can tick its finished line.
                // With hangarcrateopen at 1 and shuttlecabinetsunlocked at 0, stage 2 comes back
                // with topMet true and midMet false.
                shown = HintView{&s, topMet, midMet};
                // Leaves only this area's walk. Going on would let a later stage replace the first
                // open one; the outer loop still tries the next area.
                break;
            }
            earlierMet = earlierMet && allMet;
        }
    }
    // Empty, for example, when the pod has landed, the goals of both areas are met and diagend is
    // past 14.
    return shown;
}

}  // namespace game
