// "navchart" (scene 54): the navigation room's star chart, lit, close up.
// It only tells what it is.

#include "scenekit/hotspot.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

class NavChart : public LocationScene {
public:
    NavChart() : LocationScene(54) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/navchart.jpg", {240, 160, 480, 320});
        engine::Object matrix = kit::picture(view, "images/starmatrixactivated.jpg", {243, 127, 242, 158});
        matrix.setVisible(isOn(Key::starmatrixactivated));
        kit::hotspot(view, {242, 127, 238, 184}, [this] { popup_.show(); });
        popup_ = kit::Popup(view, {.message = TextKey("It's an interactive star chart."), .name = "chart"});
    }

    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeNavchart() { return std::make_unique<NavChart>(); }

}  // namespace game
