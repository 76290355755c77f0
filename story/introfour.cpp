// "introfour": page 6 of the intro. The hunter's ship sways on two engine
// jets before the stars while a laser shot from above strikes it every few
// seconds with an explosion; the page's tap goes on to "introfive".

#include <memory>

#include "engine/audio.h"
#include "engine/particles.h"
#include "engine/time.h"
#include "scenekit/particlefx.h"
#include "shell/scenechange.h"
#include "shell/scenes.h"
#include "story/namedpicture.h"
#include "story/narratorpage.h"
#include "story/sway.h"

namespace game {

namespace {

// Registered as "jetparticle" in pictures; both jets use this one type.
const engine::ParticleType kJetParticle{
    .image = "images/fireball_medium.png", .width = 128, .height = 128, .lifeMs = 1000,
    .speed = 925, .weight = 0,
    .opacity = 0, .opacityVariation = 0, .fadeInSpeed = 5, .fadeOutSpeed = -0.001f, .fadeOutDelayMs = 2000,
    .scale = 0.2f, .scaleVariation = 0.25f, .scaleInSpeed = 1,
    .shape = engine::EmissionShape::Point, .shapeExtent = 150, .removeOffScreen = true};

// The emitter name is the handle by which the jet is created, given its particles and later
// started.
struct Jet {
    const char* emitter;
    float x, y;
};
constexpr Jet kJets[] = {{"JetE1", 163, 161}, {"JetE2", 207, 176}};
constexpr float kJetHeading = 225;

// Used both to place the laser at first and to put it back before each shot.
constexpr float kLaserFromX = 423, kLaserFromY = -74;  // above the top edge
constexpr float kStrikeX = 216, kStrikeY = 104;
// Counted from cycles, the first shot leaves at 1000 ms and strikes at 1500. The next leaves 3000
// ms after that strike, at 4500, so strikes come about 3500 ms apart.
constexpr double kFirstShotMs = 1000, kShotFlightMs = 500, kNextShotMs = 3000, kExplosionMs = 200;

// After the pictures are laid, shoot and strike keep each other going: the end of a flight calls
// strike, and strike sets the timer for the next shoot.
class IntroFour : public IntroScene {
    void pictures(engine::Object view) override {
        useParticles();
        explosionsound_ = loadSound("sounds/explode.mp3");
        namedPicture(view, "images/introstarbg.jpg", {240, 160, 480, 320});
        // The jets' group is made before the ship, so the flames lie beneath it.
        engine::Object jets = engine::newGroup(view);
        // The type must be defined before the loop attaches it by name.
        engine::particles::defineType("jetparticle", kJetParticle);
        for (const Jet& j : kJets) {
            engine::particles::createEmitter(j.emitter, jets, j.x, j.y, kJetHeading, true);
            engine::particles::attach(j.emitter, "jetparticle", 25, 999999, 0);
        }
        ship_ = namedPicture(view, "images/intro4vessel.png", {250, 139, 300, 166});
        // Its particles show over the ship it strikes.
        explosion_ = kit::explosionfx(view, {.x = kStrikeX, .y = kStrikeY, .emitter = "explosionE1", .heading = 90,
                                             .loop = true});
    }

    NarratorSpec page() override {
        return {.firstPage = 6,
                .lastPage = 6,
                .underNarration =
                    [this](engine::Object view) {
                        // The shot moves this object, so it must exist before the first shoot
                        // runs.
                        laser_ = namedPicture(view, "images/introlaser.png", {kLaserFromX, kLaserFromY, 46, 48});
                    },
                .leave = introLeaveTo("introfive")};
    }

    void cycles() override {
        for (const Jet& j : kJets) engine::particles::start(j.emitter);
        sway({.turning = {ship_}, .degrees = 3, .halfMs = 3000, .stashName = "shipsway"});
        // The name is used again in strike, by which time this timer has fired; one shot at most
        // is waiting.
        timerStash().put("lasershot", engine::startTimer(kFirstShotMs, [this] { shoot(); }));
    }

    void shoot() {
        // The last strike left the laser transparent at its target, so both its alpha and its
        // position are reset before the flight.
        laser_.setAlpha(1);
        laser_.setPosition(kLaserFromX, kLaserFromY);
        engine::Tween flight;
        flight.to = {{engine::Prop::X, kStrikeX}, {engine::Prop::Y, kStrikeY}};
        flight.time = kShotFlightMs;
        flight.onComplete = [this] { strike(); };
        transitionStash().put("laserflight", engine::transitionTo(laser_, std::move(flight)));
    }

    void strike() {
        // The wait starts at the impact, so a new shot cannot begin while the laser is still in
        // flight.
        timerStash().put("lasershot", engine::startTimer(kNextShotMs, [this] { shoot(); }));
        laser_.setAlpha(0);
        engine::play(explosionsound_);
        explosion_.start();
        // The explosion's emitter was made with loop on, so it is stopped here after 200 ms, long
        // before the next strike.
        timerStash().put("explosionstop", engine::startTimer(kExplosionMs, [this] { explosion_.stop(); }));
    }

    // The base class's own exit work must still run, so it is called before channel 2 is stopped.
    void onExit() override {
        IntroScene::onExit();
        engine::stopChannel(2);
    }

    engine::Sound explosionsound_;
    engine::Object ship_, laser_;
    kit::Emitters explosion_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeIntrofour() { return std::make_unique<IntroFour>(); }

}  // namespace game
