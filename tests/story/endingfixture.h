#pragma once
// An ending scene entered on a clock of its own, so a test reads like the
// scene's timeline: enter, wait until a moment, tap the continue arrow.

#include "engine/display.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "tests/shell/gamefixture.h"

namespace gametest {

inline constexpr float kArrowX = 416, kArrowY = 280;

inline engine::Object named(const char* name) { return engine::namedObject(name); }
inline float alpha(const char* name) { return named(name).alpha(); }

class EndingFixture : public GameTest {
protected:
    void enter(const char* scene) {
        if (!eng) startGame();
        engine::gotoScene(scene);
        start_ = engine::nowMs();
    }
    // Waits until `ms` after the scene was entered (or its page shown).
    void waitUntil(double ms) {
        const double left = start_ + ms - engine::nowMs();
        if (left > 0) eng->wait(left);
    }
    void tapArrow() { eng->tap(kArrowX, kArrowY); }
    // Restarts the page clock, as a counted tap shows the next page.
    void pageShown() { start_ = engine::nowMs(); }
    double start_ = 0;
};

}  // namespace gametest
