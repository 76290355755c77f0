// "scenemagnusendtwo": the throw. The hunter swings and lets go, the grenade
// spins off to the left, and four and a half seconds in the chain goes on to
// "scenecontrolend" while it is still flying. Nothing here takes a touch.

#include <array>
#include <cstddef>
#include <memory>

#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "scenekit/timeline.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

struct Picture {
    const char* file;
    kit::Area area;
    float alpha;  // at creation
    const char* name;  // for the test driver
};
enum : std::size_t { kSwing = 1, kThrow = 2, kGrenade = 3 };
constexpr std::array<Picture, 4> kPictures{{
    {"images/endmagnusthrow.jpg", {240, 160, 480, 320}, 1, "endmagnusthrow"},
    {"images/magnussling.jpg", {348, 166, 234, 274}, 0, "magnussling"},
    {"images/magnusthrow.jpg", {348, 166, 234, 274}, 0, "magnusthrow"},  // exactly over the swing
    {"images/endgrenade.png", {236, 70, 16, 22}, 0, "endgrenade"},
}};

// From the scene's creation.
constexpr double kSwingAtMs = 600, kLetGoAtMs = 1200, kGrenadeAtMs = 1500, kLeaveAtMs = 4500;

constexpr double kGrenadeFlightMs = 5000;

class SceneMagnusEndTwo : public FullScreen {
    void build(engine::Object view) override {
        hideinventoryui();
        for (std::size_t i = 0; i < kPictures.size(); ++i) {
            const Picture& p = kPictures[i];
            pictures_[i] = kit::picture(view, p.file, p.area);
            pictures_[i].setAlpha(p.alpha);
            engine::nameObject(p.name, pictures_[i]);
        }
        kit::timeline("magnusthrow", {
            {kSwingAtMs, [this] { fadeIn(kSwing, 400); }},
            {kLetGoAtMs, [this] { fadeIn(kThrow, 400); }},
            {kGrenadeAtMs, [this] { throwGrenade(); }},
            {kLeaveAtMs, [] { fadetoscene("scenecontrolend", "onhangarshuttleStart"); }},
        });
    }

    void throwGrenade() {
        fadeIn(kGrenade, 200);
        engine::Tween flight;
        flight.to = {{engine::Prop::Rotation, 360}, {engine::Prop::X, 0}};
        flight.time = kGrenadeFlightMs;
        transitionStash().put("grenadeflight", engine::transitionTo(pictures_[kGrenade], std::move(flight)));
    }

    void fadeIn(std::size_t picture, double ms) {
        transitionStash().put(kPictures[picture].name,
                              engine::transitionTo(pictures_[picture], engine::Prop::Alpha, 1, ms));
    }

    std::array<engine::Object, kPictures.size()> pictures_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeScenemagnusendtwo() { return std::make_unique<SceneMagnusEndTwo>(); }

}  // namespace game
