// "bridgeterminal" (scene 65): the bridge terminal, which switches the
// ship's external lights on and off; the service room's window then looks
// out on a lit or a dark hull.

#include "scenekit/terminalscreen.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

class BridgeTerminal : public LocationScene {
public:
    BridgeTerminal() : LocationScene(65) {}

private:
    void build(engine::Object view) override {
        terminal_ = kit::TerminalScreen(view, {
            .entries = {
                {.text = TextKey("Activate external lights"),
                 .box = {221, 132, 250, 43},
                 // A switch: never refused, each choice flips it.
                 .page = kit::ResultPage{.atCreation = TextKey("External lights activated"),
                                         .task = [] {
                                             const bool on = !isOn(Key::externallightson);
                                             return kit::granted(on ? TextKey("External lights activated")
                                                                    : TextKey("External lights deactivated"),
                                                                 {{Key::externallightson, on ? 1 : 0}});
                                         }},
                 .label = [] {
                     return isOn(Key::externallightson) ? TextKey("Deactivate external lights")
                                                        : TextKey("Activate external lights");
                 },
                 .otherLabels = {TextKey("Deactivate external lights")},
                 .otherResults = {TextKey("External lights deactivated")}},
            },
            .back = kit::kNarrowBack,
            // A quick second tap while the menu fades out does not switch them back.
            .ownPageOnly = true,
        });
    }

    kit::TerminalScreen terminal_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBridgeterminal() { return std::make_unique<BridgeTerminal>(); }

}  // namespace game
