// "scenepodlaunch": the escape pod rises out of its bay on a plume of fire,
// with the launch sound and an orange glow over the bay, and hands over to the
// flight 6.5 s later. It takes no input. Leaving the ship also closes the
// ship's part of the inventory: the five items that serve only there go, and
// the service room's scope clue and knob setting count as done.

#include <memory>
#include <string_view>

#include "engine/audio.h"
#include "engine/particles.h"
#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "inventory/takeitem.h"
#include "scenekit/timeline.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"
#include "story/namedpicture.h"

namespace game {

// The scope's use-up, the last of the five.
void scopeusedcheck() { useupitem("scope"); }

namespace {

// Taken back in this order, each only if held; the slots they held become empty.
constexpr std::string_view kShipOnlyItems[] = {"visor", "hazmat", "spacesuit", "starchart"};
// What counts as found or done once the ship is left.
constexpr Key kDoneWithTheShip[] = {Key::servicescopedatapad, Key::visorremove, Key::scoperemove, Key::starchartremove,
                                    Key::serviceknobsconfigured};

void closeshipinventory() {
    for (std::string_view id : kShipOnlyItems) useupitem(id);
    scopeusedcheck();
    for (Key k : kDoneWithTheShip) progress(k, 1);
}

const engine::ParticleType kJetParticle{
    .image = "images/fireball_medium.png", .width = 128, .height = 128, .lifeMs = 12000,
    .speed = 500, .weight = 0,
    .opacity = 0, .opacityVariation = 0, .fadeInSpeed = 5, .fadeOutSpeed = -1.5f, .fadeOutDelayMs = 200,
    .scale = 0.15f, .scaleVariation = 0.25f, .scaleInSpeed = 1,
    .shape = engine::EmissionShape::Point, .shapeExtent = 150, .removeOffScreen = false};

constexpr kit::Area kScreen{240, 160, 480, 320};
constexpr double kRiseMs = 6000;
constexpr float kPodTopY = -555, kJetsTopY = -520;
constexpr double kGlowInMs = 2000, kGlowOutMs = 1000;
// From the scene's creation.
constexpr double kLiftOffAtMs = 500, kLaunchSoundAtMs = 1200, kGlowInAtMs = 2700, kGlowOutAtMs = 5200;

class ScenePodLaunch : public FullScreen {
    void build(engine::Object view) override {
        hideinventoryui();
        useParticles();
        launchsound_ = loadSound("sounds/launch.mp3");

        namedPicture(view, "images/introstarbg.jpg", kScreen);
        // The plume lives in the jet group, so it rises with it under the pod.
        jets_ = engine::newGroup(view);
        jets_.setPosition(244, 289);
        engine::nameObject("podjets", jets_);
        pod_ = namedPicture(view, "images/podlaunched.png", {242, 260, 64, 104});
        // The pod and its jets show only through the bay opening; the glow lights the bay alone.
        engine::Object bay = namedPicture(view, "images/podlaunch.jpg", kScreen);
        bay.setMask("images/podlaunchmask.jpg", kScreen.w, kScreen.h, kScreen.x, kScreen.y);
        glow_ = namedPicture(view, "images/podlaunchorange.jpg", kScreen);
        glow_.setAlpha(0);
        glow_.setMask("images/podlaunchmask.jpg", kScreen.w, kScreen.h, kScreen.x, kScreen.y);

        engine::particles::defineType("jetparticle", kJetParticle);
        engine::particles::createEmitter("JetE1", jets_, 0, 0, 180, true);
        engine::particles::attach("JetE1", "jetparticle", 15, 999999, 0);
        engine::particles::start("JetE1");

        kit::timeline("podlaunchtimer", {
            {kLiftOffAtMs, [this] { liftoff(); }},
            {kLaunchSoundAtMs, [this] { engine::play(launchsound_); }},
            {kGlowInAtMs, [this] { glowTo(1, kGlowInMs); }},
            {kGlowOutAtMs, [this] { glowTo(0, kGlowOutMs); }},
        });
        closeshipinventory();
    }

    void liftoff() {
        transitionStash().put("podrise", engine::transitionTo(pod_, engine::Prop::Y, kPodTopY, kRiseMs,
                                                              engine::Ease::InQuad));
        // The jets' rise, not the pod's, leads on; both end together.
        transitionStash().put("jetrise", engine::transitionTo(jets_, engine::Prop::Y, kJetsTopY, kRiseMs,
                                                              engine::Ease::InQuad,
                                                              [] { fadetoscene("scenepodplanet", "podlaunchdone"); }));
    }

    void glowTo(float alpha, double ms) {
        transitionStash().put("podglow", engine::transitionTo(glow_, engine::Prop::Alpha, alpha, ms));
    }

    engine::Sound launchsound_;
    engine::Object jets_, pod_, glow_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeScenepodlaunch() { return std::make_unique<ScenePodLaunch>(); }

}  // namespace game
