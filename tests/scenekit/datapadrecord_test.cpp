// The data-pad record: once per page in a game, at once or after a delay,
// and a page unlocked for good even when the record is cut short.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "../shell/gamefixture.h"
#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "scenekit/datapadrecord.h"
#include "scenekit/hotspot.h"
#include "shell/state.h"

using namespace game;

namespace {

// A scene whose middle is the clue: a tap records `engdatapad`.
class ClueRoom : public LocationScene {
public:
    ClueRoom() : LocationScene(11) {}
    static inline double delayMs = 0;
    static inline kit::DatapadRecord shown;

protected:
    void build(engine::Object view) override {
        engine::newImage(view, "images/testroom.jpg", 480, 320).setPosition(240, 160);
        kit::DatapadRecord record(view, loadSound(kit::kDatapadSound));
        kit::hotspot(view, {240, 160, 100, 100}, [record]() mutable { record.record(Key::engdatapad, delayMs); });
        // A second clue of the same scene, as the service window has two.
        kit::hotspot(view, {420, 160, 100, 100}, [record]() mutable { record.record(Key::hallbvisordatapad, delayMs); });
        shown = record;
    }
};

bool datapadPlaying() {
    for (int ch = 1; ch <= engine::kChannelCount; ++ch)
        if (engine::isChannelPlaying(ch) && engine::channelFile(ch) == kit::kDatapadSound) return true;
    return false;
}

class DatapadTest : public gametest::GameTest {
protected:
    void open(double delayMs) {
        startGame();
        ClueRoom::delayMs = delayMs;
        engine::registerScene("clueroom", [] { return std::make_unique<ClueRoom>(); });
        addRoom("elsewhere", 8, "clueroom");
        engine::gotoScene("clueroom");
        eng->wait(500);
    }
    engine::Object anim() const { return ClueRoom::shown.animation().object(); }
    void TearDown() override {
        ClueRoom::shown = {};
        GameTest::TearDown();
    }
};

TEST_F(DatapadTest, TheFirstTriggerRecordsAndUnlocksThePage) {
    open(0);
    EXPECT_FALSE(anim().visible());
    EXPECT_FLOAT_EQ(anim().x(), 42);
    EXPECT_FLOAT_EQ(anim().y(), 83);
    eng->tap(240, 160);
    EXPECT_EQ(value(Key::engdatapad), 1);
    EXPECT_EQ(box().get("engdatapad"), engine::StoreValue::of(1.0));
    EXPECT_TRUE(datapadPlaying());
    EXPECT_TRUE(anim().visible());
    EXPECT_EQ(ClueRoom::shown.animation().currentFrame(), 1);

    eng->frames(35);  // frame 9 of 13 (4 display frames each), not yet fading
    EXPECT_EQ(ClueRoom::shown.animation().currentFrame(), 9);
    EXPECT_FLOAT_EQ(anim().alpha(), 1);
    eng->frames(16);  // 1700 ms: fading, the last frames still playing
    EXPECT_NEAR(anim().alpha(), 0.5f, 0.05f);
    EXPECT_EQ(ClueRoom::shown.animation().currentFrame(), 13);
    eng->frames(15);  // 2200 ms
    EXPECT_FLOAT_EQ(anim().alpha(), 0);
    EXPECT_EQ(ClueRoom::shown.animation().currentFrame(), 13);
    EXPECT_FALSE(ClueRoom::shown.animation().stepping());

    eng->tap(240, 160);  // a later trigger in the same visit
    EXPECT_FALSE(datapadPlaying());
    EXPECT_FLOAT_EQ(anim().alpha(), 0);
}

TEST_F(DatapadTest, ALaterVisitDoesNotRecordAgain) {
    open(0);
    eng->tap(240, 160);
    eng->wait(2500);
    engine::gotoScene("clueroom");
    eng->wait(500);
    eng->tap(240, 160);
    EXPECT_FALSE(datapadPlaying());
    EXPECT_FALSE(anim().visible());
}

TEST_F(DatapadTest, WithADelayTheRecordFollowsHalfASecondLater) {
    open(500);
    eng->tap(240, 160);
    EXPECT_EQ(value(Key::engdatapad), 1);  // the page is open at once
    eng->frames(14);  // 467 ms
    EXPECT_FALSE(datapadPlaying());
    EXPECT_FALSE(anim().visible());
    eng->frames(2);
    EXPECT_TRUE(datapadPlaying());
    EXPECT_TRUE(anim().visible());
}

TEST_F(DatapadTest, LeavingBeforeTheDelayUnlocksThePageWithoutARecord) {
    open(500);
    eng->tap(240, 160);
    engine::gotoScene("elsewhere");
    eng->wait(1000);
    EXPECT_FALSE(datapadPlaying());
    EXPECT_EQ(value(Key::engdatapad), 1);
    EXPECT_EQ(box().get("engdatapad"), engine::StoreValue::of(1.0));
}

TEST_F(DatapadTest, LeavingStopsTheRecordSound) {
    open(0);
    eng->tap(240, 160);
    ASSERT_TRUE(datapadPlaying());
    engine::gotoScene("elsewhere");  // the scene loaded the sound, so its exit stops its channels
    EXPECT_FALSE(datapadPlaying());
    EXPECT_EQ(value(Key::engdatapad), 1);
}

TEST_F(DatapadTest, AfterAGameResetTheNextTriggerRecordsAgain) {
    open(0);
    eng->tap(240, 160);
    eng->wait(2500);
    resetSavedState();
    EXPECT_EQ(value(Key::engdatapad), 0);
    engine::gotoScene("clueroom");
    eng->wait(500);
    eng->tap(240, 160);
    EXPECT_TRUE(datapadPlaying());
    EXPECT_EQ(value(Key::engdatapad), 1);
}

}  // namespace

TEST_F(DatapadTest, ASecondClueInOneVisitRecordsAtFullOpacity) {
    struct Case {
        const char* when;
        int framesAfterFirst;
    };
    const Case cases[] = {
        {"after the first has faded", 70},
        {"while the first fades", 50},
        {"before the first fades", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        open(0);
        eng->tap(240, 160);
        eng->frames(c.framesAfterFirst);
        engine::stopChannel(0);
        eng->tap(420, 160);
        EXPECT_EQ(value(Key::hallbvisordatapad), 1);
        EXPECT_TRUE(datapadPlaying());
        EXPECT_TRUE(anim().visible());
        EXPECT_FLOAT_EQ(anim().alpha(), 1);
        EXPECT_EQ(ClueRoom::shown.animation().currentFrame(), 1);
        eng->frames(35);  // its own 1200 ms at full opacity, whatever the first had left
        EXPECT_FLOAT_EQ(anim().alpha(), 1);
        eng->frames(16);
        EXPECT_NEAR(anim().alpha(), 0.5f, 0.05f);
        eng->frames(15);
        EXPECT_FLOAT_EQ(anim().alpha(), 0);
        TearDown();
    }
}
