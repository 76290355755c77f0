// "bridgechair" (scene 63): the captain's chair, where the chromo cube lies
// and the chair terminal with the captain's log is reached.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class BridgeChair : public LocationScene {
public:
    BridgeChair() : LocationScene(63) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/bridgechair.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "chromocube", "images/chromocubepickup.jpg", {219, 193, 104, 92});
        kit::hotspot(view, {175, 96, 113, 84}, kit::leadsTo("bridgechairterminal"));
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeBridgechair() { return std::make_unique<BridgeChair>(); }

}  // namespace game
