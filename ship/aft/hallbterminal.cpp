// "hallbterminal" (scene 20): the corridor terminal of hall B. Once the power
// core is online it switches the corridor to hall C on and off, any number of
// times; hall B's door opens only while the corridor is active.

#include "scenekit/terminalscreen.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

// No relock: two quick taps switch the corridor twice, and the page answers the last one.
kit::Answer toggleCorridor() {
    if (!isOn(Key::powercoreonline)) return kit::denied();
    if (isOn(Key::sectortwoactivated))
        return kit::granted(TextKey("Corridor has been deactivated."), {{Key::sectortwoactivated, 0}});
    return kit::granted(TextKey("Corridor has been activated."), {{Key::sectortwoactivated, 1}});
}

class HallBTerminal : public LocationScene {
public:
    HallBTerminal() : LocationScene(20) {}

private:
    void build(engine::Object view) override {
        terminal_ = kit::TerminalScreen(
            view, {.entries = {{.text = TextKey("Activate corridor"),
                                .box = {221, 132, 250, 43},
                                .page = kit::ResultPage{.atCreation = TextKey("Insufficient power. Unable to activate"),
                                                        .task = toggleCorridor},
                                .label = [] {
                                    return isOn(Key::sectortwoactivated) ? TextKey("Deactivate corridor")
                                                                         : TextKey("Activate corridor");
                                },
                                .otherLabels = {TextKey("Deactivate corridor")},
                                .otherResults = {TextKey("Corridor has been activated."),
                                                 TextKey("Corridor has been deactivated.")}}},
                   .back = kit::kWideBack});
    }

    kit::TerminalScreen terminal_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeHallbterminal() { return std::make_unique<HallBTerminal>(); }

}  // namespace game
