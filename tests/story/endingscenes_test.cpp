// What the manufacturing and army endings show while a page waits: the
// sparks' pulse with the bright picture, and the robot's loop with its one
// glow a loop; and what the army ending's last tap leaves of the saved game.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/time.h"
#include "shell/interface.h"
#include "shell/savedkeys.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "tests/story/endingfixture.h"

using namespace game;
using namespace gametest;

namespace {

engine::particles::Status emitter(const char* name) { return engine::particles::status(name); }
constexpr auto kRunning = engine::particles::Status::Running;
constexpr auto kStopped = engine::particles::Status::Stopped;

using EndingSceneTest = gametest::EndingFixture;

TEST_F(EndingSceneTest, SparksPulseEvery1900MsWhileThePageWaits) {
    enter("scenemanufactureend");
    EXPECT_EQ(emitter("flareE1"), kStopped);
    EXPECT_EQ(emitter("normalsparkE1"), kStopped);
    EXPECT_EQ(alpha("manubright"), 0);
    // Each beat: on at 400 + 1900 k for 400 ms, the picture bright as they stop.
    for (int beat = 0; beat < 6; ++beat) {
        SCOPED_TRACE("beat " + std::to_string(beat));
        const double on = 400 + 1900.0 * beat;
        waitUntil(on - 34);
        EXPECT_EQ(emitter("flareE1"), kStopped);
        EXPECT_NEAR(alpha("manubright"), 0, 0.01);
        waitUntil(on);
        EXPECT_EQ(emitter("flareE1"), kRunning);
        EXPECT_EQ(emitter("normalsparkE1"), kRunning);
        waitUntil(on + 200);
        EXPECT_NEAR(alpha("manubright"), 0.5, 0.01);
        waitUntil(on + 366);
        EXPECT_EQ(emitter("normalsparkE1"), kRunning);
        waitUntil(on + 400);
        EXPECT_EQ(emitter("flareE1"), kStopped);
        EXPECT_EQ(emitter("normalsparkE1"), kStopped);
        EXPECT_NEAR(alpha("manubright"), 1, 0.01);
        waitUntil(on + 800);
        EXPECT_NEAR(alpha("manubright"), 0, 0.01);
    }
    // The scene's exit clears both emitters.
    engine::gotoScene("sceneplanetbaseend");
    EXPECT_EQ(emitter("flareE1"), engine::particles::Status::Absent);
    EXPECT_EQ(emitter("normalsparkE1"), engine::particles::Status::Absent);
}

TEST_F(EndingSceneTest, TheRobotLoopsEvery5000MsWithOneGlowALoop) {
    enter("scenearmyend");
    for (int loop = 0; loop < 3; ++loop) {
        SCOPED_TRACE("loop " + std::to_string(loop));
        const double t = 5000.0 * loop;
        waitUntil(t + 33);
        EXPECT_EQ(alpha("robotanim"), 1);
        EXPECT_EQ(alpha("robotanimreverse"), 0);
        waitUntil(t + 1466);
        EXPECT_EQ(alpha("robotheadglow"), 0);
        waitUntil(t + 1700);
        EXPECT_NEAR(alpha("robotheadglow"), 0.5, 0.01);
        waitUntil(t + 1900);
        EXPECT_NEAR(alpha("robotheadglow"), 1, 0.01);
        waitUntil(t + 1966);
        EXPECT_EQ(alpha("robotanim"), 1);
        waitUntil(t + 2000);
        EXPECT_EQ(alpha("robotanim"), 0);
        EXPECT_EQ(alpha("robotanimreverse"), 1);
        waitUntil(t + 2100);
        EXPECT_NEAR(alpha("robotheadglow"), 0.5, 0.01);
        // The glow ends 300 ms after the reverse step began, and stays out until the next loop.
        waitUntil(t + 2300);
        EXPECT_NEAR(alpha("robotheadglow"), 0, 0.01);
        waitUntil(t + 4966);
        EXPECT_EQ(alpha("robotheadglow"), 0);
        EXPECT_EQ(alpha("robotanimreverse"), 1);
    }
}

// A value the key may hold that is not its new-game value.
double otherValue(const SavedKey& k) { return k.newGame == k.max ? k.min : k.max; }

TEST_F(EndingSceneTest, TheLastTapMakesANewGameOfTheSavedOne) {
    startGame();
    for (const SavedKey& k : savedKeys()) progress(k.key, otherValue(k));
    for (int s = 1; s <= kSlotCount; ++s) progressSlot(s, "battery");
    progress(Key::scene, 121);
    box().save();
    state().language = "de";
    changesound();
    ASSERT_EQ(engine::channelVolume(1), 0);
    planettoend();
    enter("scenearmyend");

    eng->wait(2600);
    eng->tap(kArrowX, kArrowY);
    ASSERT_EQ(value(Key::diagendarmy), 2);
    EXPECT_EQ(value(Key::scene), 121);  // nothing of the reset yet
    eng->wait(2600);
    eng->tap(kArrowX, kArrowY);

    // Right after the tap, before the credits: a new game in the store, on disk and in `state`.
    EXPECT_EQ(engine::currentScene(), "scenearmyend");
    const auto saved = engine::Store::readFile(box().file());
    for (const SavedKey& k : savedKeys()) {
        SCOPED_TRACE(std::string(k.name));
        if (!k.writtenByReset()) continue;
        EXPECT_EQ(box().get(k.name), engine::StoreValue::of(k.newGame));
        ASSERT_TRUE(saved.contains(std::string(k.name)));
        EXPECT_EQ(saved.at(std::string(k.name)), engine::StoreValue::of(k.newGame));
        // The scene change that the tap starts is the one value not yet back.
        if (k.loadedIntoState() && k.key != Key::transitioninprogress) {
            EXPECT_EQ(value(k.key), k.newGame);
        }
    }
    for (int s = 1; s <= kSlotCount; ++s) {
        EXPECT_EQ(slot(s), "none");
        EXPECT_EQ(saved.at(slotKey(s)), engine::StoreValue::of(std::string("none")));
    }
    EXPECT_EQ(value(Key::scene), 0);
    EXPECT_EQ(value(Key::musicon), 1);
    EXPECT_EQ(value(Key::soundon), 1);
    EXPECT_FLOAT_EQ(engine::channelVolume(1), 0.5f);
    for (int ch = 2; ch <= engine::kChannelCount; ++ch) EXPECT_FLOAT_EQ(engine::channelVolume(ch), 1.0f) << ch;
    // The endings' own keys are in the catalogue: back at their new-game values too.
    EXPECT_EQ(saved.at("diagendarmy"), engine::StoreValue::of(1.0));
    EXPECT_EQ(saved.at("diagactiveendarmy"), engine::StoreValue::of(1.0));
    EXPECT_EQ(state().language, "de");
    EXPECT_EQ(engine::channelFile(1), "sounds/end.mp3");
    EXPECT_EQ(value(Key::transitioninprogress), 1);

    // No tap counts on the way out.
    eng->wait(300);
    eng->tap(kArrowX, kArrowY);
    EXPECT_EQ(value(Key::diagendarmy), 1);
    eng->wait(100);
    EXPECT_EQ(engine::currentScene(), "credit");
    EXPECT_EQ(engine::channelFile(1), "sounds/end.mp3");

    // The credits lead to the title, whose start begins the intro.
    eng->wait(3300);
    eng->tap(240, 160);
    eng->wait(400);
    ASSERT_EQ(engine::currentScene(), "title");
    eng->wait(1000);
    eng->tap(332, 130);
    EXPECT_EQ(engine::channelFile(1), "sounds/intro.mp3");
    eng->wait(400);
    EXPECT_EQ(engine::currentScene(), "introone");
}

TEST_F(EndingSceneTest, SuspendedBeforeTheLastTapTheGameKeepsItsProgress) {
    startGame();
    progress(Key::scene, 121);
    progress(Key::podlaunched, 1);
    progress(Key::diagend, 15);
    progressSlot(1, "basekey");
    progress(Key::basekeypickup, 1);
    enter("scenearmyend");
    eng->wait(2600);
    eng->tap(kArrowX, kArrowY);
    eng->systemEvent(engine::SystemEvent::Suspend);
    const auto saved = engine::Store::readFile(box().file());
    EXPECT_EQ(saved.at("scene"), engine::StoreValue::of(121.0));
    EXPECT_EQ(saved.at("podlaunched"), engine::StoreValue::of(1.0));
    EXPECT_EQ(saved.at("diagend"), engine::StoreValue::of(15.0));
    EXPECT_EQ(saved.at("items[1]"), engine::StoreValue::of(std::string("basekey")));
    EXPECT_EQ(saved.at("diagendarmy"), engine::StoreValue::of(2.0));
    EXPECT_EQ(saved.at("diagactiveendarmy"), engine::StoreValue::of(1.0));
}

}  // namespace
