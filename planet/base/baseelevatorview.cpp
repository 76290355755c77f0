// "baseelevatorview" (scene 109): the elevator shaft off hall B. The cabin
// waits in it until its cables are cut; then the shaft stands empty and its
// ladder leads down towards the control room.

#include <memory>

#include "scenekit/hotspot.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

class BaseElevatorView : public LocationScene {
public:
    BaseElevatorView() : LocationScene(109) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/baseelevatorview.jpg", {240, 160, 480, 320});
        kit::hotspot(view, {240, 151, 177, 177}, [] {
            fadetoscene(isOn(Key::elevatorcablescut) ? "baseelevatorladder" : "baseelevatorinside",
                        "onhangarshuttleStart");
        });
        kit::picture(view, "images/baseelevatorviewgone.jpg", {242, 134, 266, 268})
            .setVisible(isOn(Key::elevatorcablescut));
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeBaseelevatorview() { return std::make_unique<BaseElevatorView>(); }

}  // namespace game
