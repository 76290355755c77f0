#pragma once
// The whole game, started headless on a fresh store, with test rooms that
// stand in for location scenes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "shell/scenecontract.h"
#include "shell/scenechange.h"
#include "shell/state.h"
#include "shell/talvexgame.h"

namespace gametest {

// A location scene with one hotspot in the middle of the screen that leaves
// for `target`, guarded as the game's hotspots are.
class TestRoom : public game::LocationScene {
public:
    TestRoom(int id, std::string target) : LocationScene(id), target_(std::move(target)) {}
    static inline int taps = 0;
    static inline int creations = 0;

protected:
    void build(engine::Object view) override {
        ++creations;
        engine::newImage(view, "images/testroom.jpg", 480, 320).setPosition(240, 160);
        engine::Object spot = engine::newRect(view, 240, 160, 100, 100);
        spot.setVisible(false);
        spot.setHitTestable(true);
        spot.setTouchListener([this](const engine::TouchEvent& e) {
            if (e.phase != engine::TouchPhase::Began) return true;
            if (game::value(game::Key::transitioninprogress) != 0) return true;
            ++taps;
            game::fadetoscene(target_, "onTouchhalledoor");
            return true;
        });
    }

private:
    std::string target_;
};

// A location whose whole screen is one hotspot that counts what reaches it,
// with a timer of its own running, to show what a change does to the scene beneath.
class CountingRoom : public game::LocationScene {
public:
    explicit CountingRoom(int id) : LocationScene(id) {}
    static inline int began = 0, other = 0, ticks = 0;
    static void reset() { began = other = ticks = 0; }

protected:
    void build(engine::Object view) override {
        engine::Object spot = engine::newRect(view, 240, 160, 480, 320);
        spot.setVisible(false);
        spot.setHitTestable(true);
        spot.setTouchListener([](const engine::TouchEvent& e) {
            ++(e.phase == engine::TouchPhase::Began ? began : other);
            return true;
        });
        engine::startTimer(600, [] { ++ticks; });
    }
};

class GameTest : public ::testing::Test {
protected:
    void startGame(engine::testing::Options opts = {}) {
        eng = std::make_unique<engine::testing::HeadlessEngine>(opts);
        gamePtr = std::make_unique<game::TalvexGame>();
        gamePtr->start();
        TestRoom::taps = 0;
        TestRoom::creations = 0;
    }
    void addRoom(const char* name, int id, std::string target) {
        engine::registerScene(name, [id, target] { return std::make_unique<TestRoom>(id, target); });
    }
    void TearDown() override {
        // The engine first: the scenes' destruction still finds the game.
        eng.reset();
        gamePtr.reset();
    }
    std::unique_ptr<engine::testing::HeadlessEngine> eng;
    std::unique_ptr<game::TalvexGame> gamePtr;
};

}  // namespace gametest
