#include "shell/backtable.h"

#include "shell/state.h"

namespace game {

namespace {
// Scene id -> the scene one level up. The hangar (1) and the landing site
// (69) are the first places of the ship and the planet: back leads nowhere.
constexpr BackRow kBackTable[] = {
    {2, "hangar", 1},  // hangarcrate
    {3, "hangar", 1},  // shuttlecompartment
    {4, "hangar", 1, BackRow::Condition::shuttleMonologueDone},  // shuttleinside
    {5, "shuttlecontrols", 6},  // shuttleterminal
    {6, "shuttleinside", 4},  // shuttlecontrols
    {7, "hangar", 1},  // halla
    {8, "halla", 7},  // engineering
    {9, "engineering", 8},  // engrotatedevice
    {10, "engineering", 8},  // engbardevice
    {11, "engineering", 8},  // engterminal
    {12, "halla", 7},  // hallb
    {13, "engineering", 8},  // engroomtwo
    {14, "shuttleinside", 4},  // shuttleleftcabinet
    {15, "hallb", 12},  // cargobay
    {16, "cargobay", 15},  // cargogripper
    {17, "cargogripper", 16},  // cargogripperdoor
    {18, "cargobay", 15},  // cargobayterminal
    {19, "cargobay", 15},  // cargobaytubes
    {20, "hallb", 12},  // hallbterminal
    {21, "engroomtwo", 13},  // engroomtwoterminal
    {22, "hallb", 12},  // hallc
    {23, "hallc", 22},  // hallsquare
    {24, "hallc", 22},  // crewquarters
    {25, "crewquarters", 24},  // armory
    {26, "hallsquare", 23},  // medicalbay
    {27, "medicalbay", 26},  // medipuzzle
    {28, "medicalbay", 26},  // medicalterminal
    {29, "medicalbay", 26},  // medicalrevita
    {30, "medicalbay", 26},  // medicalwallguard
    {31, "cargobay", 15},  // gripperdestroyed
    {32, "hallc", 22},  // halld
    {33, "halld", 32},  // halldhatch
    {34, "halldhatch", 33},  // serviceroom
    {35, "serviceroom", 34},  // serviceknobs
    {36, "serviceroom", 34},  // servicelevers
    {37, "serviceroom", 34},  // servicewindow
    {38, "halld", 32},  // halle
    {39, "halld", 32},  // wastehall
    {40, "wastehall", 39},  // wasteroom
    {41, "wasteroom", 40},  // wastedroid
    {42, "wasteroom", 40},  // wastecompartment
    {43, "engroomtwo", 13},  // repchamber
    {44, "engroomtwo", 13},  // engroomtwopipe
    {45, "shuttleinside", 4},  // shuttlerightcabinet
    {46, "crewquarters", 24},  // crewrotater
    {47, "crewquarters", 24},  // crewman
    {48, "armory", 25},  // armorycrate
    {49, "armory", 25},  // armorysafe
    {50, "armory", 25},  // armorymissiles
    {51, "armory", 25},  // armorylocker
    {52, "halle", 38},  // navigation
    {53, "halle", 38},  // airlock
    {54, "navigation", 52},  // navchart
    {55, "navigation", 52},  // navcore
    {56, "navigation", 52},  // navpod
    {57, "navcenter", 66},  // navterminal
    {58, "airlock", 53},  // spacedeck
    {59, "airlock", 53},  // escapepod
    {60, "halle", 38},  // bridge
    {61, "spacedeck", 58},  // spaceladder
    {62, "spaceladder", 61},  // spacetop
    {63, "bridge", 60},  // bridgechair
    {64, "bridge", 60},  // bridgeconsole
    {65, "bridge", 60},  // bridgeterminal
    {66, "navigation", 52},  // navcenter
    {67, "bridgechair", 63},  // bridgechairterminal
    {68, "escapepod", 59},  // escapepodterminal
    {70, "planetpodlanded", 69},  // planetcave
    {71, "planetcave", 70},  // planetcaveinside
    {72, "planetcave", 70},  // planethouse
    {73, "planethouse", 72},  // planethouseinside
    {74, "planetcaveinside", 71},  // planetcavesymbols
    {75, "planetcaveinside", 71},  // planetcavelasers
    {76, "planetcaveinside", 71},  // planetcaveplatform
    {77, "planetcaveplatform", 76},  // planetcavepipe
    {78, "planetcaveplatform", 76},  // planetpodpath
    {79, "planetpodpath", 78},  // planetbase
    {80, "planetpodpath", 78},  // planetpodpathpipe
    {81, "planetpodpath", 78},  // planetpodpathpod
    {82, "planethouse", 72},  // planetgate
    {83, "planetgate", 82},  // planetbunker
    {84, "planetbunker", 83},  // planetbunkerinside
    {85, "planetbunkerinside", 84},  // bunkerswitch
    {86, "planetbunkerinside", 84},  // bunkerpipes
    {87, "planetbunkerinside", 84},  // bunkerrobot
    {88, "planetbunkerinside", 84},  // bunkerdrain
    {89, "planetcavepipe", 77},  // planetcavepipeinside
    {90, "planethouseinside", 73},  // planethousemirrors
    {91, "planethouseinside", 73},  // planethousefloor
    {92, "planethouseinside", 73},  // planethousearm
    {93, "planethouseinside", 73},  // planethousewindow
    {94, "planetbase", 79},  // basedoor
    {95, "basedoor", 94},  // basehalla
    {96, "basehalla", 95},  // basesewerdoor
    {97, "basesewerdoor", 96},  // basesewer
    {98, "basesewerlit", 118, BackRow::Condition::sewerBurnt},  // basesewervent
    {98, "basesewer", 97, BackRow::Condition::sewerNotBurnt},  // basesewervent
    {99, "basehalla", 95},  // basehallb
    {100, "basehalla", 95},  // basearmory
    {101, "basearmory", 100},  // basearmorychest
    {102, "basearmory", 100},  // basearmorytable
    {103, "basehallb", 99},  // baserocket
    {104, "baserocket", 103},  // baserocketfuel
    {105, "baserocket", 103},  // baselaunchroom
    {106, "baselaunchroom", 105},  // baselaunchterminal
    {107, "baselaunchroom", 105},  // baselaunchroomchest
    {108, "basehallb", 99},  // basehallsquare
    {109, "basehallb", 99},  // baseelevatorview
    {110, "baseelevatorview", 109},  // baseelevatorinside
    {111, "basesewervent", 98},  // baseventinside
    {112, "baseventinside", 111},  // basecommunications
    {113, "basecommunications", 112},  // basecomterminal
    {114, "basecommunications", 112},  // basecomdoor
    {115, "basecomdoor", 114},  // baseserviceroom
    {116, "baseserviceroom", 115},  // baseserviceelevator
    {117, "basearmory", 100},  // basearmorychestopen
    {118, "basesewerdoor", 96},  // basesewerlit
    {119, "basesewerlit", 118},  // basesewerchest
    {120, "baseelevatorview", 109},  // baseelevatorladder
    {121, "baseelevatorladder", 120},  // basecontrol
    {122, "bridge", 60},  // bridgescreen
};
}  // namespace

std::span<const BackRow> backTable() { return kBackTable; }

std::optional<std::string_view> backTarget(int id) {
    for (const BackRow& row : kBackTable) {
        if (row.id != id) continue;
        switch (row.condition) {
            case BackRow::Condition::none: return row.parent;
            case BackRow::Condition::shuttleMonologueDone:
                if (value(Key::diagactiveshuttle) == 0) return row.parent;
                break;
            case BackRow::Condition::sewerNotBurnt:
                if (value(Key::lighterusedinsewer) == 0) return row.parent;
                break;
            case BackRow::Condition::sewerBurnt:
                if (value(Key::lighterusedinsewer) == 1) return row.parent;
                break;
        }
    }
    return std::nullopt;
}

}  // namespace game
