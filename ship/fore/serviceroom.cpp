// "serviceroom" (scene 34): the service room under hall D's hatch, with the
// knob panel, the three levers and the window where the plasma cutter lies.

#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kCloseUps[] = {
    {{393, 116, 91, 76}, "serviceknobs"},
    {{283, 116, 91, 76}, "servicelevers"},
    {{100, 106, 163, 96}, "servicewindow"},
};

const kit::FarImage kFar[] = {
    {.file = "images/plasmacutterafar.jpg", .area = {135, 132, 80, 52}, .shownWhen = {{Key::plasmacutterremove, 0}}},
};

class ServiceRoom : public LocationScene {
public:
    ServiceRoom() : LocationScene(34) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/serviceroom.jpg", {240, 160, 480, 320});
        kit::farview(view, kFar);
        kit::exits(view, kCloseUps);
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeServiceroom() { return std::make_unique<ServiceRoom>(); }

}  // namespace game
