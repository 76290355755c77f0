// "navcenter" (scene 66): the navigation centre, with the console that leads
// to the navigation terminal and the socket the chromo cube powers. It saves
// the store when it is left, so what was set on the terminal reaches the disk
// on the way out.

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/lights.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

class NavCenter : public LocationScene {
public:
    NavCenter() : LocationScene(66) { saveAtExitInstead(); }

private:
    void build(engine::Object view) override {
        engine::Sound powerup = loadSound("sounds/powerup.mp3");
        kit::picture(view, "images/navcenter.jpg", {240, 160, 480, 320});
        engine::Object cube = kit::picture(view, "images/chromocubeincenter.jpg", {277, 76, 112, 112});
        cube.setVisible(isOn(Key::chromocubeplacedincenter));
        engine::Object console = kit::picture(view, "images/navcenterterminalanim.jpg", {108, 143, 88, 44});
        console.setVisible(false);
        kit::terminalblink(console);

        kit::hotspot(view, {115, 142, 140, 83}, kit::leadsTo("navterminal"));
        // Another item than the cube gets the message and stays selected.
        kit::itemHotspot(view, {282, 103, 134, 96},
                         {.item = "chromocube",
                          .progress = Key::chromocubeplacedincenter,
                          .refusal = [this] { popup_.show(); },
                          .sound = powerup,
                          .effect = [cube]() mutable { cube.setVisible(true); }});
        popup_ = kit::Popup(view, {.message = TextKey("There is an attachment for a device here."), .name = "socket"});
    }

    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeNavcenter() { return std::make_unique<NavCenter>(); }

}  // namespace game
