// "basehallsquare" (scene 108): a view of the base's square with nothing to
// do; no door leads here, only a game saved while in it.

#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class BaseHallSquare : public LocationScene {
public:
    BaseHallSquare() : LocationScene(108) {}

private:
    void build(engine::Object view) override { kit::picture(view, "images/basehallsquare.jpg", {240, 160, 480, 320}); }
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasehallsquare() { return std::make_unique<BaseHallSquare>(); }

}  // namespace game
