// "scenepodplanet": the escape pod crosses space to the planet as a comet
// with a glowing tail. It takes no input; after eight seconds the planet's
// music takes over, the pod counts as launched and the game goes on at the
// landing site.

#include <functional>
#include <memory>
#include <utility>

#include "engine/audio.h"
#include "engine/app.h"
#include "engine/particles.h"
#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "story/namedpicture.h"

namespace game {

namespace {

// Born orange; from entry on each frame's particles get a colour of their own.
const engine::ParticleType kPodParticle{
    .image = "images/tail.png", .width = 32, .height = 128, .lifeMs = 6000,
    .speed = 150, .facesTravel = true,
    .opacity = 0, .fadeInSpeed = 0.45f, .fadeOutSpeed = -0.7f, .fadeOutDelayMs = 900,
    .scale = 0.5f, .scaleVariation = 0.15f, .scaleInSpeed = 3,
    .removeOffScreen = false, .color = {255, 200, 150}, .colorChange = {-25, -25, -40}};

constexpr double kFlightMs = 8000;
// Comet and tail emitter move by the same offset, the emitter at the comet's leading end.
constexpr float kCometFromX = 592, kCometFromY = 379, kCometToX = -54, kCometToY = -156;
constexpr float kTailFromX = 512, kTailFromY = 306, kTailToX = -134, kTailToY = -229;

engine::Handle moveTo(engine::Object o, float x, float y, std::function<void()> done = {}) {
    engine::Tween t;
    t.to = {{engine::Prop::X, x}, {engine::Prop::Y, y}};
    t.time = kFlightMs;
    t.onComplete = std::move(done);
    return engine::transitionTo(o, std::move(t));
}

void landed() {
    podtoplanet();
    progress(Key::podlaunched, 1);
    fadetoscene("planetpodlanded", "podflightdone");
}

class ScenePodPlanet : public FullScreen {
    void build(engine::Object view) override {
        useParticles();
        hideinventoryui();
        flysound_ = loadSound("sounds/podfly.mp3");

        namedPicture(view, "images/introbg3.jpg", {240, 160, 480, 320});
        // The tail is drawn over the pictures; each particle flies off from where it was born.
        engine::particles::defineType("podparticle", kPodParticle);
        engine::particles::createEmitter("E1", view, 160, 240, 135, true);
        engine::particles::attach("E1", "podparticle", 9, 99999, 0);
        engine::particles::start("E1");
        engine::particles::move("E1", kTailFromX, kTailFromY);

        engine::Object comet = namedPicture(view, "images/comet.png", {kCometFromX, kCometFromY, 64, 256});
        comet.setRotation(135);
        comet.setAdditive(true);

        // The emitter's path, which it follows frame by frame.
        engine::Object head = engine::newGroup(view);
        head.setPosition(kTailFromX, kTailFromY);
        engine::nameObject("podtailhead", head);
        follow_ = engine::onEveryFrame([head] { engine::particles::move("E1", head.x(), head.y()); });

        transitionStash().put("podtail", moveTo(head, kTailToX, kTailToY, landed));
        transitionStash().put("podcomet", moveTo(comet, kCometToX, kCometToY));
        engine::play(flysound_);
    }

    // Red stays full; green and blue are drawn anew every frame, so each
    // frame's particles differ, and each keeps the colour it was born with.
    void onEnter() override {
        tint_ = engine::onEveryFrame([] {
            engine::particles::setStartColor("podparticle", 255, static_cast<float>(engine::randomUnit() * 255),
                                             static_cast<float>(engine::randomUnit() * 255));
        });
    }

    void onExit() override {
        tint_.cancel();
        follow_.cancel();
    }

    engine::Sound flysound_;
    engine::Handle follow_, tint_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeScenepodplanet() { return std::make_unique<ScenePodPlanet>(); }

}  // namespace game
