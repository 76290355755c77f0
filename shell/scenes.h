#pragma once
// Every scene module of the game offers one maker; shell/scenes.cpp registers
// them all under their scene names.

#include <memory>

#include "engine/scene.h"

namespace game {

std::unique_ptr<engine::Scene> makeTemplate();
std::unique_ptr<engine::Scene> makeTerminaltemplate();
std::unique_ptr<engine::Scene> makeShuttleterminal();
std::unique_ptr<engine::Scene> makeHangar();
std::unique_ptr<engine::Scene> makeHangarcrate();
std::unique_ptr<engine::Scene> makeHalla();
std::unique_ptr<engine::Scene> makeEngineering();
std::unique_ptr<engine::Scene> makeTitlestart();
std::unique_ptr<engine::Scene> makeTitle();
std::unique_ptr<engine::Scene> makeCredit();
std::unique_ptr<engine::Scene> makeIntroone();
std::unique_ptr<engine::Scene> makeIntrotwo();
std::unique_ptr<engine::Scene> makeIntrothree();
std::unique_ptr<engine::Scene> makeIntrofour();
std::unique_ptr<engine::Scene> makeIntrofive();
std::unique_ptr<engine::Scene> makeScenepodlaunch();
std::unique_ptr<engine::Scene> makeScenepodplanet();
std::unique_ptr<engine::Scene> makeScenemagnusend();
std::unique_ptr<engine::Scene> makeScenemagnusendtwo();
std::unique_ptr<engine::Scene> makeScenecontrolend();
std::unique_ptr<engine::Scene> makeSceneplanetbaseend();
std::unique_ptr<engine::Scene> makeScenemanufactureend();
std::unique_ptr<engine::Scene> makeScenearmyend();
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
std::unique_ptr<engine::Scene> makeEngroomtwoterminal();
std::unique_ptr<engine::Scene> makeEngroomtwo();
std::unique_ptr<engine::Scene> makeRepchamber();
std::unique_ptr<engine::Scene> makeEngroomtwopipe();

// Ship midsection

// Ship fore section

// Planet surface

// Planet base

// Player aids
std::unique_ptr<engine::Scene> makeHints();
std::unique_ptr<engine::Scene> makeMorehelp();
std::unique_ptr<engine::Scene> makeMap();
std::unique_ptr<engine::Scene> makeMapplanet();
std::unique_ptr<engine::Scene> makeDatapad();

}  // namespace game
