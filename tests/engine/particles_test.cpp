// The particle facility: emission schedules, the life of particles, their
// motion, fades and scales, drawing, and who owns an emitter.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../engine/src/particles_internal.h"
#include "../../engine/src/runtime.h"
#include "engine/display.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/time.h"
#include "art_fixture.h"

using namespace engine;
namespace fx = engine::particles;
using engine::testing::HeadlessEngine;

namespace {

// Time in these tests moves in whole frames of 1000 / 30 ms, so three frames are 100 ms. Counts
// depend on one rule: a birth due exactly when a frame ends belongs to the next frame, so 100 ms
// at 40 a second gives the births at 0, 25, 50 and 75 but not the one at 100.
constexpr int kFps = kFramesPerSecond;

// A type that lives long and stands still, so counts show only the schedule.
ParticleType still(double lifeMs = 100000) {
    ParticleType t;
    t.image = "images/dot.png";
    t.lifeMs = lifeMs;
    return t;
}

// One emitter "e" on the global layer with one type "t" attached.
void oneEmitter(const ParticleType& type, float rate, double durationMs, double delayMs, bool loop,
                float x = 240, float y = 160, float heading = 90) {
    // The type and the emitter must exist before they are attached, because attaching an unknown
    // name does nothing but log. Nothing is emitted until the test calls start.
    fx::defineType("t", type);
    fx::createEmitter("e", {}, x, y, heading, loop);
    fx::attach("e", "t", rate, durationMs, delayMs);
}

// Rounds to the nearest frame, so a product just beside a whole number does not lose one: 500 ms
// is 15 frames and 2666.67 ms is 80.
int frames(double ms) { return static_cast<int>(std::lround(ms * kFps / 1000.0)); }

// One recorded call to the painter. The fields stand in the order of the arguments of image, which
// fills the struct by position, so the two must be changed together.
struct DrawCall {
    std::string file;
    float w, h;
    detail::Affine world;
    float alpha;
    bool additive;
    Color tint;
    float pivotX, pivotY;
};

class RecordingPainter : public detail::Painter {
public:
    std::vector<DrawCall> calls;
    void image(const std::string& file, float w, float h, const detail::Affine& world, float alpha, bool additive,
               Color tint, float pivotX, float pivotY) override {
        calls.push_back({file, w, h, world, alpha, additive, tint, pivotX, pivotY});
    }
};

// Draws an emitter as the renderer does: inside its parent's space.
std::vector<DrawCall> draw(std::string_view emitter) {
    RecordingPainter painter;
    auto node = detail::emitterNode(emitter);
    // An emitter that is absent, or has no drawing of its own, gives an empty list, which reads
    // the same as one without particles.
    if (!node || !node->customDraw) return {};
    // An emitter on the global layer may have no parent; the default transform then leaves its
    // particles where they are.
    const detail::Affine parentWorld = node->parent ? node->parent->worldTransform() : detail::Affine{};
    node->customDraw(painter, parentWorld, 1.0f);
    return painter.calls;
}

// Counts line ends, so each logged message has to end in one and a message of two lines would
// count as two.
int logLines(const std::string& captured) {
    return static_cast<int>(std::count(captured.begin(), captured.end(), '\n'));
}

}  // namespace

// ------------------------------------------------------------------ schedule

TEST(ParticleSchedule, RateTimesDurationGivesTheExactCount) {
    HeadlessEngine eng;
    oneEmitter(still(), 40, 200, 0, false);
    fx::start("e");
    eng.frames(3);  // 100 ms: births at 0, 25, 50, 75
    EXPECT_EQ(fx::liveParticles(), 4);
    eng.frames(frames(2000));
    // 40 a second for 200 ms is 8, and running on for two more seconds adds none.
    EXPECT_EQ(fx::liveParticles(), 8);
}

TEST(ParticleSchedule, CountsOfTheEffectsWeShip) {
    struct Case {
        float rate;
        double durationMs;
        int expected;
    };
    // Births fall at the start of each interval, so a part of an interval still gives one: 5 a
    // second for 1500 ms is 7.5 and gives 8, at 0, 200 and so on to 1400. A duration of 0 gives a
    // single particle, and a rate of 0 gives none.
    const Case cases[] = {
        {40, 200, 8}, {20, 500, 10}, {30, 400, 12}, {100, 100, 10}, {50, 100, 5}, {5, 1500, 8}, {1, 0, 1}, {0, 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << "/s for " << c.durationMs << " ms");
        HeadlessEngine eng;
        oneEmitter(still(), c.rate, c.durationMs, 0, false);
        fx::start("e");
        eng.frames(frames(3000));
        EXPECT_EQ(fx::liveParticles(), c.expected);
    }
}

TEST(ParticleSchedule, DelayHoldsBackEmission) {
    HeadlessEngine eng;
    oneEmitter(still(), 40, 200, 500, false);
    fx::start("e");
    eng.frames(frames(500));
    // The first birth is due at 500 ms, exactly where this frame ends, so it waits for the next
    // one. The emitter already counts as running during its delay.
    EXPECT_EQ(fx::liveParticles(), 0);
    EXPECT_EQ(fx::status("e"), fx::Status::Running);
    eng.frames(1);  // 533 ms: births at 500 and 525
    EXPECT_EQ(fx::liveParticles(), 2);
    eng.frames(frames(1000));
    EXPECT_EQ(fx::liveParticles(), 8);
}

TEST(ParticleSchedule, LifeEndsParticles) {
    HeadlessEngine eng;
    oneEmitter(still(500), 10, 100, 0, false);  // one particle, born at the start
    fx::start("e");
    // 14 frames are 467 ms, within the life of 500. The next frame brings the age to exactly 500,
    // and the particle is gone at that moment, not one frame later.
    eng.frames(frames(500) - 1);
    EXPECT_EQ(fx::liveParticles(), 1);
    eng.frames(1);
    EXPECT_EQ(fx::liveParticles(), 0);
}

TEST(ParticleSchedule, StopLetsLiveParticlesFinish) {
    HeadlessEngine eng;
    oneEmitter(still(1000), 40, 5000, 0, true);
    fx::start("e");
    eng.frames(frames(500));
    // The births at 0, 25 and so on to 475. The last of them dies at 1475 ms, which is why none is
    // left at the final check at 1600 ms.
    EXPECT_EQ(fx::liveParticles(), 20);
    fx::stop("e");
    EXPECT_EQ(fx::status("e"), fx::Status::Stopped);
    eng.frames(frames(400));
    EXPECT_EQ(fx::liveParticles(), 20);  // nothing new, nothing old enough to go
    eng.frames(frames(300));             // 1200 ms: the 9 born by 200 ms are gone
    EXPECT_EQ(fx::liveParticles(), 11);
    eng.frames(frames(400));
    EXPECT_EQ(fx::liveParticles(), 0);
    EXPECT_EQ(fx::status("e"), fx::Status::Stopped);
}

TEST(ParticleSchedule, SinglePassFallsSilent) {
    struct Case {
        const char* name;
        bool loop;
        bool singlePass;
    };
    // Two ways to the same behaviour: an emitter made without looping, and a looping one whose
    // start asks for a single pass.
    const Case cases[] = {{"a non-looping emitter", false, false}, {"a looping emitter started once", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessEngine eng;
        oneEmitter(still(), 40, 200, 0, c.loop);
        EXPECT_EQ(fx::status("e"), fx::Status::Stopped);  // never started
        fx::start("e", c.singlePass);
        EXPECT_EQ(fx::status("e"), fx::Status::Running);
        // One frame short of the 200 ms pass, so the status is seen on both sides of the moment it
        // changes. It turns to Stopped by itself, with no call to stop, while the 8 particles live
        // on.
        eng.frames(frames(200) - 1);
        EXPECT_EQ(fx::status("e"), fx::Status::Running);
        eng.frames(1);
        EXPECT_EQ(fx::status("e"), fx::Status::Stopped);
        EXPECT_EQ(fx::liveParticles(), 8);
        eng.frames(frames(2000));
        EXPECT_EQ(fx::liveParticles(), 8);
        // And it runs again when started again.
        fx::start("e", c.singlePass);
        eng.frames(frames(1000));
        // The first 8 are still alive, so a second full pass makes 16. A restart that resumed the
        // finished schedule would have left 8.
        EXPECT_EQ(fx::liveParticles(), 16);
        EXPECT_EQ(fx::status("e"), fx::Status::Stopped);
    }
}

TEST(ParticleSchedule, LoopingRepeatsTheLongestAttachment) {
    HeadlessEngine eng;
    fx::defineType("a", still());
    fx::defineType("b", still());
    // The pass is as long as the attachment that ends last, here 400 ms of delay plus 100 ms of
    // emission. The shorter one waits for it and does not repeat on its own.
    fx::createEmitter("e", {}, 240, 160, 90, true);
    fx::attach("e", "a", 40, 200, 0);    // 8 a pass
    fx::attach("e", "b", 10, 100, 400);  // 1 a pass; the pass lasts 500 ms
    fx::start("e");
    eng.frames(frames(500));
    EXPECT_EQ(fx::liveParticles(), 9);
    eng.frames(frames(2000));  // 2500 ms: five whole passes
    EXPECT_EQ(fx::liveParticles(), 45);
    // Five frames, 167 ms, into the sixth pass: the first attachment gives 7 births from 2500 to
    // 2650 and the delayed one none yet, so 45 becomes 52.
    eng.frames(frames(2666.67) - frames(2500));  // and 2500, 2525 ... 2650 of the sixth
    EXPECT_EQ(fx::liveParticles(), 52);
    EXPECT_EQ(fx::status("e"), fx::Status::Running);
    fx::stop("e");
    eng.frames(frames(1000));
    EXPECT_EQ(fx::liveParticles(), 52);
}

TEST(ParticleSchedule, StartedAndStoppedByTimersAsTheExplosionIs) {
    // Smoke starts 750 ms into the schedule: stopped at 500 ms there is none,
    // stopped at 1000 ms it had 250 ms, five particles at 20 a second.
    struct Case {
        double stopAfterMs;
        int smoke;
    };
    for (const Case c : {Case{200, 0}, Case{500, 0}, Case{1000, 5}}) {
        SCOPED_TRACE(c.stopAfterMs);
        HeadlessEngine eng;
        fx::defineType("smoke", still());
        fx::defineType("flash", still());
        fx::createEmitter("e", {}, 240, 160, 90, true);
        // This attachment ends at 1250 ms, which is the length of the pass, so even the case
        // stopped at 1000 ms never reaches a second pass.
        fx::attach("e", "smoke", 20, 500, 750);
        fx::attach("e", "flash", 50, 100, 0);
        startTimer(100, [c] {
            fx::start("e");
            // Set from inside the first timer, so the time until the stop is counted from the
            // start of the emitter and not from the start of the test.
            startTimer(c.stopAfterMs, [] { fx::stop("e"); });
        });
        eng.frames(frames(3000));
        int smoke = 0;
        // The flash particles are alive as well, so the total would hide the result; the
        // comparison adds 1 for each particle of the smoke type.
        for (const auto& p : detail::particlesOf("e")) smoke += p.type == "smoke";
        EXPECT_EQ(smoke, c.smoke);
        EXPECT_EQ(fx::status("e"), fx::Status::Stopped);
    }
}

// ------------------------------------------------------------------ lifetime and names

TEST(ParticleLifetime, CleanUpEmptiesEverything) {
    HeadlessEngine eng;
    Object group = newGroup();
    fx::defineType("t", still());
    fx::createEmitter("e1", {}, 100, 100, 90, true);
    fx::createEmitter("e2", group, 100, 100, 90, true);
    fx::attach("e1", "t", 40, 1000, 0);
    fx::attach("e2", "t", 40, 1000, 0);
    fx::start("e1");
    fx::start("e2");
    eng.frames(10);
    ASSERT_GT(fx::liveParticles(), 0);
    // The node is held from before the clean-up, because afterwards the name no longer leads to it
    // and its alive flag could not be read.
    auto node = detail::emitterNode("e2");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->parent, group.node());

    fx::cleanUp();
    EXPECT_EQ(fx::status("e1"), fx::Status::Absent);
    EXPECT_EQ(fx::status("e2"), fx::Status::Absent);
    EXPECT_EQ(fx::liveParticles(), 0);
    EXPECT_FALSE(node->alive);
    // The emitter's node leaves its parent, while the group itself stays usable.
    EXPECT_TRUE(group.node()->children.empty());
    // Frames run on after the clean-up to show that no schedule survived it and goes on emitting.
    eng.frames(10);
    EXPECT_EQ(fx::liveParticles(), 0);

    // The names are free again, and the type is gone with the rest.
    fx::createEmitter("e1", {}, 100, 100, 90, true);
    ::testing::internal::CaptureStderr();
    fx::attach("e1", "t", 40, 1000, 0);
    // The emitter was made anew but its type was not, so attaching is refused with one line. Once
    // the type is defined again the same call works.
    EXPECT_EQ(logLines(::testing::internal::GetCapturedStderr()), 1);
    fx::defineType("t", still());
    fx::attach("e1", "t", 40, 1000, 0);
    fx::start("e1");
    eng.frames(3);
    EXPECT_EQ(fx::liveParticles(), 4);
}

namespace {

// Builds an emitter in its view and one on the global layer, and starts both.
class SmokingScene : public Scene {
public:
    // Both emitters are made while the scene is being created. One hangs in the view, the other
    // lies on the global layer and is tied to the scene by its maker alone, not by its parent.
    void create(Object view) override {
        fx::defineType("puff", still());
        fx::createEmitter("viewE1", view, 100, 100, 0, true);
        fx::createEmitter("globalE1", {}, 100, 100, 0, true);
        fx::attach("viewE1", "puff", 10, 1000, 0);
        fx::attach("globalE1", "puff", 10, 1000, 0);
        fx::start("viewE1");
        fx::start("globalE1");
    }
};

class EmptyScene : public Scene {
public:
    void create(Object) override {}
};

}  // namespace

TEST(ParticleLifetime, AnEmitterGoesWithTheSceneThatMadeIt) {
    HeadlessEngine eng;
    registerScene("smoking", [] { return std::make_unique<SmokingScene>(); });
    registerScene("empty", [] { return std::make_unique<EmptyScene>(); });
    fx::defineType("t", still());
    // Made before any scene is entered, so it has no owner and serves as the control: it must live
    // through the change of scene that takes the other two.
    fx::createEmitter("unowned", {}, 100, 100, 0, true);
    fx::attach("unowned", "t", 10, 1000, 0);
    fx::start("unowned");

    gotoScene("smoking");
    eng.frames(10);
    EXPECT_EQ(fx::status("viewE1"), fx::Status::Running);
    EXPECT_EQ(fx::status("globalE1"), fx::Status::Running);
    auto viewNode = detail::emitterNode("viewE1");
    ASSERT_TRUE(viewNode);
    EXPECT_EQ(viewNode->parent->owningScene(), viewNode->owningScene());
    // Two ids could also be equal by both being zero, so this makes sure that the view really
    // belongs to a scene.
    EXPECT_NE(viewNode->owningScene(), 0);
    auto globalNode = detail::emitterNode("globalE1");
    ASSERT_TRUE(globalNode);
    // Taken just before the change, because the total afterwards must be exactly these particles:
    // the two scene emitters take theirs with them and the change itself adds none.
    const int before = static_cast<int>(detail::particlesOf("unowned").size());

    gotoScene("empty");
    EXPECT_EQ(fx::status("viewE1"), fx::Status::Absent);
    EXPECT_EQ(fx::status("globalE1"), fx::Status::Absent);
    EXPECT_FALSE(globalNode->alive);
    EXPECT_FALSE(viewNode->alive);
    EXPECT_EQ(fx::status("unowned"), fx::Status::Running);  // made by no scene, so no scene takes it
    EXPECT_EQ(fx::liveParticles(), before);
    eng.frames(10);
    EXPECT_EQ(fx::liveParticles(), static_cast<int>(detail::particlesOf("unowned").size()));
}

TEST(ParticleLifetime, RemovingTheParentRemovesTheEmitter) {
    HeadlessEngine eng;
    Object group = newGroup();
    fx::defineType("t", still());
    fx::createEmitter("e", group, 100, 100, 0, true);
    fx::attach("e", "t", 40, 1000, 0);
    fx::start("e");
    eng.frames(5);
    // Removing the group has its effect at once: status and count are checked before another frame
    // runs.
    group.remove();
    EXPECT_EQ(fx::status("e"), fx::Status::Absent);
    EXPECT_EQ(fx::liveParticles(), 0);
    eng.frames(5);
    EXPECT_EQ(fx::liveParticles(), 0);
    // An emitter cannot be put into a removed group.
    ::testing::internal::CaptureStderr();
    // The name is free again at this point, so the refusal comes from the removed parent and not
    // from a duplicate name.
    fx::createEmitter("e", group, 100, 100, 0, true);
    EXPECT_EQ(logLines(::testing::internal::GetCapturedStderr()), 1);
    EXPECT_EQ(fx::status("e"), fx::Status::Absent);
}

TEST(ParticleLifetime, UnknownNamesLogOneLineAndDoNothing) {
    HeadlessEngine eng;
    fx::defineType("t", still());
    fx::createEmitter("e", {}, 100, 100, 0, true);
    const std::function<void()> ops[] = {
        [] { fx::attach("nosuch", "t", 10, 100, 0); },
        [] { fx::attach("e", "nosuch", 10, 100, 0); },
        [] { fx::start("nosuch"); },
        [] { fx::start("nosuch", true); },
        [] { fx::stop("nosuch"); },
        [] { fx::move("nosuch", 1, 2); },
    };
    // Each call is captured alone, so one that logs twice cannot make up for one that logs
    // nothing.
    for (const auto& op : ops) {
        ::testing::internal::CaptureStderr();
        op();
        const std::string out = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(logLines(out), 1) << out;
    }
    EXPECT_EQ(fx::status("nosuch"), fx::Status::Absent);
    // A known emitter with nothing attached may be started and emits nothing, which shows that the
    // refused attach left no trace.
    fx::start("e");
    eng.frames(30);
    EXPECT_EQ(fx::liveParticles(), 0);  // the unknown type was never attached
}

// ------------------------------------------------------------------ motion

TEST(ParticleMotion, SpeedAlongTheHeading) {
    struct Case {
        float heading;
        float dx, dy;
    };
    // Headings turn clockwise from straight up, and y grows downwards: 0 moves towards smaller y,
    // 90 to the right. The offsets are therefore speed * sin(heading) and -speed * cos(heading).
    for (const Case c : {Case{90, 100, 0}, Case{0, 0, -100}, Case{180, 0, 100}, Case{270, -100, 0}}) {
        SCOPED_TRACE(c.heading);
        HeadlessEngine eng;
        ParticleType t = still();
        t.speed = 100;
        // 10 a second for 100 ms is one particle, born at 0, so after a second of frames its age
        // is 1000 ms and its distance equals the speed.
        oneEmitter(t, 10, 100, 0, false, 200, 150, c.heading);
        fx::start("e");
        eng.frames(kFps);
        auto ps = detail::particlesOf("e");
        ASSERT_EQ(ps.size(), 1u);
        EXPECT_NEAR(ps[0].ageMs, 1000, 1e-3);
        EXPECT_NEAR(ps[0].x, 200 + c.dx, 0.1);
        EXPECT_NEAR(ps[0].y, 150 + c.dy, 0.1);
    }
}

TEST(ParticleMotion, WeightMakesItFallAndNegativeWeightRise) {
    HeadlessEngine eng;
    ParticleType heavy = still();
    heavy.weight = 1;
    ParticleType light = still();
    light.weight = -0.5f;
    fx::defineType("heavy", heavy);
    fx::defineType("light", light);
    fx::createEmitter("e", {}, 240, 100, 90, false);
    // The order of attachment matters below: the heavy particle is read as element 0 and the light
    // one as element 1.
    fx::attach("e", "heavy", 10, 100, 0);
    fx::attach("e", "light", 10, 100, 0);
    fx::start("e");
    eng.frames(kFps / 2);
    auto half = detail::particlesOf("e");
    eng.frames(kFps / 2);
    auto ps = detail::particlesOf("e");
    ASSERT_EQ(ps.size(), 2u);
    // Half of g t squared: it falls four times as far in twice the time.
    EXPECT_NEAR(ps[0].y - 100, 0.5 * detail::kParticleGravity, 0.5);
    EXPECT_NEAR(half[0].y - 100, 0.125 * detail::kParticleGravity, 0.5);
    // Half of the weight of -0.5 gives -0.25 times gravity after one second; the minus sign means
    // that it has risen.
    EXPECT_NEAR(ps[1].y - 100, -0.25 * detail::kParticleGravity, 0.5);
    EXPECT_FLOAT_EQ(ps[0].x, 240);
}

TEST(ParticleMotion, SpeedChangeBringsItToRest) {
    HeadlessEngine eng;
    ParticleType t = still();
    t.speed = 100;
    t.speedChange = -100;  // at rest after one second, 50 points on
    oneEmitter(t, 10, 100, 0, false, 100, 100, 90);
    fx::start("e");
    eng.frames(kFps / 2);
    // The distance is 100t - 50t², so at half a second 50 - 12.5 = 37.5 points.
    EXPECT_NEAR(detail::particlesOf("e")[0].x, 100 + 50 - 12.5, 0.1);
    // Runs on to two seconds. The formula alone would bring the particle back to its start by
    // then, since 200 - 200 is 0; it must stay at 150 because slowing down ends at rest and does
    // not reverse it.
    eng.frames(kFps * 3 / 2);
    EXPECT_NEAR(detail::particlesOf("e")[0].x, 150, 0.1);
}

TEST(ParticleMotion, SpreadShapesAndRotation) {
    HeadlessEngine eng;
    ParticleType ring = still();
    ring.shape = EmissionShape::Ring;
    ring.shapeExtent = 30;
    ParticleType line = still();
    line.shape = EmissionShape::Line;
    line.shapeExtent = 10;
    ParticleType spread = still();
    spread.speed = 100;
    spread.directionSpread = 90;
    ParticleType spinning = still();
    spinning.rotationChange = 45;
    ParticleType facing = still();
    facing.speed = 100;
    facing.facesTravel = true;
    // A random start rotation is asked for as well, to show that facing the travel direction
    // overrides it: the check below allows for no spread.
    facing.rotationSpread = 360;
    facing.weight = 1;
    fx::defineType("ring", ring);
    fx::defineType("line", line);
    fx::defineType("spread", spread);
    fx::defineType("spinning", spinning);
    fx::defineType("facing", facing);
    for (const char* name : {"ring", "line", "spread", "spinning", "facing"}) {
        fx::createEmitter(name, {}, 200, 150, 0, false);
        // Emitter and type share a name, so each particle list holds a single kind. 100 a second
        // for 200 ms gives 20 of each, of ages spread over 200 ms.
        fx::attach(name, name, 100, 200, 0);
        fx::start(name);
    }
    eng.frames(kFps);
    for (const auto& p : detail::particlesOf("ring"))
        EXPECT_NEAR(std::hypot(p.x - 200, p.y - 150), 30, 1e-3);
    for (const auto& p : detail::particlesOf("line")) {
        EXPECT_FLOAT_EQ(p.y, 150);  // across heading 0
        // The extent is the full length of the line, centred on the emitter, so an extent of 10
        // reaches 5 points to either side. For the ring above, the extent is the radius.
        EXPECT_LE(std::fabs(p.x - 200), 5.0f);
    }
    for (const auto& p : detail::particlesOf("spread")) {
        // Arguments are swapped and y negated to measure the angle as headings are, clockwise from
        // up. The spread of 90 is a full width, so 45 to either side.
        const double angle = std::atan2(p.x - 200, -(p.y - 150)) * 180 / 3.14159265358979;
        EXPECT_LE(std::fabs(angle), 45.001);
        EXPECT_NEAR(std::hypot(p.x - 200, p.y - 150), p.ageMs / 10, 1e-2);
    }
    for (const auto& p : detail::particlesOf("spinning")) EXPECT_NEAR(p.rotation, 45 * p.ageMs / 1000, 1e-3);
    // Launched up at 100, after a second falling at 800: turned nearly down.
    for (const auto& p : detail::particlesOf("facing")) {
        // Launched straight up there is no sideways speed, so the angle is 0 while the particle
        // still rises and 180 once it falls. The vertical speed is worked out from each particle's
        // own age.
        const double a = p.ageMs / 1000, vy = -100 + detail::kParticleGravity * a;
        EXPECT_NEAR(p.rotation, std::atan2(0.0, -vy) * 180 / 3.14159265358979, 1e-2);
    }
}

TEST(ParticleMotion, MoveShiftsNewParticlesOnly) {
    HeadlessEngine eng;
    oneEmitter(still(), 10, 1000, 0, false, 100, 100);
    fx::start("e");
    // One frame gives the birth at 0 in the old place before the emitter moves; the next, at 100
    // ms, happens in the new one.
    eng.frames(1);
    fx::move("e", 300, 200);
    eng.frames(5);
    auto ps = detail::particlesOf("e");
    // Six frames are 200 ms, and the birth due exactly then belongs to the next frame, so there
    // are two.
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_FLOAT_EQ(ps[0].x, 100);
    EXPECT_FLOAT_EQ(ps[1].x, 300);
    EXPECT_FLOAT_EQ(ps[1].y, 200);
}

TEST(ParticleMotion, OffScreenParticlesAreRemovedInScreenSpace) {
    HeadlessEngine eng;
    Object group = newGroup();
    ParticleType t = still();
    t.speed = 100;
    t.removeOffScreen = true;
    // A copy that differs in the removal flag alone, so whatever separates the two particles later
    // comes from that flag.
    ParticleType kept = t;
    kept.removeOffScreen = false;
    fx::defineType("t", t);
    fx::defineType("kept", kept);
    fx::createEmitter("e", group, 400, 100, 90, false);
    fx::attach("e", "t", 10, 100, 0);
    fx::attach("e", "kept", 10, 100, 0);
    fx::start("e");
    eng.frames(frames(700));  // x 470: still on the screen
    EXPECT_EQ(fx::liveParticles(), 2);
    group.setPosition(-100, 0);  // moving the group moves them: now at 370
    eng.frames(frames(1000));    // 570 in the group, 470 on the screen
    // At 570 in the group the particle would be past the right edge if the group's offset were
    // left out. That it lives shows that the limit is tested on the screen.
    EXPECT_EQ(fx::liveParticles(), 2);
    // 200 ms more bring it to 590 in the group and 490 on the screen, so it is removed, while its
    // twin at the same place stays.
    eng.frames(frames(200));
    ASSERT_EQ(fx::liveParticles(), 1);
    EXPECT_EQ(detail::particlesOf("e")[0].type, "kept");
}

// ------------------------------------------------------------------ fades and scales

TEST(ParticleLook, FadeAndScaleSchedule) {
    struct Case {
        const char* name;
        float opacity, fadeIn, fadeOut;
        double fadeOutDelayMs;
        float scale, scaleIn, scaleOut;
        double scaleOutDelayMs;
        float scaleChange;
        double atMs;
        float expectOpacity, expectScale;
    };
    // Up to the delay the rising speed applies, after it the falling one, starting from the value
    // reached. At 900 ms the opacity is 0.2 + 0.5 - 0.5 * 0.4 = 0.5. The value reached is limited
    // first: 0.5 + 2 * 0.4 stops at 1, so 300 ms later it is 0.7 and not 1. The constant scale
    // change comes on top: 0.5 + 0.5 - 0.25 + 0.2 = 0.95.
    const Case cases[] = {
        {"just born", 0.2f, 1, -0.5f, 500, 0.5f, 1, -0.5f, 500, 0, 100, 0.3f, 0.6f},
        {"fading in", 0.2f, 1, -0.5f, 500, 0.5f, 1, -0.5f, 500, 0, 300, 0.5f, 0.8f},
        {"at the delay", 0.2f, 1, -0.5f, 500, 0.5f, 1, -0.5f, 500, 0, 500, 0.7f, 1.0f},
        {"fading out", 0.2f, 1, -0.5f, 500, 0.5f, 1, -0.5f, 500, 0, 900, 0.5f, 0.8f},
        {"faded away, shrunk to nothing", 0.2f, 1, -0.5f, 500, 0.5f, 1, -0.5f, 500, 0, 3000, 0, 0},
        {"fade-in stops at 1", 0.5f, 2, -1, 400, 1, 0, 0, 0, 0, 400, 1, 1},
        {"fade-out from 1", 0.5f, 2, -1, 400, 1, 0, 0, 0, 0, 700, 0.7f, 1},
        {"no delay: only the fade-out", 1, 1, -1, 0, 2, 1, -1, 0, 0, 500, 0.5f, 1.5f},
        {"scale change always applies", 1, 0, 0, 0, 0.5f, 1, -0.5f, 500, 0.2f, 1000, 1, 0.95f},
        {"scale change alone", 1, 0, 0, 0, 0.2f, 0, 0, 0, -1, 100, 1, 0.1f},
        {"scale change stops at zero", 1, 0, 0, 0, 0.2f, 0, 0, 0, -1, 500, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessEngine eng;
        ParticleType t = still();
        t.opacity = c.opacity;
        t.fadeInSpeed = c.fadeIn;
        t.fadeOutSpeed = c.fadeOut;
        t.fadeOutDelayMs = c.fadeOutDelayMs;
        t.scale = c.scale;
        t.scaleInSpeed = c.scaleIn;
        t.scaleOutSpeed = c.scaleOut;
        t.scaleOutDelayMs = c.scaleOutDelayMs;
        t.scaleChange = c.scaleChange;
        oneEmitter(t, 10, 100, 0, false);
        // Started by a timer, so the particle is born at a frame and its age
        // lands on each moment exactly.
        startTimer(0, [] { fx::start("e"); });
        // The one extra frame fires the timer that starts the emitter; the frames after it make up
        // the age.
        eng.frames(1 + frames(c.atMs));
        auto ps = detail::particlesOf("e");
        ASSERT_EQ(ps.size(), 1u);
        // Asserted before the look is checked, because a particle of another age would give
        // misleading differences in opacity and scale.
        ASSERT_NEAR(ps[0].ageMs, c.atMs, 1e-3);
        EXPECT_NEAR(ps[0].opacity, c.expectOpacity, 1e-4);
        EXPECT_NEAR(ps[0].scale, c.expectScale, 1e-4);
    }
}

TEST(ParticleLook, VariationsStayInTheirRange) {
    HeadlessEngine eng;
    ParticleType t = still();
    t.opacity = 0.5f;
    // A variation reaches that far to either side, so opacity runs from 0.25 to 0.75. A spread is
    // the full width instead: the rotation spread of 90 below gives 45 to either side.
    t.opacityVariation = 0.25f;
    t.scale = 1;
    t.scaleVariation = 0.5f;
    t.speed = 100;
    t.speedVariation = 50;
    t.rotationSpread = 90;
    oneEmitter(t, 200, 500, 0, false, 240, 160, 90);
    startTimer(0, [] { fx::start("e"); });
    eng.frames(1);
    eng.frames(frames(500));
    auto ps = detail::particlesOf("e");
    ASSERT_EQ(ps.size(), 100u);
    // Each minimum starts above the range and each maximum below it, so the first particle sets
    // all four.
    float minO = 1, maxO = 0, minS = 9, maxS = 0;
    for (const auto& p : ps) {
        minO = std::min(minO, p.opacity);
        maxO = std::max(maxO, p.opacity);
        minS = std::min(minS, p.scale);
        maxS = std::max(maxS, p.scale);
        EXPECT_LE(std::fabs(p.rotation), 45.0f);
        const double dist = p.x - 240, secs = p.ageMs / 1000;
        // A particle's speed is fixed at birth between 50 and 150, so its distance must lie
        // between those speeds times its own age.
        EXPECT_GE(dist, 50 * secs - 1e-3);
        EXPECT_LE(dist, 150 * secs + 1e-3);
    }
    EXPECT_GE(minO, 0.25f);
    EXPECT_LE(maxO, 0.75f);
    EXPECT_GE(minS, 0.5f);
    EXPECT_LE(maxS, 1.5f);
    // Really varied, not all the same.
    EXPECT_GT(maxO - minO, 0.25f);
    EXPECT_GT(maxS - minS, 0.5f);
}

TEST(ParticleLook, ColourChangeFromWhite) {
    HeadlessEngine eng;
    ParticleType t = still();
    t.colorChange[0] = -50;
    t.colorChange[1] = -100;
    // Changes are in steps of 255 per second. This one would end at -45 after a second and has to
    // stop at 0; the others give 255 - 50 = 205 and 255 - 100 = 155.
    t.colorChange[2] = -300;
    oneEmitter(t, 10, 100, 0, false);
    fx::start("e");
    eng.frames(kFps);
    auto ps = detail::particlesOf("e");
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_NEAR(ps[0].tint.r, 205 / 255.0, 1e-4);
    EXPECT_NEAR(ps[0].tint.g, 155 / 255.0, 1e-4);
    EXPECT_NEAR(ps[0].tint.b, 0, 1e-6);
}

// ------------------------------------------------------------------ drawing

TEST(ParticleDrawing, OneImagePerParticleInsideTheParent) {
    HeadlessEngine eng;
    Object group = newGroup();
    group.setPosition(10, 20);
    ParticleType spark = still();
    spark.image = "images/spark_with_trail.png";
    spark.width = 8;
    spark.height = 32;
    spark.hasPivot = true;
    spark.pivotX = 4;
    spark.pivotY = 32;
    spark.additive = true;
    spark.colorChange[2] = -255;
    ParticleType flare = still();
    flare.image = "images/flare.png";
    flare.width = 80;
    flare.height = 80;
    flare.opacity = 0.5f;
    flare.scale = 2;
    fx::defineType("spark", spark);
    fx::defineType("flare", flare);
    fx::createEmitter("e", group, 100, 50, 90, false);
    fx::attach("e", "spark", 10, 300, 0);
    fx::attach("e", "flare", 10, 100, 0);
    auto node = detail::emitterNode("e");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->kind, detail::NodeKind::Custom);
    EXPECT_TRUE(draw("e").empty());  // the marker itself is never drawn

    fx::start("e");
    eng.frames(kFps);
    auto calls = draw("e");
    ASSERT_EQ(static_cast<int>(calls.size()), fx::liveParticles());
    // Three sparks from 300 ms at 10 a second and one flare from 100 ms.
    ASSERT_EQ(calls.size(), 4u);
    int sparks = 0;
    for (const auto& c : calls) {
        float sx, sy;
        // The origin of the transform is the particle's own position: 100, 50 in the group plus
        // the group's 10, 20. It is the same for every particle because none of them moves.
        c.world.apply(0, 0, sx, sy);
        EXPECT_FLOAT_EQ(sx, 110);  // the parent's offset applied
        EXPECT_FLOAT_EQ(sy, 70);
        if (c.file == "images/spark_with_trail.png") {
            ++sparks;
            EXPECT_EQ(c.w, 8);
            EXPECT_EQ(c.h, 32);
            EXPECT_EQ(c.pivotX, 4);
            EXPECT_EQ(c.pivotY, 32);
            EXPECT_TRUE(c.additive);
            EXPECT_FLOAT_EQ(c.alpha, 1);
            EXPECT_FLOAT_EQ(c.tint.r, 1);
            // Blue falls by 255 a second. The youngest spark was born at 200 ms and is 800 ms old,
            // so about 0.2 is left at most.
            EXPECT_LT(c.tint.b, 0.5f);
        } else {
            // Half of the unscaled size of 80. The scale of 2 is carried by the transform, so size
            // and pivot are passed on unscaled.
            EXPECT_EQ(c.pivotX, 40);  // the centre when no pivot is set
            EXPECT_EQ(c.pivotY, 40);
            EXPECT_FALSE(c.additive);
            EXPECT_FLOAT_EQ(c.alpha, 0.5f);
            EXPECT_NEAR(c.world.scaleX(), 2, 1e-5);
        }
    }
    EXPECT_EQ(sparks, 3);

    // Moving the group carries the particles along.
    group.setPosition(60, 20);
    // No frame runs between the move and this drawing, so the new place comes from the parent's
    // transform at drawing time and not from an update of the particles.
    for (const auto& c : draw("e")) {
        float sx, sy;
        c.world.apply(0, 0, sx, sy);
        EXPECT_FLOAT_EQ(sx, 160);
    }
}

// ------------------------------------------------------------------ repeatability and cost

namespace {

// A room that makes its emitters before its pictures, as a scene may: one
// spark on its view, one in a group of its own under a wall, one under the
// global bar.
class SparkRoom : public Scene {
public:
    // Lets the test add a picture to the view after the scene has been created. It refers to the
    // view of the scene made last.
    static inline Object view;
    void create(Object v) override {
        view = v;
        ParticleType spark = still();
        spark.image = "images/spark.png";
        fx::defineType("spark", spark);
        // Made before the room picture that covers the whole screen, so drawing in order of
        // creation alone would hide this spark.
        fx::createEmitter("openE1", v, 120, 160, 0, false);
        fx::createEmitter("underbarE1", v, 240, 300, 0, false);
        newImage(v, "images/room.png", 480, 320).setPosition(240, 160);
        Object behind = newGroup(v);
        // Inside a group of its own, it takes the group's place in the order, and the wall made
        // after the group covers it.
        fx::createEmitter("behindE1", behind, 360, 160, 0, false);
        newImage(v, "images/wall.png", 60, 60).setPosition(360, 160);
        for (const char* e : {"openE1", "underbarE1", "behindE1"}) {
            // A duration of 0 gives one particle, so there is one spark for each emitter, and with
            // its long life it stays for the whole test.
            fx::attach(e, "spark", 1, 0, 0);
            fx::start(e);
        }
    }
};

class CoverOverlay : public Scene {
public:
    void create(Object v) override { newImage(v, "images/cover.png", 40, 40).setPosition(120, 160); }
};

}  // namespace

// The particles of a view lie above every picture of its scene, those made
// after them too, and beneath what lies above the scene; an emitter in a
// group of its own draws there.
TEST(ParticleDrawing, AViewsParticlesLieAboveItsPicturesAndBeneathWhatIsAboveTheScene) {
    const art::Rgba red{230, 20, 20}, blue{20, 40, 200}, yellow{220, 200, 30}, white{250, 250, 250},
        green{30, 200, 60}, grey{120, 120, 120};
    for (auto drawer : {art::Screen::Drawer::Compositor, art::Screen::Drawer::SdlSoftware}) {
        SCOPED_TRACE(drawer == art::Screen::Drawer::Compositor ? "compositor" : "SDL");
        // Written before the engine starts and declared before it, so the pictures are there for
        // as long as the engine runs.
        art::Folder folder;
        folder.filled("images/spark.png", 16, 16, red);
        folder.filled("images/room.png", 480, 320, blue);
        folder.filled("images/wall.png", 60, 60, yellow);
        folder.filled("images/panel.png", 40, 40, white);
        folder.filled("images/bar.png", 100, 20, green);
        folder.filled("images/cover.png", 40, 40, grey);
        HeadlessEngine eng(folder.options());
        newImage({}, "images/bar.png", 100, 20).setPosition(240, 300);  // global, made before any scene
        registerScene("sparkroom", [] { return std::make_unique<SparkRoom>(); });
        registerScene("cover", [] { return std::make_unique<CoverOverlay>(); });
        gotoScene("sparkroom");
        // The newest picture of the view, at the place of the open spark: the spark must still lie
        // on top of it.
        newImage(SparkRoom::view, "images/panel.png", 40, 40).setPosition(120, 160);  // after the creation
        eng.frames(2);
        ASSERT_EQ(fx::liveParticles(), 3);

        art::Screen screen(drawer);
        screen.draw();
        // Red over the white panel, yellow over the spark behind the wall, green over the spark
        // under the bar; the last probe, away from all of these, shows the plain room.
        EXPECT_TRUE(art::looksLike(screen.at(120, 160), red)) << screen.at(120, 160);
        EXPECT_TRUE(art::looksLike(screen.at(360, 160), yellow)) << screen.at(360, 160);
        EXPECT_TRUE(art::looksLike(screen.at(240, 300), green)) << screen.at(240, 300);
        EXPECT_TRUE(art::looksLike(screen.at(60, 60), blue)) << screen.at(60, 60);

        // What the tests read of the screen says the same.
        const auto objects = engine::testing::shownObjects();
        // Positions in drawing order. An object that is not found would leave its index at 0.
        std::size_t panel = 0, wall = 0, bar = 0;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const std::string file = objects[i].object.imageFile();
            if (file == "images/panel.png") panel = i;
            if (file == "images/wall.png") wall = i;
            if (file == "images/bar.png") bar = i;
        }
        const auto particles = engine::testing::shownParticles();
        ASSERT_EQ(particles.size(), 3u);
        for (const auto& p : particles) {
            SCOPED_TRACE(p.emitter);
            if (p.emitter == "behindE1") {
                // The value is compared with positions in the object list: one equal to the wall's
                // index puts the particle just before the wall, one greater than the panel's index
                // puts it after the panel.
                EXPECT_LE(p.drawnAfter, wall);
                EXPECT_FALSE(p.group == SparkRoom::view);
            } else {
                EXPECT_GT(p.drawnAfter, panel);
                EXPECT_LE(p.drawnAfter, bar);
                EXPECT_TRUE(p.group == SparkRoom::view);
            }
        }

        showOverlay("cover");
        screen.draw();
        // The overlay's picture is larger than the spark and centred on it, so grey here means
        // that the overlay lies above the particles of the scene beneath it.
        EXPECT_TRUE(art::looksLike(screen.at(120, 160), grey)) << screen.at(120, 160);
    }
}

namespace {

// Each call runs an engine of its own with the given seed, so nothing carries over from one burst
// to the next. The type varies speed, direction, rotation, opacity, scale and place on the ring,
// so a change in how any of these is drawn at random can show.
std::vector<detail::ParticleInfo> burst(unsigned seed) {
    engine::testing::Options opts;
    opts.seed = seed;
    HeadlessEngine eng(opts);
    ParticleType t = still(3000);
    t.speed = 100;
    t.speedVariation = 50;
    t.directionSpread = 360;
    t.rotationSpread = 360;
    t.opacity = 0.5f;
    t.opacityVariation = 0.5f;
    t.scale = 1;
    t.scaleVariation = 0.5f;
    t.shape = EmissionShape::Ring;
    t.shapeExtent = 30;
    t.weight = 0.3f;
    oneEmitter(t, 100, 300, 0, true);
    fx::start("e");
    eng.frames(frames(500));
    return detail::particlesOf("e");
}

bool same(const std::vector<detail::ParticleInfo>& a, const std::vector<detail::ParticleInfo>& b) {
    // Also keeps the loop below from reading past the end of the shorter list.
    if (a.size() != b.size()) return false;
    // Compares without a tolerance, because the same seed has to repeat the same arithmetic to the
    // last bit. The particles are matched by position, so their order counts as well.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].rotation != b[i].rotation || a[i].opacity != b[i].opacity ||
            a[i].scale != b[i].scale)
            return false;
    return true;
}

}  // namespace

TEST(ParticleRepeatability, SameSeedSameParticles) {
    const auto first = burst(7);
    const auto again = burst(7);
    const auto other = burst(8);
    // Two empty lists would count as the same, so there must be particles to compare. The schedule
    // gives 30 in the first pass of 300 ms and 20 more by 500 ms.
    ASSERT_GT(first.size(), 20u);
    EXPECT_TRUE(same(first, again));
    EXPECT_FALSE(same(first, other));
}

TEST(ParticlePerformance, ThreeHundredParticlesUpdateQuickly) {
    HeadlessEngine eng;
    ParticleType t = still(1000);
    // Slow enough that none leaves the screen within its life.
    t.speed = 40;
    t.speedVariation = 20;
    t.speedChange = -2;
    t.directionSpread = 360;
    t.rotationSpread = 360;
    t.facesTravel = true;
    t.weight = 0.05f;
    t.fadeInSpeed = 1;
    t.fadeOutSpeed = -1;
    t.fadeOutDelayMs = 500;
    t.scaleInSpeed = 1;
    t.scaleOutSpeed = -1;
    t.scaleOutDelayMs = 500;
    t.scaleChange = -0.1f;
    t.colorChange[0] = -20;
    t.shape = EmissionShape::Ring;
    t.shapeExtent = 30;
    t.removeOffScreen = true;
    t.additive = true;
    // 300 a second with a life of one second settles at about 300 alive, births and deaths in
    // balance.
    oneEmitter(t, 300, 100000, 0, true);
    fx::start("e");
    // A whole life has to pass before the number is steady; timing from the start would include
    // frames with few particles.
    eng.frames(kFps + 1);
    ASSERT_GE(fx::liveParticles(), 290);

    const int n = 300;
    const auto t0 = std::chrono::steady_clock::now();
    eng.frames(n);
    const auto t1 = std::chrono::steady_clock::now();
    const double perFrameMs = std::chrono::duration<double, std::milli>(t1 - t0).count() / n;
    // Checked again after the timing, so the average was not taken over a crowd that had thinned
    // out.
    EXPECT_GE(fx::liveParticles(), 290);
#ifndef TALVEX_SANITIZE
    // A sanitized debug build on a busy machine says nothing about speed.
    EXPECT_LT(perFrameMs, 0.3) << "per frame: " << perFrameMs << " ms";
#endif
    // Recorded in microseconds, and outside the condition, so builds that skip the limit still
    // report their time.
    RecordProperty("perFrameUs", static_cast<int>(perFrameMs * 1000));
}

TEST(ParticleLook, EachParticleKeepsTheStartColourOfItsBirth) {
    HeadlessEngine eng;
    ParticleType t = still();
    t.color[0] = 255;
    t.color[1] = 200;
    t.color[2] = 150;
    t.colorChange[1] = -30;
    // One birth a frame, so the single frame before the colour change holds the one particle that
    // keeps the old colour.
    oneEmitter(t, 30, 1000, 0, false);
    fx::start("e");
    eng.frames(1);
    fx::setStartColor("t", 255, 0, 0);  // later births only
    eng.frames(kFps - 1);
    auto ps = detail::particlesOf("e");
    ASSERT_GE(ps.size(), 2u);
    // The first was born orange and has aged about a second; the last was born red.
    EXPECT_NEAR(ps.front().tint.g, (200 - 30 * (kFps - 1) / 30.0) / 255.0, 0.02);
    // Red has no green to lose, so the change of -30 a second has to stop at 0. A particle that
    // took the old start colour would show green here.
    EXPECT_NEAR(ps.back().tint.g, 0, 1e-6);
    EXPECT_NEAR(ps.back().tint.b, 0, 1e-6);
}
