// The engine's core: touch routing, the scene manager, timers, transitions
// and the ownership of deferred work by scenes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/time.h"
#include "../../engine/src/runtime.h"

using namespace engine;

namespace {

// A listener that records its name and reports `handled`.
TouchListener recorder(std::vector<std::string>& log, std::string name, bool handled) {
    // The log is held by reference and must outlive the touches sent; name and handled are copied.
    return [&log, name, handled](const TouchEvent& e) {
        // A tap brings more than one phase. Logging Began alone gives one entry for each touch
        // that arrives.
        if (e.phase == TouchPhase::Began) log.push_back(name);
        return handled;
    };
}

}  // namespace

// Later objects lie on top, so the touch goes top, middle, below. The top listener returns false
// and lets it through, the middle one returns true and ends it, so "below" must be missing.
TEST(TouchRouting, TopmostFirstUntilHandled) {
    engine::testing::HeadlessEngine eng;
    std::vector<std::string> log;
    Object below = newRect({}, 100, 100, 50, 50);
    Object middle = newRect({}, 100, 100, 50, 50);
    Object top = newRect({}, 100, 100, 50, 50);
    below.setTouchListener(recorder(log, "below", true));
    middle.setTouchListener(recorder(log, "middle", true));
    top.setTouchListener(recorder(log, "top", false));
    eng.tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"top", "middle"}));
}

TEST(TouchRouting, VisibilityRules) {
    struct Case {
        const char* name;
        bool visible;
        float alpha;
        // Lets an object that is hidden or has zero alpha take touches all the same; the two cases
        // that set it differ from their neighbours in this flag alone.
        bool hitTestable;
        bool listener;
        bool reachesTop;      // the top object's listener runs
        bool reachesBelow;    // the object below is reached
    };
    const Case cases[] = {
        {"shown", true, 1, false, true, true, false},
        {"hidden", false, 1, false, true, false, true},
        {"transparent", true, 0, false, true, false, true},
        {"hidden but hit-testable", false, 1, true, true, true, false},
        {"transparent but hit-testable", true, 0, true, true, true, false},
        {"no listener passes through", true, 1, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so rectangles of earlier cases can't catch the tap.
        engine::testing::HeadlessEngine eng;
        std::vector<std::string> log;
        Object below = newRect({}, 240, 160, 100, 100);
        below.setTouchListener(recorder(log, "below", true));
        Object top = newRect({}, 240, 160, 100, 100);
        top.setVisible(c.visible);
        top.setAlpha(c.alpha);
        top.setHitTestable(c.hitTestable);
        // Without a listener the top object doesn't stop the touch even though it is shown and
        // covers the point.
        if (c.listener) top.setTouchListener(recorder(log, "top", true));
        eng.tap(240, 160);
        EXPECT_EQ(std::find(log.begin(), log.end(), "top") != log.end(), c.reachesTop);
        EXPECT_EQ(std::find(log.begin(), log.end(), "below") != log.end(), c.reachesBelow);
    }
}

TEST(TouchRouting, OutsideTheScreenReachesNothing) {
    engine::testing::HeadlessEngine eng;
    std::vector<std::string> log;
    // Centred on the screen, the rectangle spans x -360 to 840 and y -240 to 560. The three
    // outside taps hit it, so only the 480 x 320 screen bounds can turn them away.
    Object wide = newRect({}, 240, 160, 1200, 800);
    wide.setTouchListener(recorder(log, "wide", true));
    eng.tap(-5, 160);
    eng.tap(490, 160);
    eng.tap(240, 325);
    EXPECT_TRUE(log.empty());
    // The far corner still counts as on the screen, which shows that the listener works and the
    // empty log wasn't due to a dead one.
    eng.tap(479, 319);
    EXPECT_EQ(log.size(), 1u);
}

TEST(TouchRouting, ChildrenInGroupsAndRotation) {
    engine::testing::HeadlessEngine eng;
    std::vector<std::string> log;
    Object g = newGroup();
    g.setPosition(100, 50);
    // Upright it covers x 115 to 125 and y 40 to 80, so the tap at (120, 75) hits.
    Object r = newRect(g, 20, 10, 10, 40);  // at (120, 60) on screen, tall and thin
    r.setTouchListener(recorder(log, "rect", true));
    eng.tap(120, 75);
    EXPECT_EQ(log.size(), 1u);
    // After the turn about its centre it covers x 100 to 140 and y 55 to 65: (120, 75) now misses
    // and (135, 60) hits. Hit testing thus has to follow the rotation and not the unturned box.
    r.setRotation(90);  // now wide and flat
    eng.tap(120, 75);
    EXPECT_EQ(log.size(), 1u);
    eng.tap(135, 60);
    EXPECT_EQ(log.size(), 2u);
}

TEST(TouchRouting, FocusKeepsADrag) {
    engine::testing::HeadlessEngine eng;
    std::vector<TouchPhase> phases;
    Object knob = newRect({}, 50, 50, 20, 20);
    knob.setTouchListener([&](const TouchEvent& e) {
        phases.push_back(e.phase);
        // Focus ties later events of this touch id to the knob. The move to (200, 200) and the
        // release at (300, 300) are far outside its 40 to 60 square and arrive through focus.
        if (e.phase == TouchPhase::Began) knob.takeFocus(e.id);
        return true;
    });
    eng.down(50, 50);
    eng.move(200, 200);
    eng.up(300, 300);
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
    // A new touch far from the knob must leave the count at 3.
    eng.tap(300, 300);  // focus ended with the touch
    EXPECT_EQ(phases.size(), 3u);
}

TEST(RemovedObjects, AreInert) {
    engine::testing::HeadlessEngine eng;
    int touches = 0, completions = 0;
    Object g = newGroup();
    Object child = newRect(g, 10, 10, 20, 20);
    // The comma expression counts the touch and then returns true as handled.
    child.setTouchListener([&](const TouchEvent&) { return ++touches, true; });
    transitionTo(child, Prop::X, 100, 100, Ease::Linear, [&] { ++completions; });
    // Removing the group takes its child along, together with the child's listener and its running
    // transition.
    g.remove();
    EXPECT_FALSE(child.alive());
    // Calls through handles of removed objects do nothing, including a second remove.
    child.setX(50);
    child.setText("x");
    child.remove();
    g.remove();
    // A dead handle reads 0, neither the 10 it was created with nor the 50 set after removal.
    EXPECT_EQ(child.x(), 0);
    Object late = newRect(child, 0, 0, 1, 1);  // born into a removed parent
    EXPECT_FALSE(late.alive());
    // The tap hits the place where the child stood, and 200 ms is twice the transition's length,
    // so a surviving listener or completion would be counted.
    eng.tap(10, 10);
    eng.wait(200);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(completions, 0);
}

TEST(Timers, FireInDueOrderThenStartOrder) {
    engine::testing::HeadlessEngine eng;
    std::vector<int> order;
    // The numbers pushed are the expected places in the order. Timers 3 and 4 share a due time and
    // are started in that order, so the start decides between them.
    startTimer(100, [&] { order.push_back(3); });
    startTimer(50, [&] { order.push_back(1); });
    startTimer(60, [&] { order.push_back(2); });  // same frame as 50
    startTimer(100, [&] { order.push_back(4); });
    eng.wait(33);
    EXPECT_TRUE(order.empty());
    eng.wait(33);  // 66 ms: both 50 and 60
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    eng.wait(34);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Timers, FireInTheFirstFrameAtOrAfterTheirDueTime) {
    engine::testing::HeadlessEngine eng;
    double firedAt = -1;
    startTimer(400, [&] { firedAt = nowMs(); });
    // Frames last a thirtieth of a second: eleven end at 366.7 ms, before the due time, and the
    // twelfth at 400 ms. A timer due exactly on a frame's time must not slip to the next.
    eng.frames(11);
    EXPECT_LT(firedAt, 0);
    eng.frames(1);
    EXPECT_NEAR(firedAt, 400, 0.01);
}

TEST(Timers, CancelIsANoOpOnceEndedOrCancelled) {
    engine::testing::HeadlessEngine eng;
    int fired = 0;
    Handle a = startTimer(10, [&] { ++fired; });
    Handle b = startTimer(10, [&] { ++fired; });
    // a is cancelled before it is due, and twice, so only b may fire.
    a.cancel();
    a.cancel();
    eng.wait(50);
    EXPECT_EQ(fired, 1);
    // b has fired by now, so this cancels something already ended.
    b.cancel();
    EXPECT_FALSE(b.pending());
    // A handle that never stood for any work can be cancelled too.
    Handle none;
    none.cancel();
}

TEST(Transitions, StartFromTheCurrentValueAndEaseToTheEnd) {
    const Ease eases[] = {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InExpo, Ease::OutExpo};
    for (Ease e : eases) {
        // The margin leaves room for an exponential curve that only nears its ends, such as one
        // giving 1/1024 at 0.
        EXPECT_NEAR(ease(e, 0), 0, 1e-3);
        EXPECT_NEAR(ease(e, 1), 1, 1e-3);
    }
    // Half squared is 0.25, and the outward curve mirrors it to 1 - 0.25 = 0.75.
    EXPECT_NEAR(ease(Ease::InQuad, 0.5f), 0.25f, 1e-6);
    EXPECT_NEAR(ease(Ease::OutQuad, 0.5f), 0.75f, 1e-6);

    engine::testing::HeadlessEngine eng;
    Object r = newRect({}, 10, 0, 5, 5);
    bool done = false;
    // From 10 to 110 in 1000 ms, the halfway value is 10 + 100 * 0.5 = 60. Starting from 0 instead
    // of the current value would give 55.
    transitionTo(r, Prop::X, 110, 1000, Ease::Linear, [&] { done = true; });
    eng.wait(500);
    EXPECT_NEAR(r.x(), 60, 0.5);
    EXPECT_FALSE(done);
    eng.wait(500);
    // The end value is reached to float precision, and the completion has run by the same frame.
    EXPECT_FLOAT_EQ(r.x(), 110);
    EXPECT_TRUE(done);
}

TEST(Transitions, DelayTakesTheValueWhenItBegins) {
    engine::testing::HeadlessEngine eng;
    Object r = newRect({}, 0, 0, 5, 5);
    r.setAlpha(1);
    transitionTo(r, Prop::Alpha, 0, 300, Ease::Linear, {}, 300);
    eng.wait(200);
    EXPECT_FLOAT_EQ(r.alpha(), 1);
    // Set while the transition still waits out its delay. The fade has to begin from this value
    // and not from the 1 that held when it was requested.
    r.setAlpha(0.6f);
    eng.wait(250);  // 466.7 ms: 166.7 ms into the fade, from 0.6
    // Five ninths of the fade are over, which leaves about 0.267. Had it taken 1 as its start,
    // alpha would be about 0.444, well outside the margin.
    EXPECT_NEAR(r.alpha(), 0.6 * (1 - 166.67 / 300), 0.01);
}

// A second transition on the same property doesn't replace the first: both write x until the end,
// and both completions run in start order.
TEST(Transitions, TwoOnOnePropertyBothRunAndComplete) {
    engine::testing::HeadlessEngine eng;
    Object r = newRect({}, 0, 0, 5, 5);
    std::vector<int> done;
    transitionTo(r, Prop::X, 100, 300, Ease::Linear, [&] { done.push_back(1); });
    transitionTo(r, Prop::X, 50, 300, Ease::Linear, [&] { done.push_back(2); });
    eng.wait(300);
    EXPECT_FLOAT_EQ(r.x(), 50);  // applied in start order: the later one wins
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
}

TEST(Transitions, CancelStopsWhereItStandsAndNeverCompletes) {
    engine::testing::HeadlessEngine eng;
    Object r = newRect({}, 0, 0, 5, 5);
    bool done = false;
    Handle h = transitionTo(r, Prop::Y, 300, 300, Ease::Linear, [&] { done = true; });
    eng.wait(100);
    h.cancel();
    // Read after the cancel: y has moved on from 0 and must still be the same after another 500
    // ms, well past the original end at 300 ms.
    const float y = r.y();
    eng.wait(500);
    EXPECT_FLOAT_EQ(r.y(), y);
    // Rules out a transition that never moved, which would pass the check above.
    EXPECT_GT(y, 0);
    EXPECT_FALSE(done);
    h.cancel();
}

namespace {

// Scenes are made by registered factories and reach the running test's log through this pointer.
// It is valid between SetUp and TearDown; an engine local to a test body ends before TearDown, so
// scenes destroyed with it can still log.
std::vector<std::string>* gSceneLog = nullptr;

// A scene that logs its phases and starts deferred work of every kind.
class LoggingScene : public Scene {
public:
    explicit LoggingScene(std::string name) : name_(std::move(name)) {}
    // The timer, the transition and the frame callback are started from create and so belong to
    // this scene. Each captures this, so none may run once the scene is gone.
    void create(Object view) override {
        gSceneLog->push_back(name_ + ".create");
        dot_ = newRect(view, 10, 10, 5, 5);
        startTimer(1000, [this] { gSceneLog->push_back(name_ + ".timer"); });
        transitionTo(dot_, Prop::X, 100, 1000, Ease::Linear, [this] { gSceneLog->push_back(name_ + ".transition"); });
        // Logged once, at the fortieth frame: at 30 frames a second that is about 1333 ms after
        // the start, later than the 1000 ms of the other two.
        onEveryFrame([this] { ++frames_; if (frames_ == 40) gSceneLog->push_back(name_ + ".frame40"); });
    }
    void enter() override { gSceneLog->push_back(name_ + ".enter"); }
    void exit() override { gSceneLog->push_back(name_ + ".exit"); }
    void destroy() override { gSceneLog->push_back(name_ + ".destroy"); }

private:
    std::string name_;
    Object dot_;
    int frames_ = 0;
};

void registerLogging(const char* name) {
    // The factory keeps the pointer and not a copy of the text, so name has to outlive the
    // registration; the string literals passed here do.
    registerScene(name, [name] { return std::make_unique<LoggingScene>(name); });
}

struct SceneTest : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { gSceneLog = &log; }
    void TearDown() override { gSceneLog = nullptr; }
};

}  // namespace

// The old scene leaves first but is destroyed last, after the new one has been created and
// entered, so both exist while the new scene builds itself.
TEST_F(SceneTest, ChangeRunsExitCreateEnterThenPurges) {
    engine::testing::HeadlessEngine eng;
    registerLogging("a");
    registerLogging("b");
    gotoScene("a");
    // Drops the entries from entering the first scene, so the expected list holds the change
    // alone.
    log.clear();
    gotoScene("b");
    EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "b.create", "b.enter", "a.destroy"}));
    EXPECT_EQ(currentScene(), "b");
}

TEST_F(SceneTest, DestroyedSceneRunsNoneOfItsDeferredWork) {
    engine::testing::HeadlessEngine eng;
    registerLogging("a");
    registerLogging("b");
    gotoScene("a");
    // Leaves a halfway to its 1000 ms timer and transition, so its work is pending when the scene
    // changes.
    eng.wait(500);
    gotoScene("b");
    // Long enough for the work of a to have come due and for b to reach its fortieth frame near
    // 1333 ms.
    eng.wait(1500);
    // rfind with position 0 tests for a prefix. An entry of a is accepted if it is one of the four
    // phase calls; a timer, transition or frame entry fails.
    for (const auto& l : log) EXPECT_NE(l.rfind("a.", 0) == 0 && l != "a.create" && l != "a.enter" && l != "a.exit" && l != "a.destroy", true) << l;
    EXPECT_NE(std::find(log.begin(), log.end(), "b.timer"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "b.transition"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "b.frame40"), log.end());
}

TEST_F(SceneTest, UnknownSceneKeepsTheCurrentOne) {
    engine::testing::HeadlessEngine eng;
    registerLogging("a");
    gotoScene("a");
    log.clear();
    // A failed change must come before any step is taken: a gets no exit call and stays current.
    EXPECT_FALSE(gotoScene("nowhere"));
    EXPECT_EQ(currentScene(), "a");
    EXPECT_TRUE(log.empty());
    // Past the 1000 ms timer, which shows that the scene's pending work survived the failed change
    // too.
    eng.wait(1100);
    EXPECT_NE(std::find(log.begin(), log.end(), "a.timer"), log.end());
}

namespace {
// Removes the other scenes at creation, as the game's scenes do.
class RemovingScene : public Scene {
public:
    void create(Object) override {
        // Logging on both sides of the call shows whether the other scenes are destroyed within it
        // or some time later.
        gSceneLog->push_back("r.create");
        removeOtherScenes();
        gSceneLog->push_back("r.removed");
    }
    void destroy() override { gSceneLog->push_back("r.destroy"); }
};
}  // namespace

TEST_F(SceneTest, RemoveOthersDestroysTheLeftSceneAndTheOverlayOnce) {
    engine::testing::HeadlessEngine eng;
    registerLogging("a");
    registerLogging("ov");
    registerScene("r", [] { return std::make_unique<RemovingScene>(); });
    gotoScene("a");
    showOverlay("ov");
    EXPECT_EQ(currentOverlay(), "ov");
    log.clear();
    gotoScene("r");
    // Both destroys fall between the two entries of r, so they happen inside the removal. a
    // appears once, although the end of a scene change would normally destroy it, and the overlay
    // goes without an exit call.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "r.create", "a.destroy", "ov.destroy", "r.removed"}));
    EXPECT_EQ(currentOverlay(), "");
}

TEST_F(SceneTest, OverlayShowsAndHidesOverTheCurrentScene) {
    engine::testing::HeadlessEngine eng;
    registerLogging("a");
    registerLogging("ov");
    gotoScene("a");
    log.clear();
    showOverlay("ov");
    // The scene underneath gets no exit call, here or when the overlay hides, and stays current
    // throughout.
    EXPECT_EQ(log, (std::vector<std::string>{"ov.create", "ov.enter"}));
    log.clear();
    hideOverlay();
    EXPECT_EQ(log, (std::vector<std::string>{"ov.exit", "ov.destroy"}));
    EXPECT_EQ(currentScene(), "a");
    hideOverlay();  // nothing shown: harmless
}

TEST_F(SceneTest, SceneViewsLieBelowGlobalObjects) {
    engine::testing::HeadlessEngine eng;
    std::vector<std::string> order;
    // Created before the scene's rectangle, so by creation order alone it would lie below. The
    // expected order shows that the layer comes first.
    Object global = newRect({}, 240, 160, 480, 320);
    global.setTouchListener(recorder(order, "global", false));
    registerScene("s", [&order] {
        struct S : Scene {
            // A reference into the test's own vector, which has to live as long as the scene. Both
            // listeners return false so that the touch passes through and both are logged.
            std::vector<std::string>& o;
            explicit S(std::vector<std::string>& l) : o(l) {}
            void create(Object view) override {
                newRect(view, 240, 160, 480, 320).setTouchListener(recorder(o, "scene", false));
            }
        };
        return std::make_unique<S>(order);
    });
    gotoScene("s");
    eng.tap(240, 160);
    EXPECT_EQ(order, (std::vector<std::string>{"global", "scene"}));
}

namespace {
// A scene that leaves itself from its own timer and then touches its members.
class SelfLeavingScene : public Scene {
public:
    void create(Object) override {
        // gotoScene is called from a function that the scene itself started, so the change happens
        // while that function still runs and holds this.
        startTimer(100, [this] {
            gotoScene("next");
            ++counter_;  // still a live object: freed only after this handler
        });
    }
    int counter_ = 0;
};
}  // namespace

TEST_F(SceneTest, LeavingFromOwnHandlerIsSafe) {
    engine::testing::HeadlessEngine eng;
    registerScene("self", [] { return std::make_unique<SelfLeavingScene>(); });
    registerLogging("next");
    gotoScene("self");
    eng.wait(200);
    // Only the change is checked. The write to counter_ after it would touch freed memory if the
    // scene were released too early, which may show as a crash or in a memory checker.
    EXPECT_EQ(currentScene(), "next");
}

namespace {
// Code of a scene that runs after the scene went (a late audio callback, say)
// must not be able to start work that outlives it.
class LateScene : public Scene {
public:
    // The stored function captures no scene and is static, so it can be called after the scene is
    // destroyed. lateFired isn't reset between runs.
    void create(Object) override { leftover = [] { startTimer(10, [] { ++lateFired; }); }; }
    static inline std::function<void()> leftover;
    static inline int lateFired = 0;
};
}  // namespace

TEST_F(SceneTest, WorkStartedByADestroyedSceneNeverRuns) {
    engine::testing::HeadlessEngine eng;
    registerScene("late", [] { return std::make_unique<LateScene>(); });
    registerLogging("next");
    gotoScene("late");
    int lateId = 0;
    (void)lateId;
    // Destroys the late scene, so that its leftover function is called only after its end.
    gotoScene("next");
    // Run the leftover code as the destroyed scene would.
    auto& rt = engine::detail::Runtime::get();
    // runAs makes the timer count as started by that scene. Called directly from the test it would
    // belong to no scene, and would fire like the timers in the tests above.
    rt.runAs(1, LateScene::leftover);
    // Ten times the timer's 10 ms, so a timer that had been accepted would have fired.
    eng.wait(100);
    EXPECT_EQ(LateScene::lateFired, 0);
    LateScene::leftover = nullptr;
}

TEST_F(SceneTest, EngineEndsCleanlyWithAnOverlayShown) {
    {
        engine::testing::HeadlessEngine eng;
        registerLogging("a");
        registerLogging("ov");
        gotoScene("a");
        showOverlay("ov");
        // Cleared while the engine still runs; what the log holds afterwards was written by its
        // shutdown. The inner block ends the engine before the counts are read.
        log.clear();
    }
    // Counting, instead of searching, also catches a scene that is destroyed twice.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.destroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ov.destroy"), 1);
}

TEST(Timers, AFadeEndingWithATimerEndsFirst) {
    engine::testing::HeadlessEngine eng;
    Object curtain = newRect({}, 240, 160, 480, 320);
    curtain.setAlpha(0);
    std::vector<std::string> order;
    float alphaWhenTimerFired = -1;
    transitionTo(curtain, Prop::Alpha, 1, 400, Ease::Linear, [&] { order.push_back("fade"); });
    // Due in the same frame as the end of the fade. Scene code that waits with a timer as long as
    // its fade can thus rely on the curtain being fully opaque when the timer fires.
    startTimer(400, [&] {
        order.push_back("timer");
        alphaWhenTimerFired = curtain.alpha();
    });
    eng.wait(400);
    EXPECT_EQ(order, (std::vector<std::string>{"fade", "timer"}));
    EXPECT_FLOAT_EQ(alphaWhenTimerFired, 1);
}

namespace {
// Starts, as scene code, a fade whose completion reads the scene itself.
class FadingScene : public Scene {
public:
    void create(Object view) override {
        target = newRect(view, 0, 0, 5, 5);
        // The completion reads a member through this, so running it after the scene is gone would
        // touch a destroyed object.
        fade = transitionTo(target, Prop::Alpha, 0, 300, Ease::Linear, [this] {
            ++completions_;
            gSceneLog->push_back("second completed " + std::to_string(completions_));
        });
    }
    // Static, along with fade, so that a case's function can reach them without holding the scene.
    static inline Object target;
    static inline Handle fade;

private:
    int completions_ = 0;
};
}  // namespace

// Two fades end in one frame: whatever the first one's completion does to the
// second (cancels it, leaves its scene, removes its object) holds before the
// second one's completion would run.
TEST_F(SceneTest, AnEarlierCompletionInTheSameFrameCanStopALaterOne) {
    struct Case {
        const char* name;
        // Runs inside the curtain's completion, in the frame where the scene's own fade ends too.
        std::function<void()> first;
        bool secondCompletes;
    };
    const Case cases[] = {
        {"does nothing to it", [] {}, true},
        {"cancels it", [] { FadingScene::fade.cancel(); }, false},
        {"leaves its scene", [] { gotoScene("elsewhere"); }, false},
        {"removes its object", [] { FadingScene::target.remove(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        {
            engine::testing::HeadlessEngine eng;
            registerScene("fading", [] { return std::make_unique<FadingScene>(); });
            registerLogging("elsewhere");
            Object curtain = newRect({}, 240, 160, 480, 320);
            // Started first, so its completion runs first.
            transitionTo(curtain, Prop::Alpha, 0, 300, Ease::Linear, [&] {
                log.push_back("first completed");
                c.first();
            });
            // Creating the scene starts the second fade. No time has passed since the curtain's
            // began and both last 300 ms, so they end in the same frame.
            gotoScene("fading");
            eng.wait(300);
            // Gives a completion that was only put off, and not stopped, time to show up.
            eng.wait(300);
            const bool completed = std::any_of(log.begin(), log.end(),
                                               [](const std::string& l) { return l.rfind("second completed", 0) == 0; });
            EXPECT_EQ(completed, c.secondCompletes);
            // FadingScene doesn't log its phases, so nothing can come before the first completion.
            EXPECT_EQ(log.front(), "first completed");
            if (c.secondCompletes) {
                // The counter in the text also shows that the completion ran once and not again
                // during the second wait.
                EXPECT_EQ(log.back(), "second completed 1");
            }
        }
        // The static handles would otherwise carry over from this case's engine, which has ended,
        // into the next case.
        FadingScene::target = {};
        FadingScene::fade = {};
    }
}
