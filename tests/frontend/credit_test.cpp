// The credits: the five lines one after another, the one way out from the
// fifth line on, and the blink that lasts as long as the screen.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene.h"
#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;
using gametest::TestRoom;

namespace {

// Follows the credits scene by the engine's clock and reads the alpha of its five lines, the music
// and the transition flag. enterCredits takes the way in from the ending and notes the moment of
// arrival; waitUntil then counts from that moment. The tests check the fades, the taps before and
// after the fifth line starts, and the endless blinking.
float line(int n) { return engine::namedObject("creditline" + std::to_string(n)).alpha(); }

class CreditsTest : public GameTest {
protected:
    // As the last ending leaves for the credits: the ending music plays and
    // the chrome is hidden.
    void enterCredits() {
        startGame();
        addRoom("title", 0, "credit");
        planettoend();
        hideinventoryui(ChromeForm::full);
        // Lit on purpose, so that a later alpha of 0 proves that the way into the credits put it
        // out.
        ui().uihint.setAlpha(1);
        changefadescene();
        engine::gotoScene("credit");
        start_ = engine::nowMs();
    }
    // Turns a time since arrival into the wait still left: after a stop at 100, waitUntil(1000)
    // waits 900 ms. Times must therefore rise within a test.
    void waitUntil(double ms) { eng->wait(start_ + ms - engine::nowMs()); }
    double start_ = 0;
};

}  // namespace

TEST_F(CreditsTest, LinesAppearOneAfterAnother) {
    enterCredits();
    EXPECT_EQ(ui().uihint.alpha(), 0);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(line(n), 0);
    for (int n = 1; n <= 5; ++n) {
        waitUntil(800.0 * n - 400);
        EXPECT_GT(line(n), 0) << n;
        EXPECT_LT(line(n), 1) << n;
        if (n < 5) {
            EXPECT_EQ(line(n + 1), 0) << n;
        }
        waitUntil(800.0 * n);
        EXPECT_EQ(line(n), 1) << n;
    }
}

TEST_F(CreditsTest, TheTapIsRefusedBeforeTheFifthLineAndTakenOnceAfter) {
    enterCredits();
    // The fifth line starts at 4 * 800 = 3200 ms, so 3166 is just before it.
    for (double at : {100.0, 1000.0, 3000.0, 3166.0}) {
        waitUntil(at);
        eng->tap(240, 160);
    }
    EXPECT_EQ(currentMusic(), Music::end);
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    waitUntil(3300);  // line 5 is still fading in
    EXPECT_LT(line(5), 1);
    eng->tap(100, 300);
    EXPECT_EQ(currentMusic(), Music::title);
    EXPECT_EQ(engine::channelFile(1), "sounds/title.mp3");
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    eng->wait(100);
    // A second tap during the change must not start another; the single creation of the title
    // below shows that it did not.
    eng->tap(240, 160);
    eng->wait(300);
    EXPECT_EQ(engine::currentScene(), "title");
    eng->wait(1000);
    EXPECT_EQ(TestRoom::creations, 1);
    EXPECT_EQ(currentMusic(), Music::title);
}

TEST_F(CreditsTest, WithoutATapTheThanksBlinkForEver) {
    enterCredits();
    // The fifth line is lit on the full second and dark on the half. The checks after a minute use
    // the same phase, so they fail if the blink stops or drifts.
    waitUntil(4000);
    EXPECT_EQ(line(5), 1);
    waitUntil(4500);
    EXPECT_EQ(line(5), 0);
    waitUntil(5000);
    EXPECT_EQ(line(5), 1);
    waitUntil(60000);
    EXPECT_EQ(line(5), 1);
    waitUntil(60500);
    EXPECT_EQ(line(5), 0);
    EXPECT_EQ(line(4), 1);
    EXPECT_EQ(engine::currentScene(), "credit");
    EXPECT_FALSE(ui().menutouch.hitTestable());
    EXPECT_FALSE(ui().backtouch.hitTestable());
}
