// "hangar" (scene 1): the first room of the game and the hub of the hangar and
// the shuttle: the door to hall A, the crate, the shuttle and its outer
// compartment, under a flickering wall lamp. It has no parent room, so the back
// button only sounds here.

#include "scenekit/hotspot.h"
#include "scenekit/lights.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kCloseUps[] = {
    {{67, 181, 111, 80}, "hangarcrate"},
    {{271, 145, 96, 92}, "shuttleinside"},
    {{384, 167, 71, 56}, "shuttlecompartment"},
};

class Hangar : public LocationScene {
public:
    Hangar() : LocationScene(1) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/hangarbg.jpg", {240, 160, 480, 320});

        // The door's frames take taps inside the mask even before it has ever shown.
        FlickReel door = kit::reel(view, "images/hangardoor", 0, 4, {172, 136, 82, 80});
        door.object().setAlpha(0);
        door.object().setMask("images/hangardoor4mask.png", 82, 80, 172, 136);
        door_ = kit::TwoTapDoor(
            {.animation = door, .speed = 10, .channel = 5, .to = "halla", .openFlagInState = Key::hangardooropen});

        engine::Object lamp = kit::picture(view, "images/titlebglight.jpg", {152, 108, 304, 216});
        lamp.setAlpha(0);
        lamp.setMask("images/titlebglightmask.jpg", 304, 216, 152, 108);

        kit::exits(view, kCloseUps);

        // Lit from 600 ms on; the cycles alternate between two sets of timer names.
        kit::lightflicker({lamp}, {{"titlelightstartonea", "titlelightstartoneb", "titlelightstartonec",
                                    "titlelightstartoned", "titlelightstartonee"},
                                   {"titleintrodonea", "titleintrodoneb", "titleintrodonec", "titleintrodoned",
                                    "titleintrodonee"}});
    }

    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeHangar() { return std::make_unique<Hangar>(); }

}  // namespace game
