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
                     .second = TextKey("We were two days from the colony when a distress signal came in from an uncharted planet. We changed course to answer it. Something is wrong with the signal. I have ordered the crew to stay alert.")}},
            },
            .back = kit::kNarrowBack,
            // Turning the page, the log holds off taps until the new page is in.
            .relockOnNext = true,
        });
    }

    kit::TerminalScreen terminal_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBridgechairterminal() { return std::make_unique<BridgeChairTerminal>(); }

}  // namespace game
