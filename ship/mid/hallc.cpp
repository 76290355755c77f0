// "hallc" (scene 22): the corridor hub behind hall B. The left passage leads
// to the hall square, the right one to the crew quarters, and the door ahead
// to hall D. Sparkles glide over both passages.

#include <memory>

#include "scenekit/hallsparkles.h"
#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kPassages[] = {
    {{83, 156, 132, 181}, "hallsquare"},
    {{399, 156, 132, 181}, "crewquarters"},
};

class HallC : public LocationScene {
public:
    HallC() : LocationScene(22) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/hallc.jpg", {240, 160, 480, 320});
        kit::exits(view, kPassages);

        // The hidden door frames are the door's hotspot; every visit finds it shut.
        FlickReel door = kit::reel(view, "images/hallcdoor", 1, 5, {240, 167, 120, 144});
        door.object().setVisible(false);
        door_ = kit::TwoTapDoor({.animation = door, .channel = 4, .to = "halld", .stashName = "onTouchhallcdoor"});

        kit::hallsparkles(view);
    }

    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeHallc() { return std::make_unique<HallC>(); }

}  // namespace game
