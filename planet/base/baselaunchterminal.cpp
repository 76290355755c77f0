// "baselaunchterminal" (scene 106): the launch room's console. Its one task
// enables the transport lift's maintenance, which unlocks the security
// compartment in the elevator cabin; it never refuses.

#include <memory>

#include "scenekit/terminalscreen.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

constexpr TextKey kUnlocked = TextKey("Maintenance compartments unlocked.");

class BaseLaunchTerminal : public LocationScene {
public:
    BaseLaunchTerminal() : LocationScene(106) {}

private:
    void build(engine::Object view) override {
        terminal_ = kit::TerminalScreen(view, {
            .entries = {
                {.text = TextKey("Enable Transport Lift Maintenance"),
                 .box = {221, 132, 250, 43},
                 .page = kit::ResultPage{.atCreation = kUnlocked,
                                         .task = [] {
                                             return kit::granted(kUnlocked, {{Key::baseliftmaintenance, 1}});
                                         }}},
            },
            .back = kit::kWideBack,
        });
    }

    kit::TerminalScreen terminal_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBaselaunchterminal() { return std::make_unique<BaseLaunchTerminal>(); }

}  // namespace game
