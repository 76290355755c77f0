// "basecommunications" (scene 112): the hub of the base's communications
// wing, reached up the vent shaft. The empty fuel can lies by the wall; the
// terminal and the two-button door lead on. Through the door's window the
// room shows what has been set on its right button.

#include <memory>

#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/lights.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::FarImage kDoorButton[] = {
    {.file = "images/magnetplaced.jpg",
     .area = {450, 174, 60, 80},
     .shownWhen = {{Key::magnetplaced, 1}, {Key::wrenchplaced, 0}}},
    {.file = "images/wrenchplaced.jpg",
     .area = {450, 174, 60, 80},
     .shownWhen = {{Key::magnetplaced, 1}, {Key::wrenchplaced, 1}}},
};

const kit::Exit kExits[] = {
    {{213, 179, 110, 100}, "basecomterminal"},
    {{365, 161, 155, 164}, "basecomdoor"},
};

class BaseCommunications : public LocationScene {
public:
    BaseCommunications() : LocationScene(112) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/basecommunications.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "fuelcanempty", "images/emptyfuelcanpickup.jpg", {86, 176, 92, 92});
        engine::Object light = kit::picture(view, "images/comterminalanim.jpg", {215, 165, 44, 22});
        light.setVisible(false);
        kit::farview(view, kDoorButton);
        kit::exits(view, kExits);
        kit::terminalblink(light);
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasecommunications() { return std::make_unique<BaseCommunications>(); }

}  // namespace game
