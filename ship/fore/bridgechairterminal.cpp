// "bridgechairterminal" (scene 67): the terminal in the captain's chair,
// which keeps the captain's log, two pages long.

#include "scenekit/terminalscreen.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class BridgeChairTerminal : public LocationScene {
public:
    BridgeChairTerminal() : LocationScene(67) {}

private:
    void build(engine::Object view) override {
        terminal_ = kit::TerminalScreen(view, {
            .entries = {
                {.text = TextKey("Captain's Log"),
                 .box = {221, 132, 250, 43},
                 .page = kit::LogPages{
                     .first = TextKey("Captain's log. We carry robot parts from the factory worlds to the outer colonies. The hold is full and the crew is tired, but the run pays well and we are on schedule."),
                     .second = TextKey("Two days from the colony, a distress signal came from an uncharted planet, and we changed course to answer it. Something about the signal is wrong. The crew is on alert.")}},
            },
            .back = kit::kNarrowBack,
            // Turning the page, the log holds off taps until the new page is in.
            .relockOnNext = true,
            .ownPageOnly = true,
        });
    }

    kit::TerminalScreen terminal_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBridgechairterminal() { return std::make_unique<BridgeChairTerminal>(); }

}  // namespace game
