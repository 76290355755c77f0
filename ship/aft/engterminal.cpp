// "engterminal" (scene 11): the engineering console. It brings the power
// core online once the puzzle's slots are set, and shows the core's
// configuration, whose first viewing records the clue on the data pad.

#include <memory>

#include "engine/display.h"
#include "scenekit/datapadrecord.h"
#include "scenekit/terminalscreen.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

class EngTerminal : public LocationScene {
public:
    EngTerminal() : LocationScene(11) {}

private:
    void build(engine::Object view) override {
        engine::Sound recordSound = loadSound(kit::kDatapadSound);
        terminal_ = kit::TerminalScreen(view, {
            .entries = {
                {.text = TextKey("Activate power core"),
                 .box = {221, 122, 250, 24},
                 .page = kit::ResultPage{.atCreation = TextKey("Incorrect power configuration!"),
                                         .task = [] {
                                             if (!isOn(Key::powercoreready)) return kit::denied();
                                             return kit::granted(TextKey("Power Core has been activated"),
                                                                 {{Key::powercoreonline, 1}});
                                         }},
                 .otherResults = {TextKey("Power Core has been activated")}},
                {.text = TextKey("View core configuration"),
                 .box = {221, 164, 250, 24},
                 .page = kit::PicturePage{.file = "images/coreconfig.jpg", .area = {236, 125, 242, 130}},
                 .onOpen = [this] { record_.record(Key::engdatapad); }},
            },
            .back = kit::kWideBack,
            .relock = true,
        });
        // Above everything of the terminal.
        record_ = kit::DatapadRecord(view, recordSound);
    }

    kit::TerminalScreen terminal_;
    kit::DatapadRecord record_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeEngterminal() { return std::make_unique<EngTerminal>(); }

}  // namespace game
