// "bridgeconsole" (scene 64): the bridge's side console. Its screen is dead;
// the star chart lies beside it.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class BridgeConsole : public LocationScene {
public:
    BridgeConsole() : LocationScene(64) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/bridgeconsole.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "starchart", "images/starchartpickup.jpg", {367, 101, 74, 82});
        kit::hotspot(view, {189, 142, 218, 151}, [this] { popup_.show(); });
        popup_ = kit::Popup(view, {.message = TextKey("The terminal is offline."), .name = "offline"});
    }

    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBridgeconsole() { return std::make_unique<BridgeConsole>(); }

}  // namespace game
