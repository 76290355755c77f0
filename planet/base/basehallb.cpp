// "basehallb" (scene 99): the hall to the rocket silo and the elevator. Once
// the elevator's cables are cut, its door opens on the hanging cable ends.

#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

const kit::Exit kSilo[] = {{{385, 145, 133, 201}, "baserocket"}};

class BaseHallB : public LocationScene {
public:
    BaseHallB() : LocationScene(99) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/basehallb.jpg", {240, 160, 480, 320});
        kit::exits(view, kSilo);
        FlickReel cutCables = kit::reel(view, "images/basehallbanim", 1, 4, {239, 157, 100, 100}, "e.jpg");
        cutCables.object().setVisible(false);
        // The normal door's frames take the taps, whichever door opens.
        FlickReel door = kit::reel(view, "images/basehallbanim", 1, 4, {239, 157, 100, 100});
        door.object().setVisible(false);
        door_ = kit::TwoTapDoor({.animation = isOn(Key::elevatorcablescut) ? cutCables : door,
                                 .target = door.object(),
                                 .to = "baseelevatorview"});
    }

    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasehallb() { return std::make_unique<BaseHallB>(); }

}  // namespace game
