/*
 * Turns small specs into ready particle emitters. A preset marks the scene as using particles,
 * defines its particle types by name, creates one or more named emitters on the view and attaches
 * the types to them; it then returns an Emitters handle that holds just the names. Nothing is
 * started here except by weldalong, so the caller starts, stops and moves the set through that
 * handle. Presets with fixed types go through emitter(), while the laser, fire, plume and water
 * repeat the same order by hand because their types are computed per call. Type and emitter names
 * are the shared state: several presets use the same ones, such as "spark", "smoke", "flareE1" and
 * "normalsparkE1".
 */
#include "scenekit/particlefx.h"

#include <memory>
#include <span>
#include <utility>

#include "engine/time.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"

namespace game::kit {

namespace {

using engine::EmissionShape;
using engine::ParticleType;

// The name is a view, so it must point at text that outlives the table; the rows use string
// literals.
struct NamedType {
    std::string_view name;
    ParticleType type;
};

// Works on its own copy, so the type passed in keeps its picture. That lets "spark" be
// "normalspark" with another image and otherwise the same numbers.
ParticleType withImage(ParticleType t, std::string image) {
    t.image = std::move(image);
    return t;
}

// The purge cloud's emitter is drawn at 0.3 of its size; the facility has no
// emitter scale, so the values carry it: speed 350, scale 3 with variation
// 0.5, scale-out -0.5 and radius 300, each times 0.3.
ParticleType purge(std::string image, float fadeOut) {
    // Width and height stay at 128 because the scale of 0.9 (3 x 0.3) already shrinks the picture;
    // reducing both would shrink it twice. Times and fade speeds are neither lengths nor sizes, so
    // they are not multiplied.
    return {.image = std::move(image), .width = 128, .height = 128, .lifeMs = 2500, .speed = 105,
            .facesTravel = true, .opacity = 0, .fadeInSpeed = 0.5f, .fadeOutSpeed = fadeOut, .fadeOutDelayMs = 1000,
            .scale = 0.9f, .scaleVariation = 0.15f, .scaleOutSpeed = -0.15f, .scaleOutDelayMs = 1,
            .shape = EmissionShape::Ring, .shapeExtent = 90, .removeOffScreen = false};
}

// Every particle type of the effects. A value left out takes the engine's default.
const std::vector<NamedType>& typeTable() {
    // Kept apart from the table because two rows are built from it, and declared before the table
    // so that it exists when those rows are filled in.
    static const ParticleType normalspark{
        .image = "images/spark_with_trail.png", .width = 8, .height = 32, .lifeMs = 1500,
        .speed = 150, .speedVariation = 100, .directionSpread = 360, .weight = 0.8f, .facesTravel = true,
        .hasPivot = true, .pivotX = 4, .pivotY = 32,  // the middle of the lower edge
        .opacity = 1, .fadeOutSpeed = -1, .fadeOutDelayMs = 250,
        .scale = 0.2f, .scaleVariation = 0.3f, .scaleChange = -1,
        .shape = EmissionShape::Point, .removeOffScreen = true, .additive = true};

    // Built once, on the first call, and never changed afterwards. particleType hands out pointers
    // into this vector, so it has to stay static and const.
    static const std::vector<NamedType> table = {
        // The explosion.
        {"explosionsmoke",
         {.image = "images/smoke1_light_dark.png", .width = 64, .height = 64, .lifeMs = 3000,
          .speedVariation = 50, .directionSpread = 360, .rotationSpread = 360, .rotationChange = 30,
          .opacity = 0, .fadeInSpeed = 1.5f, .fadeOutSpeed = -0.5f, .fadeOutDelayMs = 500,
          .scale = 0.5f, .scaleVariation = 0.5f, .scaleInSpeed = 1, .scaleOutSpeed = 0.01f, .scaleOutDelayMs = 500,
          .shape = EmissionShape::Ring, .shapeExtent = 30}},
        {"fireballslow",
         {.image = "images/fireball_medium.png", .width = 64, .height = 64, .lifeMs = 2000,
          .speed = 50, .speedVariation = 25, .speedChange = -2, .directionSpread = 360,
          .rotationSpread = 360, .rotationChange = 20,
          .opacity = 0, .opacityVariation = 0.25f, .fadeInSpeed = 2, .fadeOutSpeed = -0.75f, .fadeOutDelayMs = 500,
          .scale = 0.1f, .scaleVariation = 0.2f, .scaleInSpeed = 2, .scaleOutSpeed = -0.01f, .scaleOutDelayMs = 1000,
          .shape = EmissionShape::Ring, .shapeExtent = 5, .additive = true, .colorChange = {-25, -50, -75}}},
        {"fireballbright",
         {.image = "images/fireball_bright.png", .width = 64, .height = 64, .lifeMs = 2000,
          .speed = 75, .speedVariation = 15, .speedChange = -2, .directionSpread = 360,
          .rotationSpread = 360, .rotationChange = -20,
          .opacity = 1, .opacityVariation = 0.25f, .fadeInSpeed = 2, .fadeOutSpeed = -3, .fadeOutDelayMs = 300,
          .scale = 0.1f, .scaleVariation = 0.2f, .scaleInSpeed = 3, .scaleOutSpeed = -0.01f, .scaleOutDelayMs = 500,
          .shape = EmissionShape::Ring, .shapeExtent = 30, .additive = true, .colorChange = {-25, -50, -75}}},
        {"explosionsparks",
         {.image = "images/spark_with_trail.png", .width = 8, .height = 32, .lifeMs = 2000,
          .speed = 200, .speedVariation = 150, .speedChange = -2, .directionSpread = 360,
          .rotationSpread = 360, .facesTravel = true,
          .opacity = 0.5f, .opacityVariation = 0.5f, .fadeInSpeed = 0, .fadeOutSpeed = -1, .fadeOutDelayMs = 0,
          .scale = 1.5f, .scaleVariation = 0.5f, .scaleInSpeed = 1, .scaleOutSpeed = -0.5f, .scaleOutDelayMs = 0,
          .additive = true}},
        {"explosionflash",
         {.image = "images/flare.png", .width = 128, .height = 128, .lifeMs = 1000,
          .directionSpread = 360, .rotationSpread = 360, .rotationChange = 0,
          .opacity = 1, .fadeInSpeed = 1, .fadeOutSpeed = -1, .fadeOutDelayMs = 0,
          .scale = 2, .scaleInSpeed = 1, .scaleOutSpeed = -1, .scaleOutDelayMs = 0, .additive = true}},

        // Sparks and the welding set.
        {"normalspark", normalspark},
        {"flare",
         {.image = "images/flare.png", .width = 80, .height = 80, .lifeMs = 1000,
          .directionSpread = 360, .rotationSpread = 360, .rotationChange = 0,
          .opacity = 1, .fadeInSpeed = 1, .fadeOutSpeed = -1, .fadeOutDelayMs = 0,
          .scale = 2, .scaleInSpeed = 1, .scaleOutSpeed = -1, .scaleOutDelayMs = 0, .additive = true}},
        {"spark", withImage(normalspark, "images/electric_spark.png")},
        {"smoke",
         {.image = "images/smoke_whispery_bright.png", .width = 32, .height = 32, .lifeMs = 3000,
          .speedVariation = 50, .directionSpread = 360, .weight = -0.2f, .rotationSpread = 360, .rotationChange = 30,
          .opacity = 0, .fadeInSpeed = 1, .fadeOutSpeed = -0.5f, .fadeOutDelayMs = 500,
          .scale = 0.5f, .scaleVariation = 0.5f, .scaleInSpeed = 1, .scaleOutSpeed = 0.01f, .scaleOutDelayMs = 500,
          .shape = EmissionShape::Ring, .shapeExtent = 30, .removeOffScreen = true}},

        // The waste room's purge cloud.
        {"cloudsone", purge("images/cloud9.png", -0.85f)},
        {"cloudstwo", purge("images/cloud10.png", -0.85f)},
        {"starsone", purge("images/stars1.png", -0.5f)},

        // The smoke plume: no spread, so it leaves along the heading and its
        // negative weight lifts it.
        {"pipesmoke",
         {.image = "images/smoke1_light_dark.png", .width = 128, .height = 128, .lifeMs = 7000,
          .speed = 30, .speedVariation = 5, .weight = -0.025f, .rotationSpread = 360, .rotationChange = 10,
          .opacity = 0, .opacityVariation = 0.15f, .fadeInSpeed = 1.5f, .fadeOutSpeed = -0.3f, .fadeOutDelayMs = 500,
          .scale = 0.01f, .scaleVariation = 0.2f, .scaleInSpeed = 0.1f, .scaleOutSpeed = 0.01f,
          .scaleOutDelayMs = 2500, .shape = EmissionShape::Line, .shapeExtent = 5, .colorChange = {-20, -20, -15}}},
    };
    return table;
}

// What each emitter of the effects carries, in the order it is attached.
constexpr Attachment kExplosion[] = {
    {"explosionsmoke", 20, 500, 750}, {"fireballslow", 30, 400, 0},     {"fireballbright", 30, 400, 0},
    {"explosionsparks", 100, 100, 100}, {"explosionflash", 50, 100, 0},
};
// The same 5 flares per second for 1500 ms appear in each list that carries the flare, about 7
// flares in a pass.
constexpr Attachment kFlare[] = {{"flare", 5, 1500, 0}};
// A short burst: 40 per second for 200 ms is about 8 sparks in each pass.
constexpr Attachment kSparks[] = {{"normalspark", 40, 200, 0}};
constexpr Attachment kFlareAndSparks[] = {{"flare", 5, 1500, 0}, {"normalspark", 40, 200, 0}};
// The order matters: weldingset cuts this list by position, with flare at 0, sparks at 1 and smoke
// at 2. Reordering it would put the wrong type on the separate emitters.
constexpr Attachment kWelding[] = {{"flare", 5, 1500, 0}, {"spark", 40, 1500, 0}, {"smoke", 40, 1500, 0}};
constexpr Attachment kPurge[] = {{"cloudsone", 5, 99999, 0}, {"cloudstwo", 5, 99999, 0}, {"starsone", 5, 99999, 0}};
// About 16 minutes 40 seconds for a plume that does not loop, and about 10 seconds for each pass
// of one that does.
constexpr double kPlumeSinglePassMs = 999999, kPlumeLoopMs = 9999;

// The shots: where they fly, how fast, and how fast they shrink away.
struct Shot {
    LaserShot member;
    // Degrees clockwise with 0 straight up, so 351 leans 9 degrees to the left and 335 leans 25.
    float heading;
    std::string_view image;
    float speed;   // points per second
    // Stored as a positive number and negated when the type is defined. From scale 1, a shrink of
    // 1.35 reaches zero after about 0.74 s, some 260 points along at speed 350, well before the
    // 3000 ms lifetime is over.
    float shrink;  // full sizes per second
};
// Looked up by member, so the order of rows is free. A LaserShot value without a row here gets an
// empty set from lasershotfx.
constexpr Shot kShots[] = {
    {LaserShot::spacetop, 351, "images/laserpc.png", 350, 1.35f},
    {LaserShot::planetbunker, 335, "images/flareball.png", 250, 1.3f},
};

// A name that is not in the table defines nothing and reports nothing, so each new Attachment type
// needs its row in typeTable.
void defineFromTable(std::string_view name) {
    if (const ParticleType* t = particleType(name)) engine::particles::defineType(std::string(name), *t);
}

// Creates an emitter without starting it. The types are defined before the attachments that refer
// to them by name, and the emitter is created before anything is attached to it. The name comes
// back so that callers can gather several into one Emitters.
std::string emitter(engine::Object view, std::string name, float x, float y, float heading, bool loop,
                    std::span<const Attachment> carries) {
    sceneUsesParticles();
    for (const Attachment& a : carries) defineFromTable(a.type);
    engine::particles::createEmitter(name, view, x, y, heading, loop);
    for (const Attachment& a : carries) engine::particles::attach(name, a.type, a.rate, a.durationMs, a.delayMs);
    return name;
}

}  // namespace

// A linear search that returns the first match. The pointer leads into the static table, so it
// stays valid and must not be freed. The fire's own "spark" and "smoke" are not found here; these
// names give the welding versions.
const ParticleType* particleType(std::string_view name) {
    for (const NamedType& t : typeTable())
        if (t.name == name) return &t.type;
    return nullptr;
}

// Goes through the emitters in the order they were named when the set was built. An empty set does
// nothing, here as in stop and move.
void Emitters::start(bool singlePass) const {
    for (const auto& n : names_) engine::particles::start(n, singlePass);
}

void Emitters::stop() const {
    for (const auto& n : names_) engine::particles::stop(n);
}

// Each emitter receives the same point, with no offsets kept. This suits sets built at one point,
// such as the welding set; the emitters of waterfx stand at different places and would all land on
// one.
void Emitters::move(float x, float y) const {
    for (const auto& n : names_) engine::particles::move(n, x, y);
}

// Once started, the fireballs and the flash come at once, the sparks after 100 ms and the smoke
// after 750 ms. With 30 per second for 400 ms, each fireball type gives about 12 particles. The
// emitter's name comes from the spec, so one scene can hold several explosions under different
// names.
Emitters explosionfx(engine::Object view, ExplosionSpec s) {
    return Emitters({emitter(view, std::move(s.emitter), s.x, s.y, s.heading, s.loop, kExplosion)});
}

Emitters lasershotfx(engine::Object view, LaserShot member) {
    for (const Shot& shot : kShots) {
        if (shot.member != member) continue;
        sceneUsesParticles();
        // The type name "laser" is the same for both shots; the matching row decides its image,
        // speed and shrink, so these are set anew on each call.
        engine::particles::defineType("laser", {.image = std::string(shot.image), .width = 128, .height = 128,
                                                .lifeMs = 3000, .speed = shot.speed, .opacity = 1, .scale = 1,
                                                .scaleChange = -shot.shrink, .removeOffScreen = false,
                                                .additive = true});
        engine::particles::createEmitter("laserE1", view, 240, 340, shot.heading, false);
        // A rate of 1 with no duration is what limits a single-pass start to one particle.
        engine::particles::attach("laserE1", "laser", 1, 0, 0);
        return Emitters({"laserE1"});
    }
    // No row matched: the empty set can still be started, stopped and moved, to no effect.
    return {};
}

namespace {

// The fire's own sparks and smoke: the welding set's types of the same names differ.
struct FireType {
    // The rate sits beside the type because all the fire's types share one emission time and no
    // delay, so no Attachment list is needed.
    std::string_view name;
    float rate;
    ParticleType type;
};
const std::vector<FireType>& fireTypes() {
    static const std::vector<FireType> table = {
        {"spark", 7,
         {.image = "images/red_spark.png", .width = 8, .height = 32, .lifeMs = 1500,
          .speed = 150, .speedVariation = 100, .directionSpread = 360, .weight = 0.8f, .facesTravel = true,
          .hasPivot = true, .pivotX = 4, .pivotY = 32,  // the spark's lower end
          .opacity = 1, .fadeOutSpeed = -1, .fadeOutDelayMs = 250,
          .scale = 0.2f, .scaleVariation = 0.3f, .scaleChange = -1,
          .shape = EmissionShape::Point, .removeOffScreen = true, .additive = true}},
        {"smoke", 10,
         {.image = "images/smoke_whispery_bright.png", .width = 64, .height = 64, .lifeMs = 3000,
          .speedVariation = 50, .directionSpread = 360, .weight = -0.2f, .rotationSpread = 360, .rotationChange = 30,
          .opacity = 0, .fadeInSpeed = 1.5f, .fadeOutSpeed = -0.5f, .fadeOutDelayMs = 500,
          .scale = 0.5f, .scaleVariation = 0.5f, .scaleInSpeed = 1, .scaleOutSpeed = 0.01f, .scaleOutDelayMs = 500,
          .shape = EmissionShape::Ring, .shapeExtent = 30, .removeOffScreen = true}},
        {"fire", 10,
         {.image = "images/fire.png", .width = 64, .height = 64, .lifeMs = 2000,
          .speedVariation = 25, .speedChange = 1, .weight = -0.1f, .rotationSpread = 45, .rotationChange = 0,
          .opacity = 0, .fadeInSpeed = 1, .fadeOutSpeed = -0.75f, .fadeOutDelayMs = 500,
          .scale = 1, .scaleVariation = 0.5f, .scaleInSpeed = 0, .scaleOutSpeed = -0.4f, .scaleOutDelayMs = 0,
          .shape = EmissionShape::Point, .shapeExtent = 10, .removeOffScreen = true, .additive = true}},
    };
    return table;
}
// The fire does not loop, so one start burns for about 100 seconds at most unless the scene stops
// it earlier.
constexpr double kFireEmissionMs = 99999;

// The facility has no emitter scale, so a smaller fire carries it in its values.
ParticleType scaled(ParticleType t, float k) {
    // Multiplies lengths, speeds and scales and leaves lifetimes, opacity, weight, picture size
    // and pivot alone. Width and height are left out because the scale already acts on them. With
    // k = 0.5 the water drops go from speed 250 to 125 and from extent 25 to 12.5. The argument is
    // a copy, so the tables keep their full-size values.
    t.speed *= k;
    t.speedVariation *= k;
    t.speedChange *= k;
    t.scale *= k;
    t.scaleVariation *= k;
    t.scaleInSpeed *= k;
    t.scaleOutSpeed *= k;
    t.scaleChange *= k;
    t.shapeExtent *= k;
    return t;
}

}  // namespace

Emitters firefx(engine::Object view, FireSpec s) {
    sceneUsesParticles();
    // The size goes into the named types and not into the emitter, so it belongs to "spark",
    // "smoke" and "fire" as last defined. The first two names are also used by the welding set,
    // with other values.
    for (const FireType& f : fireTypes()) engine::particles::defineType(std::string(f.name), scaled(f.type, s.scale));
    engine::particles::createEmitter("fireE1", view, s.x, s.y, 0, false);
    for (const FireType& f : fireTypes()) engine::particles::attach("fireE1", f.name, f.rate, kFireEmissionMs, 0);
    return Emitters({"fireE1"});
}

Emitters purgefx(engine::Object view, float x, float y) {
    return Emitters({emitter(view, "purgeE1", x, y, 90, true, kPurge)});
}

Emitters sparkfx(engine::Object view, SparkSpec s) {
    // Two forms return from inside the switch; flareAndSparks breaks out to the code below it. The
    // forms with one emitter read sparksLoop and ignore flareLoops, even where that emitter also
    // carries the flare.
    switch (s.form) {
        case SparkForm::sparksAlone:
            return Emitters({emitter(view, "normalsparkE1", s.x, s.y, 90, s.sparksLoop, kSparks)});
        case SparkForm::oneEmitter:
            return Emitters({emitter(view, "normalsparkE1", s.x, s.y, 90, s.sparksLoop, kFlareAndSparks)});
        case SparkForm::flareAndSparks: break;
    }
    // Separate emitters let the flare and the sparks loop independently, for example a steady glow
    // with single bursts of sparks. The flare is named first, so it is also started first.
    std::string flare = emitter(view, "flareE1", s.x, s.y, 90, s.flareLoops, kFlare);
    std::string sparks = emitter(view, "normalsparkE1", s.x, s.y, 90, s.sparksLoop, kSparks);
    return Emitters({std::move(flare), std::move(sparks)});
}

Emitters weldingset(engine::Object view, WeldingSpec s) {
    // All three types share "flareE1" here. In the form below each has its own emitter at the same
    // point, with the same rates and times.
    if (s.oneEmitter) return Emitters({emitter(view, "flareE1", s.x, s.y, 90, true, kWelding)});
    std::span<const Attachment> w(kWelding);
    std::string flare = emitter(view, "flareE1", s.x, s.y, 90, true, w.subspan(0, 1));
    std::string spark = emitter(view, "sparkE2", s.x, s.y, 90, true, w.subspan(1, 1));
    std::string smoke = emitter(view, "smokeE3", s.x, s.y, 90, true, w.subspan(2, 1));
    return Emitters({std::move(flare), std::move(spark), std::move(smoke)});
}

Emitters smokefx(engine::Object view, SmokeSpec s) {
    // A copy, so a look changes this plume and not the table. The result is dereferenced without a
    // check, so the "pipesmoke" row must stay in typeTable.
    ParticleType plume = *particleType("pipesmoke");
    // All five fields of the look are copied, including those left at 0, so a caller has to fill
    // in each of them. Lifetime, weight, fades and growth stay those of the plain plume.
    if (s.look) {
        plume.image = s.look->image;
        plume.width = s.look->w;
        plume.height = s.look->h;
        plume.speed = s.look->speed;
        plume.speedVariation = s.look->speedVariation;
    }
    sceneUsesParticles();
    // Defined under the name from the spec: two plumes with different looks in one scene need
    // different type names as well as different emitter names.
    engine::particles::defineType(s.type, plume);
    engine::particles::createEmitter(s.emitter, view, s.x, s.y, s.heading, s.loop);
    // At 10 per second and 7000 ms of life, about 70 puffs are in the air once the plume is
    // steady.
    engine::particles::attach(s.emitter, s.type, 10, s.loop ? kPlumeLoopMs : kPlumeSinglePassMs, 0);
    return Emitters({std::move(s.emitter)});
}

namespace {

// Stop i of the run: the tool before it goes and leaves its mark, this one
// shows, the set moves here; past the last stop the set stops.
void weldstep(const std::shared_ptr<const WeldRun>& run, std::size_t i) {
    const auto& stops = run->stops;
    if (i > 0) {
        // The run is const, so the handles are copied out before they are changed. Hiding the old
        // tool comes before showing the next one; that order lets two stops in a row share the
        // same picture.
        engine::Object tool = stops[i - 1].tool, mark = stops[i - 1].mark;
        tool.setVisible(false);
        if (mark) mark.setVisible(true);
    }
    // Reached one step past the last stop, after its tool was hidden and its mark shown. No
    // further timer is set, and done runs last, when the set has already been told to stop.
    if (i == stops.size()) {
        run->set.stop();
        if (run->done) run->done();
        return;
    }
    const WeldStop& here = stops[i];
    engine::Object tool = here.tool;
    tool.setVisible(true);
    run->set.move(here.x, here.y);
    // Started once, after the move, so that the first particles appear at the first stop and not
    // where the set was built.
    if (i == 0) run->set.start();
    engine::play(run->sound);
    // Times in the run are absolute but a timer needs the gap. Stops at 0 and 1000 with endMs 2500
    // give waits of 1000 and then 1500 ms. The stops must therefore be in order of time, with
    // endMs no earlier than the last.
    const double next = i + 1 < stops.size() ? stops[i + 1].atMs : run->endMs;
    // One timer is pending at a time, so a single stash name serves the whole run. The callback
    // holds the shared pointer, which keeps the run alive until the last step.
    timerStash().put(run->stashName, engine::startTimer(next - here.atMs, [run, i] { weldstep(run, i + 1); }));
}

}  // namespace

// Without stops nothing starts, and done is not called.
void weldalong(WeldRun r) {
    if (r.stops.empty()) return;
    auto run = std::make_shared<const WeldRun>(std::move(r));
    const double first = run->stops.front().atMs;
    // A first stop at 0 ms is carried out inside this call, so its tool shows at once; a later one
    // waits on the same stash name that the following steps use.
    if (first <= 0) weldstep(run, 0);
    else timerStash().put(run->stashName, engine::startTimer(first, [run] { weldstep(run, 0); }));
}

namespace {

// The water's types; the hub's far foam and splash are smaller and slower.
ParticleType waterType(std::string_view image, float size, float pivotDy) {
    // Shared base for the three water types. They start at opacity 0 and slow down as they travel;
    // each caller then sets its own times, speeds and scales and may overwrite these values.
    ParticleType t{.image = std::string(image), .width = size, .height = size, .speedChange = -1.5f,
                   .directionSpread = 10, .opacity = 0, .removeOffScreen = false};
    // An offset of 0 leaves the engine's own pivot. Otherwise the pivot lies that far below the
    // picture's centre: foam of size 64 with offset 16 gets (32, 48), and the far foam of size 20
    // gets (10, 26), just under its lower edge.
    if (pivotDy != 0) {
        t.hasPivot = true;
        t.pivotX = size / 2;
        t.pivotY = size / 2 + pivotDy;
    }
    return t;
}

ParticleType drops() {
    ParticleType t = waterType("images/drops.png", 32, 0);
    t.lifeMs = 1000;
    t.speed = 250, t.speedVariation = 50, t.directionSpread = 30;
    t.fadeInSpeed = 1.5f, t.fadeOutSpeed = -1.75f, t.fadeOutDelayMs = 500;
    t.scale = 0.01f, t.scaleVariation = 1.5f, t.scaleInSpeed = 2, t.scaleOutSpeed = 0, t.scaleOutDelayMs = 500;
    t.weight = 0.4f;
    t.shape = EmissionShape::Line, t.shapeExtent = 25;
    return t;
}

// The pivot offset stays 16 for both sizes; picture, speed, fade-out delay and line length are
// what shrink for the far view.
ParticleType foam(bool far) {
    ParticleType t = waterType("images/foam.png", far ? 20 : 64, 16);
    t.lifeMs = 1000;
    t.speed = far ? 1 : 50, t.speedVariation = far ? 3 : 10;
    t.fadeInSpeed = 2.5f, t.fadeOutSpeed = -1.75f, t.fadeOutDelayMs = far ? 150 : 350;
    t.scale = 0.005f, t.scaleVariation = 1.5f, t.scaleInSpeed = 2, t.scaleOutSpeed = 0, t.scaleOutDelayMs = 250;
    t.shape = EmissionShape::Line, t.shapeExtent = far ? 2 : 25;
    return t;
}

ParticleType splat(bool far) {
    ParticleType t = waterType("images/splat.png", far ? 15 : 50, 0);
    t.lifeMs = far ? 200 : 400;
    t.speed = far ? 5 : 100, t.speedVariation = far ? 1 : 10;
    // The far splash lives just 200 ms, so it starts partly visible; the near one fades in from
    // nothing.
    t.opacity = far ? 0.2f : 0;
    t.fadeInSpeed = far ? 4 : 3, t.fadeOutSpeed = -3, t.fadeOutDelayMs = far ? 100 : 1500;
    t.scale = 1.5f, t.scaleVariation = 0.75f, t.scaleInSpeed = 2.25f, t.scaleOutSpeed = 0, t.scaleOutDelayMs = 600;
    t.facesTravel = true;
    t.weight = far ? 1 : 0.7f;
    return t;
}

// Ties an emitter's name to the type it carries and that type's rate.
struct WaterEmitter {
    std::string_view name, type;
    float rate;
};
// waterfx tells these apart by address, not by name, so places must point at these very objects
// and not at copies.
constexpr WaterEmitter kDrops{"dropsE1", "drops", 5}, kFoam{"foamE1", "foam", 3}, kSplat{"splatE1", "splat", 7};
constexpr double kWaterEmissionMs = 99999, kWaterDelayMs = 1;

struct WaterPlace {
    const WaterEmitter* emitter;
    float x, y, heading;
};

}  // namespace

Emitters waterfx(engine::Object view, WaterMember member) {
    sceneUsesParticles();
    // Only the hub uses the far variants of foam and splash. The sewer takes the near ones and
    // halves them through k.
    const bool far = member == WaterMember::bunkerhub;
    std::vector<WaterPlace> places;
    switch (member) {
        case WaterMember::bunkerdrain:
            places = {{&kDrops, 240, 280, 0}, {&kFoam, 220, 250, 0}, {&kSplat, 235, 163, 200}};
            break;
        // The hub has no drops, so "dropsE1" is neither created nor part of the returned set
        // there.
        case WaterMember::bunkerhub: places = {{&kFoam, 305, 250, 0}, {&kSplat, 305, 215, 200}}; break;
        case WaterMember::basesewer:
            places = {{&kDrops, 200, 280, 0}, {&kFoam, 200, 250, 0}, {&kSplat, 203, 200, 180}};
            break;
    }
    // The facility has no emitter scale: the sewer's half-size water carries it in its values.
    const float k = member == WaterMember::basesewer ? 0.5f : 1.0f;
    std::vector<std::string> names;
    for (const WaterPlace& p : places) {
        // Anything that is neither drops nor foam is treated as the splash, so a fourth kind of
        // water would need its own branch here.
        ParticleType t = p.emitter == &kDrops ? drops() : p.emitter == &kFoam ? foam(far) : splat(far);
        // With k = 0.5 the near splash goes from speed 100 to 50 and from scale 1.5 to 0.75; k = 1
        // leaves the values as they are. The emitter positions are not scaled, since they are
        // places on the view.
        engine::particles::defineType(std::string(p.emitter->type), scaled(t, k));
        engine::particles::createEmitter(std::string(p.emitter->name), view, p.x, p.y, p.heading, true);
        engine::particles::attach(p.emitter->name, p.emitter->type, p.emitter->rate, kWaterEmissionMs, kWaterDelayMs);
        // Collects just the emitters this place created, so starting or stopping the set touches
        // no others.
        names.emplace_back(p.emitter->name);
    }
    return Emitters(std::move(names));
}

}  // namespace game::kit
