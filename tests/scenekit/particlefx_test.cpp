// The particle effects: every type's values as the art direction laid them
// out, and what the effects' schedules give on the engine's clock.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/particles.h"
#include "engine/testing.h"
#include "scenekit/particlefx.h"

namespace {

using engine::ParticleType;
namespace fx = engine::particles;
namespace kit = game::kit;

// NaN marks the cell because no real setting can equal it, while 0 is a meaningful entry in these
// tables. NaN compares unequal even to itself, so checkTable has to find it with std::isnan and
// not with ==.
constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();  // left to the engine's default
// Number codes for the emission shapes, so that a shape fits in the same rows of doubles as the
// sizes and speeds. They must stay in step with what shapeOf returns.
constexpr double kPoint = 0, kLine = 1, kRing = 2;

// Turns the enum into the code used in the tables. A shape outside the three cases gives -1, which
// equals none of the codes, so a row that expects a point, line or ring fails on it.
double shapeOf(const ParticleType& t) {
    switch (t.shape) {
        case engine::EmissionShape::Point: return kPoint;
        case engine::EmissionShape::Line: return kLine;
        case engine::EmissionShape::Ring: return kRing;
    }
    return -1;
}

using Getter = std::function<double(const ParticleType&)>;
// Maps the label of a table row to the field it reads, with flags turned into 1 or 0 so that one
// numeric comparison serves every row. A row's label must match a key here to the letter, spaces
// and hyphens included. A field without an entry here can't be checked by a table.
const std::map<std::string, Getter>& properties() {
    // Built on the first call and kept until the program ends, so the references to its getters
    // that checkTable holds stay valid.
    static const std::map<std::string, Getter> p = {
        {"width", [](const ParticleType& t) { return t.width; }},
        {"height", [](const ParticleType& t) { return t.height; }},
        {"life", [](const ParticleType& t) { return t.lifeMs; }},
        {"start speed", [](const ParticleType& t) { return t.speed; }},
        {"speed variation", [](const ParticleType& t) { return t.speedVariation; }},
        {"speed change", [](const ParticleType& t) { return t.speedChange; }},
        {"direction spread", [](const ParticleType& t) { return t.directionSpread; }},
        {"weight", [](const ParticleType& t) { return t.weight; }},
        {"rotation spread", [](const ParticleType& t) { return t.rotationSpread; }},
        {"rotation change", [](const ParticleType& t) { return t.rotationChange; }},
        {"faces travel", [](const ParticleType& t) { return t.facesTravel ? 1.0 : 0.0; }},
        {"emitter rotation", [](const ParticleType& t) { return t.emitterRotation ? 1.0 : 0.0; }},
        {"has pivot", [](const ParticleType& t) { return t.hasPivot ? 1.0 : 0.0; }},
        {"pivot x", [](const ParticleType& t) { return t.pivotX; }},
        {"pivot y", [](const ParticleType& t) { return t.pivotY; }},
        {"start opacity", [](const ParticleType& t) { return t.opacity; }},
        {"opacity variation", [](const ParticleType& t) { return t.opacityVariation; }},
        {"fade-in speed", [](const ParticleType& t) { return t.fadeInSpeed; }},
        {"fade-out speed", [](const ParticleType& t) { return t.fadeOutSpeed; }},
        {"fade-out delay", [](const ParticleType& t) { return t.fadeOutDelayMs; }},
        {"start scale", [](const ParticleType& t) { return t.scale; }},
        {"scale variation", [](const ParticleType& t) { return t.scaleVariation; }},
        {"scale-in speed", [](const ParticleType& t) { return t.scaleInSpeed; }},
        {"scale-out speed", [](const ParticleType& t) { return t.scaleOutSpeed; }},
        {"scale-out delay", [](const ParticleType& t) { return t.scaleOutDelayMs; }},
        {"scale change", [](const ParticleType& t) { return t.scaleChange; }},
        {"shape", [](const ParticleType& t) { return shapeOf(t); }},
        {"shape extent", [](const ParticleType& t) { return t.shapeExtent; }},
        {"removed off-screen", [](const ParticleType& t) { return t.removeOffScreen ? 1.0 : 0.0; }},
        {"additive", [](const ParticleType& t) { return t.additive ? 1.0 : 0.0; }},
        {"red change", [](const ParticleType& t) { return t.colorChange[0]; }},
        {"green change", [](const ParticleType& t) { return t.colorChange[1]; }},
        {"blue change", [](const ParticleType& t) { return t.colorChange[2]; }},
    };
    return p;
}

// One line of a sheet: a label that must be a key of properties(), and a cell for each type, in
// the order of the type names given to checkTable.
struct Row {
    std::string property;
    std::vector<double> values;  // one per type of the table
};

// Checks a table laid out as the effects' sheet is: one column per type.
void checkTable(const std::vector<std::string>& types, const std::vector<std::string>& images,
                const std::vector<Row>& rows) {
    // A default-constructed type supplies the expected value of the kUnset cells. Such a cell
    // follows the engine if a default changes, and it also passes when a type sets that same value
    // explicitly.
    const ParticleType defaults;
    for (std::size_t c = 0; c < types.size(); ++c) {
        // An unknown name gives null, so the check has to come before the fields are read. A
        // failed ASSERT leaves only checkTable, not the test that called it, and the columns to
        // the right then go unchecked.
        const ParticleType* t = kit::particleType(types[c]);
        ASSERT_NE(t, nullptr) << types[c];
        // Images pair with types by position, so the image list needs an entry for every type.
        EXPECT_EQ(t->image, images[c]) << types[c];
        for (const Row& r : rows) {
            // The row's length is checked before its cells are indexed below; a row with a missing
            // column would otherwise be read past its end.
            ASSERT_EQ(r.values.size(), types.size()) << r.property;
            // at() throws on a label that is not in the map, so a misspelt row fails the test
            // instead of being passed over.
            const Getter& get = properties().at(r.property);
            // For the "start speed" row of the explosion, explosionsmoke has kUnset and is
            // compared with the default speed, while fireballslow is compared with 50.
            const double want = std::isnan(r.values[c]) ? get(defaults) : r.values[c];
            // A tolerance is used because values such as 0.15 have no exact binary form. It has to
            // stay far below the smallest setting in the tables, 0.01. A mismatch is reported with
            // type and property, and the remaining cells are still checked.
            EXPECT_NEAR(get(*t), want, 1e-6) << types[c] << ", " << r.property;
        }
    }
}

TEST(ParticleTypes, Explosion) {
    // A short alias keeps the columns narrow enough to line up. It differs from 0: u asks for the
    // engine's default, 0 asks for zero whatever the default is.
    const double u = kUnset;
    // Read a type downwards: explosionsparks is the fourth column, so it uses the fourth image,
    // measures 8 by 32, lives 2000 ms and starts at speed 200. Adding a type means adding a name,
    // an image and one cell in every row.
    checkTable({"explosionsmoke", "fireballslow", "fireballbright", "explosionsparks", "explosionflash"},
               {"images/smoke1_light_dark.png", "images/fireball_medium.png", "images/fireball_bright.png",
                "images/spark_with_trail.png", "images/flare.png"},
               {
                   {"width", {64, 64, 64, 8, 128}},
                   {"height", {64, 64, 64, 32, 128}},
                   {"life", {3000, 2000, 2000, 2000, 1000}},
                   {"start speed", {u, 50, 75, 200, u}},
                   {"speed variation", {50, 25, 15, 150, u}},
                   {"speed change", {u, -2, -2, -2, u}},
                   {"direction spread", {360, 360, 360, 360, 360}},
                   {"weight", {u, u, u, u, u}},
                   {"rotation spread", {360, 360, 360, 360, 360}},
                   {"rotation change", {30, 20, -20, u, 0}},
                   {"faces travel", {u, u, u, 1, u}},
                   {"emitter rotation", {0, 0, 0, 0, 0}},
                   {"has pivot", {u, u, u, u, u}},
                   {"start opacity", {0, 0, 1, 0.5, 1}},
                   {"opacity variation", {u, 0.25, 0.25, 0.5, u}},
                   {"fade-in speed", {1.5, 2, 2, 0, 1}},
                   {"fade-out speed", {-0.5, -0.75, -3, -1, -1}},
                   {"fade-out delay", {500, 500, 300, 0, 0}},
                   {"start scale", {0.5, 0.1, 0.1, 1.5, 2}},
                   {"scale variation", {0.5, 0.2, 0.2, 0.5, u}},
                   {"scale-in speed", {1, 2, 3, 1, 1}},
                   {"scale-out speed", {0.01, -0.01, -0.01, -0.5, -1}},
                   {"scale-out delay", {500, 1000, 500, 0, 0}},
                   {"scale change", {u, u, u, u, u}},
                   {"shape", {kRing, kRing, kRing, u, u}},
                   {"shape extent", {30, 5, 30, u, u}},
                   {"removed off-screen", {0, 0, 0, 0, 0}},
                   {"additive", {u, 1, 1, 1, 1}},
                   {"red change", {u, -25, -25, u, u}},
                   {"green change", {u, -50, -50, u, u}},
                   {"blue change", {u, -75, -75, u, u}},
               });
}

TEST(ParticleTypes, SparksAndWelding) {
    const double u = kUnset;
    // The normalspark and spark columns agree in every row and differ only in their image, so a
    // change to one usually belongs in the other. Their pivot of 4, 32 is half the width and the
    // full height of the 8 by 32 particle.
    checkTable({"normalspark", "flare", "spark", "smoke"},
               {"images/spark_with_trail.png", "images/flare.png", "images/electric_spark.png",
                "images/smoke_whispery_bright.png"},
               {
                   {"width", {8, 80, 8, 32}},
                   {"height", {32, 80, 32, 32}},
                   {"life", {1500, 1000, 1500, 3000}},
                   {"start speed", {150, u, 150, u}},
                   {"speed variation", {100, u, 100, 50}},
                   {"speed change", {u, u, u, u}},
                   {"weight", {0.8, u, 0.8, -0.2}},
                   {"direction spread", {360, 360, 360, 360}},
                   {"rotation spread", {u, 360, u, 360}},
                   {"rotation change", {u, 0, u, 30}},
                   {"faces travel", {1, u, 1, u}},
                   {"emitter rotation", {0, 0, 0, 0}},
                   {"has pivot", {1, u, 1, u}},
                   {"pivot x", {4, u, 4, u}},
                   {"pivot y", {32, u, 32, u}},
                   {"start opacity", {1, 1, 1, 0}},
                   {"opacity variation", {u, u, u, u}},
                   {"fade-in speed", {u, 1, u, 1}},
                   {"fade-out speed", {-1, -1, -1, -0.5}},
                   {"fade-out delay", {250, 0, 250, 500}},
                   {"start scale", {0.2, 2, 0.2, 0.5}},
                   {"scale variation", {0.3, u, 0.3, 0.5}},
                   {"scale-in speed", {u, 1, u, 1}},
                   {"scale-out speed", {u, -1, u, 0.01}},
                   {"scale-out delay", {u, 0, u, 500}},
                   {"scale change", {-1, u, -1, u}},
                   {"shape", {kPoint, u, kPoint, kRing}},
                   {"shape extent", {u, u, u, 30}},
                   {"removed off-screen", {1, 0, 1, 1}},
                   {"additive", {1, 1, 1, u}},
                   {"red change", {u, u, u, u}},
               });
}

TEST(ParticleTypes, SmokePlume) {
    const double u = kUnset;
    // Only the listed rows are checked. "speed change" and "faces travel", for example, are absent
    // here, so those fields could take any value without failing this test; a kUnset row would be
    // needed to hold them to the default.
    checkTable({"pipesmoke"}, {"images/smoke1_light_dark.png"},
               {
                   {"width", {128}},
                   {"height", {128}},
                   {"life", {7000}},
                   {"start speed", {30}},
                   {"speed variation", {5}},
                   {"weight", {-0.025}},
                   {"direction spread", {u}},
                   {"rotation spread", {360}},
                   {"rotation change", {10}},
                   {"emitter rotation", {u}},
                   {"start opacity", {0}},
                   {"opacity variation", {0.15}},
                   {"fade-in speed", {1.5}},
                   {"fade-out speed", {-0.3}},
                   {"fade-out delay", {500}},
                   {"start scale", {0.01}},
                   {"scale variation", {0.2}},
                   {"scale-in speed", {0.1}},
                   {"scale-out speed", {0.01}},
                   {"scale-out delay", {2500}},
                   {"shape", {kLine}},
                   {"shape extent", {5}},
                   {"removed off-screen", {0}},
                   {"additive", {u}},
                   {"red change", {-20}},
                   {"green change", {-20}},
                   {"blue change", {-15}},
               });
}

// The purge cloud's emitter is drawn at 0.3 of its size: its types carry that
// scale in their sizes, speeds and radius.
TEST(ParticleTypes, PurgeCloud) {
    const double u = kUnset;
    // The cells hold the figures after scaling: a shape extent of 90 is 300 times 0.3, and a speed
    // of 105 is 350 times 0.3. The three types differ only in their image and in the slower
    // fade-out of starsone.
    checkTable({"cloudsone", "cloudstwo", "starsone"},
               {"images/cloud9.png", "images/cloud10.png", "images/stars1.png"},
               {
                   {"width", {128, 128, 128}},
                   {"life", {2500, 2500, 2500}},
                   {"start speed", {105, 105, 105}},
                   {"start opacity", {0, 0, 0}},
                   {"fade-in speed", {0.5, 0.5, 0.5}},
                   {"fade-out speed", {-0.85, -0.85, -0.5}},
                   {"fade-out delay", {1000, 1000, 1000}},
                   {"start scale", {0.9, 0.9, 0.9}},
                   {"scale variation", {0.15, 0.15, 0.15}},
                   {"scale-out speed", {-0.15, -0.15, -0.15}},
                   {"scale-out delay", {1, 1, 1}},
                   {"shape", {kRing, kRing, kRing}},
                   {"shape extent", {90, 90, 90}},
                   {"faces travel", {1, 1, 1}},
                   {"removed off-screen", {0, 0, 0}},
                   {"speed change", {u, u, u}},
               });
}

// "fireball" is the beginning of two real names, fireballslow and fireballbright, so this also
// shows that a lookup needs the whole name and does not settle for a prefix.
TEST(ParticleTypes, UnknownNameHasNoType) { EXPECT_EQ(kit::particleType("fireball"), nullptr); }

// The effects built on a headless engine, on the global layer.
class ParticleFx : public ::testing::Test {
protected:
    // Declared before view, so it is constructed first and destroyed last, and the group exists
    // only while there is an engine. The test framework builds a new fixture for every test, so no
    // clock time or emitter is handed from one test to the next.
    engine::testing::HeadlessEngine eng;
    engine::Object view = engine::newGroup();
};

// The smoke of an explosion starts 750 ms in, so a short blast has none. At
// 2500 ms every fireball, spark and flash has died and only smoke is left.
TEST_F(ParticleFx, ExplosionSmokeOnlyAfter750Ms) {
    // When the blast is stopped, and how many smoke particles must still be alive 2500 ms after
    // its start.
    struct Case {
        double stopAtMs;
        int smoke;
    };
    // Stops at 200 and 500 ms come before the smoke begins. A stop at 1000 ms leaves 250 ms of
    // smoke, which makes 5 particles; with a life of 3000 ms, even one released at 750 ms would
    // last until 3750 ms.
    for (const Case c : {Case{200, 0}, Case{500, 0}, Case{1000, 5}}) {
        auto boom = kit::explosionfx(view, {.x = 281, .y = 197});
        boom.start();
        eng.wait(c.stopAtMs);
        boom.stop();
        // Brings each case to the same 2500 ms after its start: 200 + 2300, 500 + 2000, 1000 +
        // 1500.
        eng.wait(2500 - c.stopAtMs);
        EXPECT_EQ(fx::liveParticles(), c.smoke) << "stopped at " << c.stopAtMs;
        // The next case builds an emitter under the same default name and counts all live
        // particles, so the old emitter and its smoke have to go first.
        fx::cleanUp();
    }
}

TEST_F(ParticleFx, ExplosionNamesAndLooping) {
    auto loud = kit::explosionfx(view, {.x = 192, .y = 112, .emitter = "ExplosionE1", .heading = 0, .loop = false});
    EXPECT_EQ(loud.names(), std::vector<std::string>{"ExplosionE1"});
    // The given name replaces the default one, and names are case-sensitive: "explosionE1" does
    // not find "ExplosionE1".
    EXPECT_EQ(fx::status("explosionE1"), fx::Status::Absent);
    loud.start(true);
    eng.wait(1300);  // the schedule's pass is 1250 ms long
    // Nothing called stop(), so the emitter ended by itself when its single pass ran out.
    EXPECT_EQ(fx::status("ExplosionE1"), fx::Status::Stopped);

    auto looping = kit::explosionfx(view, {.x = 281, .y = 197});
    looping.start();
    eng.wait(1300);
    // The same 1300 ms passes the end of the first pass here too, but loop was left at its
    // default, so the emitter is still running.
    EXPECT_EQ(fx::status("explosionE1"), fx::Status::Running);
}

// A burst of 200 ms: eight sparks and one flare.
TEST_F(ParticleFx, SparkBurstOf200Ms) {
    auto sparks = kit::sparkfx(view, {.x = 219, .y = 103});
    EXPECT_EQ(sparks.names(), (std::vector<std::string>{"flareE1", "normalsparkE1"}));
    sparks.start();
    eng.wait(200);
    sparks.stop();
    // The count covers both emitters. Flares live 1000 ms and sparks 1500 ms, so nothing has died
    // after 200 ms and the 9 alive are everything that was released.
    EXPECT_EQ(fx::liveParticles(), 9);
    EXPECT_EQ(fx::status("flareE1"), fx::Status::Stopped);
    EXPECT_EQ(fx::status("normalsparkE1"), fx::Status::Stopped);
}

// The broken shuttle panel's sparks: single-pass and never stopped, each
// start gives one 200 ms pass and falls silent.
TEST_F(ParticleFx, SingleFlashOfSparksFallsSilent) {
    auto sparks = kit::sparkfx(view, {.x = 318, .y = 121, .form = kit::SparkForm::sparksAlone, .sparksLoop = false});
    // Absent means that no emitter of that name was built; one that was built but is not emitting
    // would report Stopped.
    EXPECT_EQ(fx::status("flareE1"), fx::Status::Absent);
    for (int burst = 1; burst <= 2; ++burst) {
        // The second round starts the same effect again without rebuilding it, which shows that a
        // finished pass can be replayed.
        sparks.start();
        eng.wait(100);
        EXPECT_EQ(fx::status("normalsparkE1"), fx::Status::Running) << burst;
        // 100 + 150 = 250 ms, just beyond the 200 ms pass, so the emitter must have stopped by
        // itself while all its sparks are still alive.
        eng.wait(150);
        EXPECT_EQ(fx::status("normalsparkE1"), fx::Status::Stopped) << burst;
        EXPECT_EQ(fx::liveParticles(), 8) << burst;
        // The last spark is released by 200 ms and lives 1500 ms, so it is gone by 1700 ms; this
        // wait ends at 1750 ms. A shorter one could carry old sparks into the next count of 8.
        eng.wait(1500);  // the sparks of one burst are gone before the next
    }
}

TEST_F(ParticleFx, SparksOnOneEmitter) {
    auto cut = kit::sparkfx(view, {.form = kit::SparkForm::oneEmitter});
    EXPECT_EQ(fx::status("flareE1"), fx::Status::Absent);
    // No position was given when the effect was built, so it is placed here before it starts.
    cut.move(208, 102);
    cut.start();
    eng.wait(200);
    cut.stop();
    // The same 8 sparks and 1 flare as the two-emitter burst of 200 ms, now from a single emitter.
    EXPECT_EQ(fx::liveParticles(), 9);
}

// The welding set as three emitters or all on one: the same particles.
TEST_F(ParticleFx, WeldingSetForms) {
    auto three = kit::weldingset(view, {});
    EXPECT_EQ(three.names(), (std::vector<std::string>{"flareE1", "sparkE2", "smokeE3"}));
    three.move(160, 185);
    three.start();
    eng.wait(100);
    const int fromThree = fx::liveParticles();
    // One flare, four sparks and four puffs of smoke. All three types live at least 1000 ms, so
    // none has died after 100 ms.
    EXPECT_EQ(fromThree, 1 + 4 + 4);
    eng.wait(2000);
    for (const auto& n : three.names()) EXPECT_EQ(fx::status(n), fx::Status::Running) << n;
    // Both forms use the name flareE1, and the live count spans all effects, so the first set must
    // be removed before the second is built.
    fx::cleanUp();

    auto one = kit::weldingset(view, {.oneEmitter = true});
    EXPECT_EQ(one.names(), std::vector<std::string>{"flareE1"});
    // Shows both that the clean-up removed the first set's emitter and that the single-emitter
    // form builds none of its own under this name.
    EXPECT_EQ(fx::status("sparkE2"), fx::Status::Absent);
    one.move(70, 75);
    one.start();
    eng.wait(100);
    // Compared with the count measured above, after the same 100 ms, so the two forms stay tied to
    // each other.
    EXPECT_EQ(fx::liveParticles(), fromThree);
}

// Ten puffs a second living seven seconds each: a plume of about 70.
TEST_F(ParticleFx, PlumeHoldsAboutSeventy) {
    auto plume = kit::smokefx(view, {.emitter = "dmgsmokeE4", .x = 318, .y = 121});
    plume.start();
    // Longer than the 7000 ms life, so the earliest puffs have died and the plume is steady: 10 a
    // second times 7 seconds is 70. Before 7000 ms the count would still be growing.
    eng.wait(8000);
    EXPECT_NEAR(fx::liveParticles(), 70, 1);
    EXPECT_EQ(fx::status("dmgsmokeE4"), fx::Status::Running);
}

// A single-pass plume emits for 999999 ms; a looping one repeats every 9999 ms.
TEST_F(ParticleFx, PlumeDurations) {
    auto once = kit::smokefx(view, {.emitter = "dmgsmokeE4", .x = 318, .y = 121});
    auto looping = kit::smokefx(view, {.emitter = "smokeE1", .x = 256, .y = 110, .loop = true, .type = "smoke"});
    // The looping plume above was built with type "smoke", and this checks that doing so did not
    // give that type the pipesmoke image. The SparksAndWelding table holds the image it must keep.
    EXPECT_NE(kit::particleType("smoke")->image, "images/smoke1_light_dark.png");  // the welding smoke stays apart
    once.start();
    looping.start();
    // Past the looping plume's first 9999 ms pass, so finding it running below shows that it
    // repeats.
    eng.wait(12000);
    EXPECT_EQ(fx::status("dmgsmokeE4"), fx::Status::Running);
    EXPECT_EQ(fx::status("smokeE1"), fx::Status::Running);
    // Brings the total to 1000099 ms, 100 ms after the single pass ends. The looping plume has by
    // then completed 100 passes of 9999 ms, or 999900 ms, and is in its next one.
    eng.wait(999999 - 12000 + 100);
    EXPECT_EQ(fx::status("dmgsmokeE4"), fx::Status::Stopped);
    EXPECT_EQ(fx::status("smokeE1"), fx::Status::Running);
}

// After the clean-up of a scene's exit nothing is left, and the next scene
// builds its effects under the same names.
TEST_F(ParticleFx, CleanUpFreesTheNames) {
    auto boom = kit::explosionfx(view, {.x = 281, .y = 197});
    auto sparks = kit::sparkfx(view, {.x = 216, .y = 128, .sparksLoop = false});
    auto plume = kit::smokefx(view, {.emitter = "pipesmokeE1", .heading = 270, .loop = true,
                                     .look = kit::PlumeLook{"images/smoke.png", 256, 256, 100, 20}});
    plume.move(334, 178);
    // Pointers let one loop start the three effects without copying them. The braced list works
    // because all three have the same type.
    for (const auto* e : {&boom, &sparks, &plume}) e->start();
    eng.wait(500);
    // Without live particles beforehand, the zero after the clean-up would prove nothing. The
    // effects are not stopped first, so the clean-up is tested on running emitters.
    ASSERT_GT(fx::liveParticles(), 0);

    fx::cleanUp();
    EXPECT_EQ(fx::liveParticles(), 0);
    for (const char* n : {"explosionE1", "flareE1", "normalsparkE1", "pipesmokeE1"})
        EXPECT_EQ(fx::status(n), fx::Status::Absent) << n;

    auto again = kit::sparkfx(view, {.x = 216, .y = 128});
    // Stopped rather than Absent: the name is in use again, and a newly built effect does not emit
    // until start(). The earlier handles are still in scope but are not used after the clean-up.
    EXPECT_EQ(fx::status("normalsparkE1"), fx::Status::Stopped);
    again.start();
    eng.wait(100);
    EXPECT_EQ(fx::status("normalsparkE1"), fx::Status::Running);
    EXPECT_GT(fx::liveParticles(), 0);
}

}  // namespace

namespace {

// One shot is one particle: it is not removed off the screen and lives its
// 3000 ms, and the emitter releases nothing after it.
TEST_F(ParticleFx, ALaserShotIsOneParticleFor3000Ms) {
    // Both shots build their emitter under the name laserE1, so each round has to end with a
    // clean-up before the next can begin.
    for (kit::LaserShot member : {kit::LaserShot::spacetop, kit::LaserShot::planetbunker}) {
        auto shot = kit::lasershotfx(view, member);
        EXPECT_EQ(shot.names(), std::vector<std::string>{"laserE1"});
        eng.wait(500);
        // Building the effect releases nothing, even with time passing; the shot waits for
        // start().
        EXPECT_EQ(fx::liveParticles(), 0);
        shot.start(true);
        eng.wait(20);
        EXPECT_EQ(fx::liveParticles(), 1);
        // 2920 ms after the start the particle is still within its life. The next wait reaches
        // 3120 ms, past 3000, and the zero there also rules out a second particle released in the
        // meantime.
        eng.wait(2900);
        EXPECT_EQ(fx::liveParticles(), 1);
        eng.wait(200);
        EXPECT_EQ(fx::liveParticles(), 0);
        fx::cleanUp();
    }
}

// The purge cloud runs until the room stops it: 15 particles a second.
TEST_F(ParticleFx, PurgeCloudRunsUntilStopped) {
    auto cloud = kit::purgefx(view, 175, 163);
    EXPECT_EQ(cloud.names(), std::vector<std::string>{"purgeE1"});
    cloud.start();
    eng.wait(1000);
    EXPECT_EQ(fx::status("purgeE1"), fx::Status::Running);
    // The cloud's types live 2500 ms, so none has died after one second and the count is the
    // number released, give or take the timing of whole particles.
    EXPECT_NEAR(fx::liveParticles(), 15, 3);
    cloud.stop();
    // Slightly longer than the 2500 ms life, so even a particle released at the moment of the stop
    // is gone. If that life is raised, this wait must grow with it.
    eng.wait(2600);
    EXPECT_EQ(fx::liveParticles(), 0);
}

// The fire burns until its scene stops it, at 27 particles a second (7 sparks,
// 10 smoke, 10 flames) whatever its scale; stopped, its last smoke is gone
// 3000 ms later.
TEST_F(ParticleFx, FireBurnsUntilStopped) {
    // The same counts are expected at full size and at 0.3, so a scale that thinned out or
    // multiplied the particles would fail here.
    for (float scale : {1.0f, 0.3f}) {
        SCOPED_TRACE(scale);
        auto fire = kit::firefx(view, {.x = 158, .y = 183, .scale = scale});
        EXPECT_EQ(fire.names(), std::vector<std::string>{"fireE1"});
        eng.wait(500);
        EXPECT_EQ(fx::status("fireE1"), fx::Status::Stopped);
        EXPECT_EQ(fx::liveParticles(), 0);
        fire.start();
        eng.wait(1000);
        EXPECT_NEAR(fx::liveParticles(), 27, 4);
        // Six seconds after the start in all, with no stop called, so the fire must still be
        // burning.
        eng.wait(5000);
        EXPECT_EQ(fx::status("fireE1"), fx::Status::Running);
        fire.stop();
        eng.wait(3100);
        EXPECT_EQ(fx::liveParticles(), 0);
        fx::cleanUp();
    }
}

// The water runs from its three emitters (the hub's far view from two) until
// stopped, each looping: about 5 drops and 3 foams a second living 1000 ms
// and 7 splashes living 400 ms (200 ms in the hub's small splash).
TEST_F(ParticleFx, WaterRunsFromItsEmittersUntilStopped) {
    struct Case {
        kit::WaterMember member;
        std::vector<std::string> emitters;
        // The expected number alive once the flow is steady, as rate times life in seconds. It is
        // a double because the splashes give fractions: 7 * 0.4 = 2.8 makes 10.8 for the drain,
        // and 7 * 0.2 = 1.4 makes 4.4 for the hub.
        double live;
    };
    const Case cases[] = {
        {kit::WaterMember::bunkerdrain, {"dropsE1", "foamE1", "splatE1"}, 5 + 3 + 7 * 0.4},
        {kit::WaterMember::bunkerhub, {"foamE1", "splatE1"}, 3 + 7 * 0.2},
        {kit::WaterMember::basesewer, {"dropsE1", "foamE1", "splatE1"}, 5 + 3 + 7 * 0.4},
    };
    for (const Case& c : cases) {
        // Names the failing case by its number, since a scoped enum has no stream output of its
        // own.
        SCOPED_TRACE(static_cast<int>(c.member));
        auto water = kit::waterfx(view, c.member);
        EXPECT_EQ(water.names(), c.emitters);
        eng.wait(500);
        for (const std::string& e : c.emitters) EXPECT_EQ(fx::status(e), fx::Status::Stopped);
        EXPECT_EQ(fx::liveParticles(), 0);
        water.start();
        // Far longer than the longest life of 1000 ms, so as many particles die as are released
        // and the count has settled.
        eng.wait(4000);
        for (const std::string& e : c.emitters) EXPECT_EQ(fx::status(e), fx::Status::Running);
        // Particles come whole and at set moments, so the count swings around the average. A
        // margin of 4 accepts 1 to 8 for the hub's 4.4, so a flow that gives nothing still fails.
        EXPECT_NEAR(fx::liveParticles(), c.live, 4);
        water.stop();
        // Outlasts the drops and foam, which live 1000 ms; the splashes are gone well before.
        eng.wait(1100);
        EXPECT_EQ(fx::liveParticles(), 0);
        fx::cleanUp();
    }
}

}  // namespace
