// "basearmorychestopen" (scene 117): the armory chest once its tiles are
// set, with the grappling hook inside.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class BaseArmoryChestOpen : public LocationScene {
public:
    BaseArmoryChestOpen() : LocationScene(117) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/basearmorychestopen.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "grapplinghook", "images/grapplinghookpickup.jpg", {239, 147, 150, 150});
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasearmorychestopen() { return std::make_unique<BaseArmoryChestOpen>(); }

}  // namespace game
