// "baseelevatorladder" (scene 120): the ladder down the empty elevator shaft
// to the base's control room. The climb sounds on into the room.

#include <memory>

#include "scenekit/hotspot.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"

namespace game {

namespace {

constexpr const char* kClimbSound = "baseladsound";

class BaseElevatorLadder : public LocationScene {
public:
    BaseElevatorLadder() : LocationScene(120) {}

private:
    void build(engine::Object view) override {
        // Released when it has played, or with the scene when it never did.
        loadOneShot(kClimbSound, "sounds/ladderuse.mp3");
        kit::picture(view, "images/baseelevatorvent.jpg", {240, 160, 480, 320});
        kit::hotspot(view, {230, 107, 216, 141}, [] {
            playOneShot(kClimbSound, 3);
            fadetoscene("basecontrol", "onhangarshuttleStart");
        });
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeBaseelevatorladder() { return std::make_unique<BaseElevatorLadder>(); }

}  // namespace game
