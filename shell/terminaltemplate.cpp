// "terminaltemplate": the shuttle terminal in its earliest form, kept for
// reference. Nothing leads here; it is reached only by going to it by name.
// It writes the shuttle terminal's id, but its entry does not save, it plays
// no sound, and its unlock only shows the confirmation: no cabinet opens.

#include "scenekit/terminalscreen.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class TerminalTemplate : public LocationScene {
public:
    TerminalTemplate() : LocationScene(5) {}

private:
    void build(engine::Object view) override {
        noSaveAtEntry();
        terminal_ = kit::TerminalScreen(view, {
            .entries = {
                {.text = TextKey("Unlock storage compartments"),
                 .box = {296, 132, 400, 43},
                 .page = kit::ResultPage{.atCreation = TextKey("Storage compartments unlocked!")}},
                {.text = TextKey("Check Logs"), .box = {221, 174, 250, 43}},  // shown, takes no touches
            },
            .silent = true,
        });
    }

    kit::TerminalScreen terminal_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeTerminaltemplate() { return std::make_unique<TerminalTemplate>(); }

}  // namespace game
