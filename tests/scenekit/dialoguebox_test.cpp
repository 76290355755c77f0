// The dialogue box as its scenes use it: the timing of the arrow, the saved
// step and flag, stretches opened by a hotspot with the speakers' portraits,
// the back lock and its flash, and what leaving the scene half way keeps.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/scene.h"
#include "scenekit/dialoguebox.h"
#include "scenekit/hotspot.h"
#include "shell/interface.h"
#include "shell/scenecontract.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;

namespace {

constexpr float kArrowX = 416, kArrowY = 238;

// Two stretches with a pause at step 3, two speakers, like a talk that breaks
// off and goes on later.
constexpr kit::DialogueLine kTalk[] = {
    {1, TextKey("Battery"), 0},
    {2, TextKey("Knife"), 0},
    {4, TextKey("Pliers"), 1},
    {5, TextKey("Wrench"), 0},
};

// A room whose middle opens the next stretch of the talk.
class TalkRoom : public LocationScene {
public:
    TalkRoom() : LocationScene(47) {}
    static inline std::vector<int> taps;

private:
    void build(engine::Object view) override {
        engine::newImage(view, "images/talkroom.jpg", 480, 320).setPosition(240, 160);
        kit::hotspot(view, {240, 120, 100, 100}, [this] {
            if (talk_.active()) return;
            if (talk_.step() == 0) talk_.start(1);
            else if (talk_.step() == 3) talk_.start(4);
        });
        kit::DialogueSpec spec;
        spec.counter = Key::diagcrewman;
        spec.active = Key::diagactivecrewman;
        spec.lines = kTalk;
        spec.portraits = {"images/crewman.jpg", "images/hunter.jpg"};
        spec.flashSound = loadSound("sounds/read.mp3");
        spec.textSizeIn = {{"de", 11}};
        spec.afterTap = [](int step) { taps.push_back(step); };
        talk_ = kit::DialogueBox(view, std::move(spec));
    }
    kit::DialogueBox talk_;
};

// A story page: from its first line at every creation, no back lock.
constexpr kit::DialogueLine kPages[] = {
    {1, TextKey("Battery"), -1},
    {2, TextKey("Knife"), -1},
};

class StoryPage : public FullScreen {
    void build(engine::Object view) override {
        kit::DialogueSpec spec;
        spec.counter = Key::diagendbase;
        spec.active = Key::diagactiveendbase;
        spec.lines = kPages;
        spec.start = kit::DialogueStart::anew;
        spec.row = kit::DialogueRow::foot;
        spec.backLock = false;
        page_ = kit::DialogueBox(view, std::move(spec));
    }
    kit::DialogueBox page_;
};

engine::Object named(const char* name) { return engine::namedObject(name); }
float alpha(const char* name) { return named(name).alpha(); }
std::string shownText() { return named("dialoguetext").text(); }
double stored(Key k) { return box().get(keyName(k)).number(); }

class DialogueBoxTest : public GameTest {
protected:
    void enterTalkRoom() {
        TalkRoom::taps.clear();
        engine::registerScene("talkroom", [] { return std::make_unique<TalkRoom>(); });
        engine::gotoScene("talkroom");
        eng->wait(500);
    }
    // Waits until the arrow of the line just shown counts, then taps it.
    void nextLine() {
        eng->wait(2600);
        eng->tap(kArrowX, kArrowY);
    }
};

TEST_F(DialogueBoxTest, ClosedDialogueShowsNothingAndLeavesTheBackButtonLive) {
    startGame();
    enterTalkRoom();
    EXPECT_EQ(alpha("dialoguebox"), 0);
    EXPECT_EQ(alpha("dialoguetext"), 0);
    EXPECT_EQ(alpha("dialogueportrait1"), 0);
    EXPECT_TRUE(ui().backtouch.hitTestable());
    // The back-lock rectangle answers nothing while no dialogue runs.
    ui().backtouch.setHitTestable(false);
    eng->tap(31, 296);
    EXPECT_EQ(alpha("dialogueflash"), 0);
    EXPECT_FALSE(engine::isChannelPlaying(5));
}

TEST_F(DialogueBoxTest, ArrowCountsFrom2500MsAfterTheLine) {
    startGame();
    enterTalkRoom();
    eng->tap(240, 120);
    ASSERT_EQ(value(Key::diagcrewman), 1);
    EXPECT_EQ(value(Key::diagactivecrewman), 1);
    EXPECT_EQ(stored(Key::diagcrewman), 1);
    EXPECT_EQ(stored(Key::diagactivecrewman), 1);
    EXPECT_FALSE(ui().backtouch.hitTestable());
    EXPECT_EQ(alpha("dialoguebox"), 1);
    EXPECT_EQ(shownText(), "Battery");

    eng->wait(1966);
    EXPECT_EQ(alpha("dialoguearrow"), 0);
    eng->wait(300);  // fading in
    EXPECT_GT(alpha("dialoguearrow"), 0);
    EXPECT_LT(alpha("dialoguearrow"), 1);
    eng->tap(kArrowX, kArrowY);
    EXPECT_EQ(value(Key::diagcrewman), 1);
    eng->wait(200);  // 2466 ms
    eng->tap(kArrowX, kArrowY);
    EXPECT_EQ(value(Key::diagcrewman), 1);
    eng->wait(100);  // 2566 ms
    eng->tap(kArrowX, kArrowY);
    EXPECT_EQ(value(Key::diagcrewman), 2);
    EXPECT_EQ(stored(Key::diagcrewman), 2);
    EXPECT_EQ(shownText(), "Knife");
    EXPECT_EQ(alpha("dialoguearrow"), 0);
    EXPECT_TRUE(engine::isChannelPlaying(5));
    EXPECT_EQ(engine::channelFile(5), "sounds/switch.mp3");
    EXPECT_EQ(TalkRoom::taps, std::vector<int>{2});
}

TEST_F(DialogueBoxTest, StretchesPortraitsAndTheLastTap) {
    startGame();
    enterTalkRoom();
    eng->tap(240, 120);
    EXPECT_EQ(alpha("dialogueportrait1"), 1);
    EXPECT_EQ(alpha("dialogueportrait2"), 0);
    nextLine();
    // The tap on the stretch's last line closes the box and frees the back button.
    nextLine();
    EXPECT_EQ(value(Key::diagcrewman), 3);
    EXPECT_EQ(value(Key::diagactivecrewman), 0);
    EXPECT_EQ(stored(Key::diagactivecrewman), 0);
    EXPECT_TRUE(ui().backtouch.hitTestable());
    for (const char* o : {"dialoguebox", "dialoguetext", "dialoguearrow", "dialogueportrait1", "dialogueportrait2"})
        EXPECT_EQ(alpha(o), 0) << o;
    // A closed box takes no taps on its arrow.
    eng->wait(3000);
    eng->tap(kArrowX, kArrowY);
    EXPECT_EQ(value(Key::diagcrewman), 3);

    // The second stretch, opened by the hotspot, with the other speaker.
    eng->tap(240, 120);
    EXPECT_EQ(value(Key::diagcrewman), 4);
    EXPECT_EQ(value(Key::diagactivecrewman), 1);
    EXPECT_FALSE(ui().backtouch.hitTestable());
    EXPECT_EQ(shownText(), "Pliers");
    EXPECT_EQ(alpha("dialogueportrait1"), 0);
    EXPECT_EQ(alpha("dialogueportrait2"), 1);
    EXPECT_EQ(alpha("dialoguearrow"), 0);
    nextLine();
    EXPECT_EQ(shownText(), "Wrench");
    EXPECT_EQ(alpha("dialogueportrait1"), 1);
    EXPECT_EQ(alpha("dialogueportrait2"), 0);
    nextLine();
    EXPECT_EQ(value(Key::diagcrewman), 6);
    EXPECT_EQ(value(Key::diagactivecrewman), 0);
    EXPECT_TRUE(ui().backtouch.hitTestable());
    EXPECT_EQ((TalkRoom::taps), (std::vector<int>{2, 3, 5, 6}));
}

TEST_F(DialogueBoxTest, FlashRunsOneSecondAndIgnoresTapsMeanwhile) {
    startGame();
    enterTalkRoom();
    eng->tap(240, 120);
    eng->tap(31, 296);
    EXPECT_EQ(alpha("dialogueflash"), 1);
    EXPECT_EQ(engine::channelFile(5), "sounds/read.mp3");
    // Off at 200, on at 400, off at 600, on at 800 and off at 1000 ms: each
    // checked a display frame or two either side.
    struct Check {
        int frame;
        float alpha;
    };
    const Check checks[] = {{4, 1}, {8, 0}, {10, 0}, {14, 1}, {16, 1}, {20, 0}, {22, 0}, {26, 1}, {28, 1}, {32, 0}};
    int at = 0;
    for (const Check& c : checks) {
        eng->frames(c.frame - at);
        at = c.frame;
        EXPECT_EQ(alpha("dialogueflash"), c.alpha) << "frame " << c.frame;
        if (c.frame == 10) eng->tap(31, 296);  // while it runs: changes nothing
    }
    eng->tap(31, 296);  // over: flashes again
    EXPECT_EQ(alpha("dialogueflash"), 1);
    // The dialogue itself is untouched, and the back button was never reached.
    EXPECT_EQ(value(Key::diagcrewman), 1);
    EXPECT_EQ(engine::currentScene(), "talkroom");
    EXPECT_EQ(value(Key::transitioninprogress), 0);
}

TEST_F(DialogueBoxTest, LeavingHalfWayKeepsTheLineAndDropsItsTimers) {
    startGame();
    addRoom("map", 0, "talkroom");
    enterTalkRoom();
    eng->tap(240, 120);
    nextLine();  // line 2 shows
    eng->wait(1500);
    eng->tap(24, 25);  // the map button
    eng->wait(500);
    ASSERT_EQ(engine::currentScene(), "map");
    EXPECT_EQ(value(Key::diagcrewman), 2);
    EXPECT_EQ(value(Key::diagactivecrewman), 1);

    eng->wait(400);
    engine::gotoScene("talkroom");
    EXPECT_FALSE(ui().backtouch.hitTestable());
    EXPECT_EQ(shownText(), "Knife");
    EXPECT_EQ(alpha("dialoguebox"), 1);
    // The arrow comes 2000 ms after this entry, not when the old visit's timer would have run out.
    eng->wait(1966);
    EXPECT_EQ(alpha("dialoguearrow"), 0);
    eng->wait(600);
    EXPECT_EQ(alpha("dialoguearrow"), 1);
    eng->tap(kArrowX, kArrowY);
    EXPECT_EQ(value(Key::diagcrewman), 3);
}

TEST_F(DialogueBoxTest, TallPhonePlaces) {
    startGame();
    state().iphonefive = true;
    enterTalkRoom();
    EXPECT_EQ(named("dialoguebox").y(), 213);
    EXPECT_EQ(named("dialogueflash").y(), 213);
    EXPECT_EQ(named("dialoguearrow").y(), 213);
    EXPECT_EQ(named("dialogueportrait2").y(), 213);
    EXPECT_EQ(named("dialoguetext").y(), 215);
    EXPECT_EQ(named("dialoguebacklock").y(), 271);
}

TEST_F(DialogueBoxTest, StoryPageStartsAnewWithoutBackLock) {
    startGame();
    progress(Key::diagendbase, 3);
    progress(Key::diagactiveendbase, 0);
    engine::registerScene("storypage", [] { return std::make_unique<StoryPage>(); });
    engine::gotoScene("storypage");
    EXPECT_EQ(value(Key::diagendbase), 1);
    EXPECT_EQ(value(Key::diagactiveendbase), 1);
    EXPECT_EQ(stored(Key::diagendbase), 1);
    EXPECT_EQ(named("dialoguebox").y(), 280);
    EXPECT_EQ(named("dialoguetext").y(), 282);
    EXPECT_EQ(alpha("dialoguebox"), 1);
    EXPECT_EQ(shownText(), "Battery");
    EXPECT_FALSE(named("dialogueflash").alive());
    EXPECT_FALSE(named("dialoguebacklock").alive());
    eng->wait(2600);
    eng->tap(410, 280);
    EXPECT_EQ(shownText(), "Knife");
    eng->wait(2600);
    eng->tap(410, 280);
    EXPECT_EQ(value(Key::diagendbase), 3);
    EXPECT_EQ(value(Key::diagactiveendbase), 0);
    EXPECT_EQ(alpha("dialoguebox"), 0);
}

}  // namespace

namespace {

// A talk whose end leads straight on: its last tap leaves it running.
class ThroughRoom : public LocationScene {
public:
    ThroughRoom() : LocationScene(121) {}

private:
    void build(engine::Object view) override {
        kit::DialogueSpec spec;
        spec.counter = Key::diagend;
        spec.active = Key::diagactiveend;
        spec.lines = kPages;
        spec.portraits = {"images/hunter.jpg"};
        spec.endKeepsRunning = true;
        talk_ = kit::DialogueBox(view, std::move(spec));
    }
    kit::DialogueBox talk_;
};

class ThroughDialogueTest : public DialogueBoxTest {
protected:
    void enterThroughRoom() {
        engine::registerScene("throughroom", [] { return std::make_unique<ThroughRoom>(); });
        engine::gotoScene("throughroom");
        eng->wait(500);
    }
};

TEST_F(ThroughDialogueTest, LastTapKeepsItRunningAndTheBackButtonHeld) {
    startGame();
    enterThroughRoom();
    EXPECT_EQ(shownText(), "Battery");
    nextLine();
    nextLine();
    EXPECT_EQ(value(Key::diagend), 3);
    EXPECT_EQ(stored(Key::diagend), 3);
    EXPECT_EQ(stored(Key::diagactiveend), 1);
    EXPECT_FALSE(ui().backtouch.hitTestable());
    for (const char* o : {"dialoguebox", "dialoguetext", "dialoguearrow", "dialogueportrait1"})
        EXPECT_EQ(alpha(o), 0) << o;
}

TEST_F(ThroughDialogueTest, PastItsLastLineTheBoxShowsEmptyAndNoArrowComes) {
    startGame();
    setState(Key::diagend, 3);
    enterThroughRoom();
    EXPECT_EQ(alpha("dialoguebox"), 1);
    EXPECT_EQ(alpha("dialoguetext"), 0);
    EXPECT_EQ(alpha("dialogueportrait1"), 0);
    EXPECT_FALSE(ui().backtouch.hitTestable());
    eng->wait(3000);
    EXPECT_EQ(alpha("dialoguearrow"), 0);
    eng->tap(kArrowX, kArrowY);
    EXPECT_EQ(value(Key::diagend), 3);
}

}  // namespace
