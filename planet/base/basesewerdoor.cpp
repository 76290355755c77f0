// "basesewerdoor" (scene 96): the hatch down to the sewer. Once the fire has
// burnt the plants away it leads to the cleared sewer instead.

#include "scenekit/hotspot.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

class BaseSewerDoor : public LocationScene {
public:
    BaseSewerDoor() : LocationScene(96) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/basesewerdoor.jpg", {240, 160, 480, 320});
        FlickReel hatch = kit::reel(view, "images/sewerdooranim", 1, 5, {190, 155, 330, 220});
        hatch.object().setVisible(false);
        // The last frame is never shown: the hatch stops on the fourth.
        hatch_ = kit::TwoTapDoor({.animation = hatch, .sound = loadSound("sounds/hatchopen.mp3"), .frames = 4,
                                  .throughOpen = [] {
                                      fadetoscene(isOn(Key::lighterusedinsewer) ? "basesewerlit" : "basesewer",
                                                  "onhangarshuttleStart");
                                  }});
    }

    kit::TwoTapDoor hatch_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasesewerdoor() { return std::make_unique<BaseSewerDoor>(); }

}  // namespace game
