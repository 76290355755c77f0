#pragma once
// The game's three particle effects -- an explosion, welding sparks with their
// glow, a slow smoke plume -- built from one table of particle types, so every
// scene that shows one gets the same particles under the same names. A scene
// picks only the point, the heading, the looping, and when to start and stop;
// building a preset marks the scene as one that uses particles, so its exit
// cleans the facility up and the next scene finds the names free. Made on the
// scene's view, an effect shows above all the scene's pictures, those made
// after it too; made in a group of the scene's own, it shows in that group's
// place, beneath what the scene makes after it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/particles.h"

namespace game::kit {

// A particle type of the effects, by its name ("explosionsmoke", "flare",
// "normalspark", "spark", "smoke", "pipesmoke" ...); null for another name.
const engine::ParticleType* particleType(std::string_view name);

// A type attached to an emitter: particles per second, ms of emission, ms
// after the start before it begins.
struct Attachment {
    std::string_view type;
    float rate;
    double durationMs, delayMs;
};

// Emitters that a scene starts, stops and moves together, by name.
class Emitters {
public:
    Emitters() = default;
    explicit Emitters(std::vector<std::string> names) : names_(std::move(names)) {}
    void start(bool singlePass = false) const;
    void stop() const;
    void move(float x, float y) const;
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_;
};

struct ExplosionSpec {
    float x = 0, y = 0;
    std::string emitter = "explosionE1";
    float heading = 90;
    bool loop = true;
};
// One emitter with smoke, two fireballs, sparks and a flash. The scene plays
// its own "sounds/explode.mp3" as it starts it.
Emitters explosionfx(engine::Object view, ExplosionSpec spec);

enum class SparkForm {
    flareAndSparks,  // "flareE1" with the flare, then "normalsparkE1" with the sparks
    sparksAlone,     // "normalsparkE1" with the sparks only
    oneEmitter,      // "normalsparkE1" carrying both
};
struct SparkSpec {
    float x = 0, y = 0;
    SparkForm form = SparkForm::flareAndSparks;
    bool flareLoops = true;   // "flareE1"
    bool sparksLoop = true;   // "normalsparkE1"
};
// Both emitters heading right; the scene plays its own sound with each burst.
Emitters sparkfx(engine::Object view, SparkSpec spec);

// The welding set of the shuttle repairs: flare, sparks and smoke, looping,
// on "flareE1", "sparkE2" and "smokeE3", or all three on "flareE1".
struct WeldingSpec {
    float x = 240, y = 160;
    bool oneEmitter = false;
};
Emitters weldingset(engine::Object view, WeldingSpec spec);

// A larger, faster plume (the leaking pipe of the hall square).
struct PlumeLook {
    std::string image;
    float w = 0, h = 0;
    float speed = 0, speedVariation = 0;
};
struct SmokeSpec {
    std::string emitter;
    float x = 0, y = 0;
    float heading = 0;  // 0 rises straight up
    bool loop = false;
    std::string type = "pipesmoke";  // the name the plume's type is defined under
    std::optional<PlumeLook> look = std::nullopt;
};
// One plume; a single-pass one emits for 999999 ms, a looping one repeats 9999 ms.
Emitters smokefx(engine::Object view, SmokeSpec spec);

// The single shot of light that rises from below the screen at a target:
// the blaster on the hull top, the flare gun at the bunker.
enum class LaserShot { spacetop, planetbunker };
// Creates "laserE1" at (240, 340) with the member's heading, image, speed and
// shrink. `start(true)` fires it: one particle, then nothing.
Emitters lasershotfx(engine::Object view, LaserShot member);

// The fire that burns for a while where a scene sets it alight (the bunker's
// vines, the sewer fuel, the ventilation shaft): sparks, smoke and flames on
// "fireE1", heading up, not looping; started and stopped by the scene.
struct FireSpec {
    float x = 0, y = 0;
    float scale = 1;  // of the whole fire
};
Emitters firefx(engine::Object view, FireSpec spec);

// The water that runs into a drain: drops, foam and a splash on "dropsE1",
// "foamE1" and "splatE1", looping while they run. The bunker hub shows only a
// small foam and splash of it from afar; the base sewer runs it at half size.
enum class WaterMember { bunkerdrain, bunkerhub, basesewer };
Emitters waterfx(engine::Object view, WaterMember member);
// The waste room's purge cloud: clouds and glitter on "purgeE1", looping
// while it runs; the room moves it to the half it purges.
Emitters purgefx(engine::Object view, float x, float y);

// One stop of a welding set on its way along a seam or round the bolts.
struct WeldStop {
    double atMs;            // from the start of the run
    float x, y;             // where the emitters go
    engine::Object tool;    // shown while the set works here (a weld mark, the drill)
    engine::Object mark;    // shown once it has moved on (a drilled hole); may be empty
};
struct WeldRun {
    Emitters set;
    std::vector<WeldStop> stops;
    double endMs = 0;             // the last stop ends: its tool goes, the set stops
    engine::Sound sound;          // at every stop, on any free channel
    std::string stashName;        // of the run's timer in timerStash
    std::function<void()> done;   // after the set has stopped
};
// Starts the set at the first stop, moves it on at each stop's time and stops
// it at the end. The timer lives in timerStash, so leaving the scene ends it.
void weldalong(WeldRun run);

}  // namespace game::kit
