// "escapepod" (scene 59): inside the escape pod, off the airlock. Its console
// leads to the launch terminal, whatever the progress.

#include "scenekit/hotspot.h"
#include "scenekit/lights.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class EscapePod : public LocationScene {
public:
    EscapePod() : LocationScene(59) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/escapepod.jpg", {240, 160, 480, 320});
        engine::Object console = kit::picture(view, "images/escapepodterminalanim.jpg", {305, 103, 112, 60});
        console.setVisible(false);
        kit::hotspot(view, {299, 103, 132, 96}, kit::leadsTo("escapepodterminal"));
        kit::terminalblink(console);
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeEscapepod() { return std::make_unique<EscapePod>(); }

}  // namespace game
