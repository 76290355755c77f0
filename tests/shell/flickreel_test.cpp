// Frame animations: timing in display frames, the step rules, manual stepping,
// labels, dragging, and the end of an animation with its group or scene.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/time.h"
#include "shell/flickreel.h"

namespace game {
namespace {

// Names count from 1 like the frames, so frame 3 of a reel carries images/reel3.png. With n at 0
// the list is empty.
std::vector<std::string> frameFiles(int n) {
    std::vector<std::string> files;
    for (int i = 1; i <= n; ++i) files.push_back("images/reel" + std::to_string(i) + ".png");
    return files;
}

// The one visible frame, checked against currentFrame(); 0 when not exactly one shows.
int shownFrame(const FlickReel& anim) {
    // Frames are numbered from 1, so 0 can stand for a blank or doubled picture. That case returns
    // before the comparison with currentFrame(), and the caller's own expectation on the number
    // then fails.
    int shown = 0, count = 0;
    for (int i = 1; i <= anim.totalFrames(); ++i)
        if (anim.frame(i).visible()) {
            shown = i;
            ++count;
        }
    if (count != 1) return 0;
    EXPECT_EQ(shown, anim.currentFrame());
    return shown;
}

class FlickReelTest : public ::testing::Test {
protected:
    // The reel is 40 by 40 around (150, 100), so it covers x 130 to 170 and y 80 to 120. The drag
    // tests choose their touch points by these numbers.
    FlickReel make(int n) {
        FlickReel anim = FlickReel::newAnim(view, frameFiles(n), 40, 40);
        anim.object().setPosition(150, 100);
        return anim;
    }
    // The frame shown after each of the next n display frames.
    std::vector<int> run(const FlickReel& anim, int n) {
        // The engine advances before each look, so the first entry is the state one display frame
        // after the call. At three display frames a frame, a play from frame 1 therefore reads 1,
        // 1, 2.
        std::vector<int> shown;
        for (int i = 0; i < n; ++i) {
            engine.frames(1);
            shown.push_back(shownFrame(anim));
        }
        return shown;
    }

    // Declared before view: members are initialised in this order, so the group is made while the
    // engine exists, and the engine is destroyed after the handle.
    engine::testing::HeadlessEngine engine;
    engine::Object view = engine::newGroup();
};

// ---------------------------------------------------------------- the timing table

enum class Dir { forward, backward };

// One row of the table. The expectations list just the changes of the shown frame, so a frame that
// lasts too long or too short shifts a number in the row.
struct TimingCase {
    const char* name;
    int frames;
    std::optional<double> speed;
    std::optional<PlayOptions> options;
    // Each change of the shown frame as {display frame after the play, frame};
    // the first is {0, start frame}.
    std::vector<std::pair<int, int>> shows;
    int stopsAt;  // display frame at which stepping goes off; -1: still on at the end
    Dir dir = Dir::forward;
    // Must reach past stopsAt, or the stop is not seen. In an endless row it ends before the first
    // change not listed: with changes every three display frames and the last one at 18, 20 is
    // enough and 21 would add another.
    int runFor = 60;
};

// Googletest finds this overload by the argument's type and prints the row's name in a failure, in
// place of the bytes of the struct.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

// One counted pass from start to end, with the end frame included.
PlayOptions once(int start, int end) { return PlayOptions{.startFrame = start, .endFrame = end, .loop = 1}; }

// In the rows that stop, stepping goes off after the number of frames shown times the frame time.
// Speed5 holds each of 3 frames for 30/5 = 6 display frames and stops at 18; LoopTwice shows 3
// frames twice at 3 each and also stops at 18.
const TimingCase kTimingCases[] = {
    // A frame lasts 30/speed display frames taken up to the next whole number.
    {"Speed2", 3, 2, once(1, 3), {{0, 1}, {15, 2}, {30, 3}}, 45},
    {"Speed3", 3, 3, once(1, 3), {{0, 1}, {10, 2}, {20, 3}}, 30},
    {"Speed5", 3, 5, once(1, 3), {{0, 1}, {6, 2}, {12, 3}}, 18},
    {"Speed6", 3, 6, once(1, 3), {{0, 1}, {5, 2}, {10, 3}}, 15},
    // 30/8 is 3.75: four display frames a frame; the last frame stays one
    // frame time more before stepping goes off.
    {"Speed8Once", 5, 8, once(1, 5), {{0, 1}, {4, 2}, {8, 3}, {12, 4}, {16, 5}}, 20},
    {"Speed10", 3, 10, once(1, 3), {{0, 1}, {3, 2}, {6, 3}}, 9},
    {"NoSpeed", 3, std::nullopt, once(1, 3), {{0, 1}, {2, 2}, {4, 3}}, 6},
    // An end past the last frame acts as the last frame.
    {"EndFrame16Of11Clamps", 11, 8, once(1, 16),
     {{0, 1}, {4, 2}, {8, 3}, {12, 4}, {16, 5}, {20, 6}, {24, 7}, {28, 8}, {32, 9}, {36, 10}, {40, 11}}, 44},
    {"EndFrame6Of5Clamps", 5, 10, once(1, 6), {{0, 1}, {3, 2}, {6, 3}, {9, 4}, {12, 5}}, 15},
    {"EndFrame6Of4Clamps", 4, 10, once(1, 6), {{0, 1}, {3, 2}, {6, 3}, {9, 4}}, 12},
    {"StartOutsideBecomesFirst", 4, 10, once(9, 2), {{0, 1}, {3, 2}}, 6},
    {"EndBelowOneBecomesLast", 3, 10, once(2, 0), {{0, 2}, {3, 3}}, 6},
    {"RangeEndsBeforeLast", 5, 10, once(1, 4), {{0, 1}, {3, 2}, {6, 3}, {9, 4}}, 12},
    {"EndlessRangeEndsBeforeLast", 12, 10, PlayOptions{.startFrame = 1, .endFrame = 11, .loop = 0},
     {{0, 1}, {3, 2}, {6, 3}, {9, 4}, {12, 5}, {15, 6}, {18, 7}, {21, 8}, {24, 9}, {27, 10}, {30, 11}, {33, 1},
      {36, 2}},
     -1, Dir::forward, 38},
    // A single-frame range shows that frame; the first step keeps it and ends.
    {"SingleFrameRange", 5, 8, once(3, 3), {{0, 3}}, 4},
    {"SingleFrameRangeEndless", 5, 8, PlayOptions{.startFrame = 3, .endFrame = 3, .loop = 0}, {{0, 3}}, -1},
    // A start after the end runs through the wrap.
    {"WrappingRange", 6, 10, once(5, 2), {{0, 5}, {3, 6}, {6, 1}, {9, 2}}, 12},
    {"LoopTwice", 3, 10, PlayOptions{.startFrame = 1, .endFrame = 3, .loop = 2},
     {{0, 1}, {3, 2}, {6, 3}, {9, 1}, {12, 2}, {15, 3}}, 18},
    {"LoopZeroEndless", 3, 10, PlayOptions{.startFrame = 1, .endFrame = 3, .loop = 0},
     {{0, 1}, {3, 2}, {6, 3}, {9, 1}, {12, 2}, {15, 3}, {18, 1}}, -1, Dir::forward, 20},
    {"LoopNegativeEndless", 3, 10, PlayOptions{.startFrame = 1, .endFrame = 3, .loop = -2},
     {{0, 1}, {3, 2}, {6, 3}, {9, 1}, {12, 2}, {15, 3}, {18, 1}}, -1, Dir::forward, 20},
    {"NoOptionsEndlessWholeRange", 3, 10, std::nullopt, {{0, 1}, {3, 2}, {6, 3}, {9, 1}}, -1, Dir::forward, 11},
    // Backward: defaults N to 1, outside values become N and 1, wrap below 1.
    {"ReverseOnce", 4, 10, PlayOptions{.loop = 1}, {{0, 4}, {3, 3}, {6, 2}, {9, 1}}, 12, Dir::backward},
    {"ReverseOutsideClamps", 4, 10, PlayOptions{.startFrame = 0, .endFrame = 7, .loop = 1},
     {{0, 4}, {3, 3}, {6, 2}, {9, 1}}, 12, Dir::backward},
    {"ReverseWrappingRange", 6, 10, once(2, 5), {{0, 2}, {3, 1}, {6, 6}, {9, 5}}, 12, Dir::backward},
    {"ReverseEndless", 3, 8, PlayOptions{.startFrame = 2, .endFrame = 1}, {{0, 2}, {4, 1}, {8, 2}, {12, 1}}, -1,
     Dir::backward, 14},
};

// Adds the table row to the common fixture, so the parameterised test can use the same make() and
// engine as the single tests.
class FlickReelTiming : public FlickReelTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(FlickReelTiming, StepsOnTheDisplayFramesOfTheTable) {
    const TimingCase& c = GetParam();
    FlickReel anim = make(c.frames);
    anim.play(c.speed, c.options);
    // No display frame passes between the two calls, so nothing of the forward play is counted.
    // The options are given again, because reverse() reads their start and end by its own
    // defaults.
    if (c.dir == Dir::backward) anim.reverse(c.options);  // keeps the frame time of that play

    // Seeded with the frame shown right after the play, at display frame 0. The loop then adds an
    // entry only when the shown frame differs from the last one noted.
    std::vector<std::pair<int, int>> shows{{0, shownFrame(anim)}};
    int stopsAt = -1;
    for (int f = 1; f <= c.runFor; ++f) {
        engine.frames(1);
        const int now = shownFrame(anim);
        // Stops the test here, since a 0 would otherwise enter the list as if it were a change of
        // frame.
        ASSERT_NE(now, 0) << "not exactly one frame visible at display frame " << f;
        if (now != shows.back().second) shows.emplace_back(f, now);
        // Only the first display frame without stepping is kept. An endless play leaves the -1
        // that its row expects.
        if (stopsAt < 0 && !anim.stepping()) stopsAt = f;
    }
    EXPECT_EQ(shows, c.shows);
    EXPECT_EQ(stopsAt, c.stopsAt);
    // runFor goes on beyond the stop, so this also shows that a finished reel rests on its last
    // frame instead of going back to the start.
    if (c.stopsAt >= 0) {
        EXPECT_EQ(anim.currentFrame(), c.shows.back().second);
    }
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, FlickReelTiming, ::testing::ValuesIn(kTimingCases),
                         [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- creation and plays

TEST_F(FlickReelTest, NewAnimationShowsFrameOneAndDoesNotStep) {
    FlickReel anim = make(5);
    EXPECT_EQ(anim.totalFrames(), 5);
    EXPECT_EQ(shownFrame(anim), 1);
    EXPECT_FALSE(anim.stepping());
    // Ten display frames would be enough for several steps at the frame time of two used without a
    // speed, so a reel that started by itself would be caught.
    run(anim, 10);
    EXPECT_EQ(shownFrame(anim), 1);
    EXPECT_EQ(anim.object().parent(), view);
    EXPECT_EQ(anim.frame(3).imageFile(), "images/reel3.png");
    EXPECT_FLOAT_EQ(anim.object().width(), 40);
}

TEST_F(FlickReelTest, FileListEndsAtTheFirstEmptyName) {
    FlickReel anim = FlickReel::newAnim(view, {"images/a.png", "images/b.png", "", "images/d.png"}, 10, 10);
    EXPECT_EQ(anim.totalFrames(), 2);
    // The end of 9 acts as 2, the number of names before the empty one. Two frames of three
    // display frames each end the play at the sixth, which is as far as the run below goes.
    anim.play(10, once(1, 9));
    EXPECT_EQ(run(anim, 6), (std::vector<int>{1, 1, 2, 2, 2, 2}));
    EXPECT_FALSE(anim.stepping());
}

TEST_F(FlickReelTest, PlayDuringPlayRestartsAtOnceAndCountsAfresh) {
    FlickReel anim = make(6);
    anim.play(8, once(1, 6));
    run(anim, 6);  // frame 2 since display frame 4, two frames into it
    anim.play(8, once(4, 6));
    // The start frame shows within the call to play(), before the next display frame.
    EXPECT_EQ(shownFrame(anim), 4);
    // Speed 8 gives four display frames a frame, so 5 appears at the fourth. Had the two display
    // frames already spent on frame 2 been kept, it would appear at the second.
    EXPECT_EQ(run(anim, 5), (std::vector<int>{4, 4, 4, 5, 5}));
}

TEST_F(FlickReelTest, PlayFromATimerKeepsTheSameFrameTime) {
    FlickReel anim = make(3);
    engine::startTimer(100, [&] { anim.play(10, once(1, 3)); });
    engine.wait(100);
    ASSERT_TRUE(anim.stepping());
    EXPECT_EQ(shownFrame(anim), 1);
    // Frame 1 still has its full three display frames after the wait. If the play had already
    // counted one during the wait, frame 2 would come one entry earlier.
    EXPECT_EQ(run(anim, 7), (std::vector<int>{1, 1, 2, 2, 2, 3, 3}));
}

TEST_F(FlickReelTest, PlayWithoutOptionsKeepsTheLastRangeAndCountsItsPassesAgain) {
    FlickReel anim = make(6);
    anim.play(10, PlayOptions{.startFrame = 2, .endFrame = 4, .loop = 2});
    // Two passes of three frames at three display frames each take exactly 18, so the play has
    // just ended.
    run(anim, 18);
    ASSERT_FALSE(anim.stepping());
    ASSERT_EQ(anim.currentFrame(), 4);

    // Range 2 to 4 twice again, then it stops on frame 4.
    anim.play(10);
    EXPECT_EQ(shownFrame(anim), 2);
    // The passes take 18 display frames again and the last three entries show frame 4 at rest. A
    // pass count left at its spent value would end the play sooner.
    EXPECT_EQ(run(anim, 21), (std::vector<int>{2, 2, 3, 3, 3, 4, 4, 4, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4}));
    EXPECT_FALSE(anim.stepping());
}

TEST_F(FlickReelTest, ManualStepClearsTheLastOptions) {
    FlickReel anim = make(6);
    anim.play(10, PlayOptions{.startFrame = 2, .endFrame = 4, .loop = 1});
    // A step by hand forgets the range and the loop count, so the play below falls back to its
    // defaults.
    anim.nextFrame();
    anim.play(10);  // range 1 to 6, endless
    EXPECT_EQ(shownFrame(anim), 1);
    // One round of six frames at three display frames each comes back to frame 1. With the old
    // options kept, the play would have started on frame 2 and stopped after one pass.
    run(anim, 3 * 6);
    EXPECT_EQ(shownFrame(anim), 1);
    EXPECT_TRUE(anim.stepping());
}

TEST_F(FlickReelTest, RemoveAtEndTakesTheAnimationOffTheDisplay) {
    FlickReel anim = make(3);
    anim.play(10, PlayOptions{.startFrame = 1, .endFrame = 3, .loop = 1, .remove = true});
    // Three frames of three display frames end at the ninth, so after eight the last frame is
    // still on display.
    run(anim, 8);
    EXPECT_TRUE(anim.object().alive());
    engine.frames(1);
    EXPECT_FALSE(anim.object().alive());
    EXPECT_FALSE(anim.stepping());
    // Only the reel's own object goes; the group that held it stays.
    EXPECT_TRUE(view.alive());
    anim.play(10, once(1, 3));  // inert now
    EXPECT_FALSE(anim.stepping());
}

TEST_F(FlickReelTest, StopKeepsFrameAndTiming) {
    FlickReel anim = make(4);
    anim.play(10, once(1, 4));
    run(anim, 4);  // frame 2, one display frame into it
    anim.stop();
    EXPECT_FALSE(anim.stepping());
    EXPECT_EQ(run(anim, 9), std::vector<int>(9, 2));
    // The frame time of the play stays in force; the counter is kept too.
    anim.playAtFrame(2);
    // The reel already stands on frame 2 with one of its three display frames counted, so frame 3
    // comes at the second entry. A fresh count would give 2, 2, 3.
    EXPECT_EQ(run(anim, 5), (std::vector<int>{2, 3, 3, 3, 4}));
}

TEST_F(FlickReelTest, ReverseBeforeAnyPlayStepsEveryTwoDisplayFrames) {
    FlickReel anim = make(3);
    anim.reverse();
    EXPECT_EQ(shownFrame(anim), 3);
    // Without an earlier play there is no speed, so each frame lasts two display frames. The last
    // entry shows the wrap from 1 back to 3: without options the reverse is endless.
    EXPECT_EQ(run(anim, 6), (std::vector<int>{3, 2, 2, 1, 1, 3}));
}

// ---------------------------------------------------------------- stepping by hand and jumps

TEST_F(FlickReelTest, NextAndPreviousWrapAndStopStepping) {
    FlickReel anim = make(4);
    // One step back from frame 1 wraps to the last frame, and the next step forward wraps to frame
    // 1 again.
    anim.previousFrame();
    EXPECT_EQ(shownFrame(anim), 4);
    anim.nextFrame();
    EXPECT_EQ(shownFrame(anim), 1);
    anim.nextFrame();
    EXPECT_EQ(shownFrame(anim), 2);

    // The steps above left no options, so this play shows frame 1 at once and nextFrame() moves to
    // 2. The second play below starts at 1 again, which is why the step back lands on 4.
    anim.play(10);
    anim.nextFrame();
    EXPECT_FALSE(anim.stepping());
    EXPECT_EQ(run(anim, 6), std::vector<int>(6, 2));
    anim.play(10);
    anim.previousFrame();
    EXPECT_FALSE(anim.stepping());
    EXPECT_EQ(shownFrame(anim), 4);
}

TEST_F(FlickReelTest, JumpsToNumberedAndLabelledFrames) {
    FlickReel anim = make(6);
    anim.setLabels({{"open", 4}, {"shut", 1}});
    // Stepping is on before the jump, so the check below proves that stopAtFrame() turns it off.
    anim.play(10);

    anim.stopAtFrame("open");
    EXPECT_EQ(shownFrame(anim), 4);
    EXPECT_FALSE(anim.stepping());

    anim.stopAtFrame(2);
    EXPECT_EQ(shownFrame(anim), 2);
    anim.stopAtFrame(4);
    EXPECT_EQ(shownFrame(anim), 4);

    // A text never finds a frame by its number; an unknown label changes nothing.
    anim.stopAtFrame("4");
    anim.stopAtFrame("1");
    EXPECT_EQ(shownFrame(anim), 4);
    anim.play(10);
    // An unknown label does not even stop the play; it goes on from frame 1, where play() put it.
    anim.stopAtFrame("ajar");
    EXPECT_TRUE(anim.stepping());
    EXPECT_EQ(shownFrame(anim), 1);

    // 0 and 7 lie just outside the six frames. Unlike the start and end of a play, a jump outside
    // the range is not moved to the nearest frame but ignored.
    anim.stopAtFrame(0);
    anim.stopAtFrame(7);
    EXPECT_TRUE(anim.stepping());
    EXPECT_EQ(shownFrame(anim), 1);
}

TEST_F(FlickReelTest, LaterLabelReplacesTheEarlierOne) {
    FlickReel anim = make(5);
    anim.setLabels({{"lit", 2}});
    anim.setLabels({{"dim", 2}, {"far", 9}});
    // Frame 2 now answers to dim alone, so lit is unknown and the reel stays on frame 1. The label
    // for frame 9 of 5 does not keep dim from taking effect.
    anim.stopAtFrame("lit");
    EXPECT_EQ(shownFrame(anim), 1);
    anim.stopAtFrame("dim");
    EXPECT_EQ(shownFrame(anim), 2);
}

TEST_F(FlickReelTest, PlayAtFrameStepsForwardWithTheRangeInForce) {
    FlickReel anim = make(6);
    anim.setLabels({{"mid", 3}});
    anim.play(10, PlayOptions{.startFrame = 2, .endFrame = 4, .loop = 0});
    anim.reverse();  // range 2 to 4 stays; now backward
    // Turns the direction forward again but keeps the range 2 to 4, so frame 4 is followed by 2
    // and not by 5.
    anim.playAtFrame("mid");
    EXPECT_EQ(shownFrame(anim), 3);
    EXPECT_EQ(run(anim, 9), (std::vector<int>{3, 3, 4, 4, 4, 2, 2, 2, 3}));

    // An unknown label steps on from where it is.
    anim.stop();
    // Stepping still goes on, unlike stopAtFrame() with an unknown label, which changes nothing.
    anim.playAtFrame("nowhere");
    EXPECT_TRUE(anim.stepping());
    EXPECT_EQ(shownFrame(anim), 3);
}

TEST_F(FlickReelTest, PlayAtFrameAfterASpentCountedPlayEndsAtTheRangeEnd) {
    FlickReel anim = make(5);
    anim.play(10, once(1, 5));
    // Five frames at three display frames each use up the single pass.
    run(anim, 15);
    ASSERT_FALSE(anim.stepping());
    anim.playAtFrame(3);
    // The spent pass neither blocks the new start nor makes it endless: frames 3, 4 and 5 get
    // three display frames each, then stepping goes off at the ninth.
    EXPECT_EQ(run(anim, 9), (std::vector<int>{3, 3, 4, 4, 4, 5, 5, 5, 5}));
    EXPECT_FALSE(anim.stepping());
}

// ---------------------------------------------------------------- dragging

class FlickReelDrag : public FlickReelTest {
protected:
    // Each callback adds one letter, so a single string shows both the number and the order of the
    // calls. The lambdas write to the fixture, which outlives the touches made in a test.
    void SetUp() override {
        anim = make(3);
        base.onPress = [this](const engine::TouchEvent&) { calls += "p"; };
        base.onDrag = [this](const engine::TouchEvent&) { calls += "d"; };
        base.onRelease = [this](const engine::TouchEvent&) { calls += "r"; };
    }
    // An empty handle until SetUp() fills it; make() needs the engine and the group of the base
    // class, which are ready by then.
    FlickReel anim;
    DragOptions base{.drag = true};
    std::string calls;
};

TEST_F(FlickReelDrag, LockedYAndBoundsHoldTheDragOnALine) {
    DragOptions o = base;
    o.limitY = true;
    // The results below show x held between 100 and 300, so the third number is a width added to
    // the first: 100 + 200. The locked y keeps its 100 although the bounds give it a height of 0.
    o.bounds = DragBounds{100, 0, 200, 0};
    anim.setDrag(o);

    engine.down(160, 110);  // grabbed 10 right of and 10 below the centre
    engine.move(260, 190);
    EXPECT_FLOAT_EQ(anim.object().x(), 250);
    EXPECT_FLOAT_EQ(anim.object().y(), 100);
    // Without bounds the centre would go to 470 - 10 = 460; it is held at 300. The move to 5 would
    // give -5 and is held at 100.
    engine.move(470, 20);  // off the animation: the grab keeps the touch
    EXPECT_FLOAT_EQ(anim.object().x(), 300);
    engine.move(5, 300);
    EXPECT_FLOAT_EQ(anim.object().x(), 100);
    EXPECT_FLOAT_EQ(anim.object().y(), 100);
    engine.up(5, 300);
    // A move held back by the bounds still reports a drag, so three moves give three letters.
    EXPECT_EQ(calls, "pdddr");

    // Released: a later move goes nowhere.
    engine.move(120, 100);
    EXPECT_FLOAT_EQ(anim.object().x(), 100);
}

TEST_F(FlickReelDrag, FreeDragFollowsTheFinger) {
    anim.setDrag(base);
    // Grabbed 10 left of and 10 above the centre. That offset is kept, so the finger at (200, 200)
    // puts the centre at (210, 210).
    engine.down(140, 90);
    engine.move(200, 200);
    EXPECT_FLOAT_EQ(anim.object().x(), 210);
    EXPECT_FLOAT_EQ(anim.object().y(), 210);
}

TEST_F(FlickReelDrag, TransposedDragSwapsTheAxes) {
    DragOptions o = base;
    o.transpose = true;
    anim.setDrag(o);
    engine.down(150, 100);
    engine.move(170, 140);  // 20 right, 40 down
    // The 40 down are added to x, 150 + 40, and the 20 right to y, 100 + 20.
    EXPECT_FLOAT_EQ(anim.object().x(), 190);
    EXPECT_FLOAT_EQ(anim.object().y(), 120);
}

TEST_F(FlickReelDrag, FingerThatWentDownElsewhereDoesNotDrag) {
    anim.setDrag(base);
    // The point lies on the reel, so only the missing press keeps the move and the release from
    // having an effect.
    engine.move(155, 105);
    engine.up(155, 105);
    EXPECT_FLOAT_EQ(anim.object().x(), 150);
    EXPECT_FLOAT_EQ(anim.object().y(), 100);
    EXPECT_EQ(calls, "");
}

TEST_F(FlickReelDrag, CallbacksStayUntilReplacedAndDragOffStopsListening) {
    anim.setDrag(base);
    DragOptions again{.drag = true, .limitX = true};
    // Only the drag callback is set here. The press and release callbacks of the first call stay
    // in force, which gives p and r around the new D.
    again.onDrag = [this](const engine::TouchEvent&) { calls += "D"; };
    anim.setDrag(again);
    engine.down(150, 100);
    engine.move(190, 130);
    engine.up(190, 130);
    EXPECT_EQ(calls, "pDr");
    // limitX holds x while y follows the finger by 30.
    EXPECT_FLOAT_EQ(anim.object().x(), 150);
    EXPECT_FLOAT_EQ(anim.object().y(), 130);

    anim.setDrag(std::nullopt);  // no options: unchanged
    engine.down(150, 130);
    engine.up(150, 130);
    EXPECT_EQ(calls, "pDrpr");

    // Default options have drag off, so the touches below neither call back nor move the reel.
    anim.setDrag(DragOptions{});
    engine.down(150, 130);
    engine.move(150, 200);
    engine.up(150, 200);
    EXPECT_EQ(calls, "pDrpr");
    EXPECT_FLOAT_EQ(anim.object().y(), 130);
}

// ---------------------------------------------------------------- the end of an animation

TEST_F(FlickReelTest, RemovedGroupStopsTheListener) {
    FlickReel anim = make(4);
    anim.play(10);
    run(anim, 4);
    const int at = anim.currentFrame();
    // Removes the parent, not the reel itself; the reel has to find out by its own object being
    // gone. One display frame is given for that before stepping is checked.
    view.remove();
    engine.frames(1);
    EXPECT_FALSE(anim.stepping());
    engine.frames(30);
    EXPECT_EQ(anim.currentFrame(), at);
    // The handle stays safe to use.
    anim.play(10);
    anim.nextFrame();
    anim.stopAtFrame(2);
    anim.playAtFrame(3);
    anim.reverse();
    EXPECT_FALSE(anim.stepping());
    EXPECT_EQ(anim.currentFrame(), at);
}

// Two endless animations: the scene drops the handle of the first and hands
// out only its frame images; it hands out the second.
struct ReelSceneOut {
    std::vector<engine::Object> droppedFrames;
    FlickReel kept;
};

class ReelScene : public engine::Scene {
public:
    // The scene is made by a factory inside the engine, so the test cannot reach it directly. The
    // shared struct carries the handles out of create().
    explicit ReelScene(std::shared_ptr<ReelSceneOut> out) : out_(std::move(out)) {}
    void create(engine::Object view) override {
        // This handle ends with create(), while the play it started must go on. The frame images
        // handed out let the test watch it without holding a FlickReel.
        FlickReel dropped = FlickReel::newAnim(view, frameFiles(4), 20, 20);
        dropped.play(10);
        for (int i = 1; i <= 4; ++i) out_->droppedFrames.push_back(dropped.frame(i));
        out_->kept = FlickReel::newAnim(view, frameFiles(4), 20, 20);
        out_->kept.play(10);
    }

private:
    std::shared_ptr<ReelSceneOut> out_;
};

// Somewhere to go, so that the scene with the reels is left.
class EmptyScene : public engine::Scene {
public:
    void create(engine::Object) override {}
};

TEST_F(FlickReelTest, EndlessPlayRunsWithoutAHandleAndEndsWithItsScene) {
    auto out = std::make_shared<ReelSceneOut>();
    // The factory holds its own copy of the pointer, so the reset below gives up only the test's
    // share. The handles the test needs are copied out before it.
    engine::registerScene("reelroom", [out] { return std::make_unique<ReelScene>(out); });
    engine::registerScene("corridor", [] { return std::make_unique<EmptyScene>(); });
    ASSERT_TRUE(engine::gotoScene("reelroom"));
    const std::vector<engine::Object> frames = out->droppedFrames;
    const FlickReel kept = out->kept;
    out.reset();
    auto shownDropped = [&] {
        int shown = 0;
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i].visible()) shown = static_cast<int>(i) + 1;
        return shown;
    };
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        engine.frames(1);
        seen.push_back(shownDropped());
    }
    // The steps follow three display frames a frame, counted from the play in create(), although
    // no handle to this reel is left.
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2, 2, 3, 3}));
    EXPECT_TRUE(kept.stepping());

    ASSERT_TRUE(engine::gotoScene("corridor"));
    // Leaving the scene ends its objects and the stepping with no display frame in between. The
    // frame number can still be read from the handle, and it no longer changes.
    EXPECT_FALSE(frames[0].alive());
    EXPECT_FALSE(kept.object().alive());
    EXPECT_FALSE(kept.stepping());
    const int at = kept.currentFrame();
    engine.frames(30);
    EXPECT_EQ(kept.currentFrame(), at);
}

TEST_F(FlickReelTest, EmptyHandleAndEmptyListDoNothing) {
    // A default handle has no animation behind it: calls on it are ignored, the count reads 0 and
    // its object is not alive.
    FlickReel none;
    none.play(8, once(1, 3));
    none.setDrag(DragOptions{.drag = true});
    EXPECT_EQ(none.totalFrames(), 0);
    EXPECT_FALSE(none.stepping());
    EXPECT_FALSE(none.object().alive());

    // With no frames there is nothing to show or to wrap to, so play(), a step by hand and
    // reverse() must all leave stepping off.
    FlickReel empty = FlickReel::newAnim(view, {}, 10, 10);
    empty.play(8);
    empty.nextFrame();
    empty.reverse();
    EXPECT_EQ(empty.totalFrames(), 0);
    EXPECT_FALSE(empty.stepping());
}

}  // namespace
}  // namespace game
