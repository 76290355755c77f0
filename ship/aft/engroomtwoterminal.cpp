// "engroomtwoterminal" (scene 21): the repair chamber's console in engine
// room two. Its one task runs the repair cycle, which turns the damaged space
// suit in a powered chamber into the hazmat suit.

#include <algorithm>
#include <memory>

#include "engine/display.h"
#include "scenekit/terminalscreen.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

// The answer by what lies in the chamber and whether it has power. The suit
// goes in only once the crystal is in, so the last row never comes up in play.
struct RepairRow {
    bool suit, crystal;
    kit::Beep sound;
    TextKey text;
    bool repairs;
};
constexpr RepairRow kRepairCycle[] = {
    {true, true, kit::Beep::granted, TextKey("Repair cycle engaged!"), true},
    {false, true, kit::Beep::deny, TextKey("Nothing to repair!"), false},
    {false, false, kit::Beep::deny, TextKey("Repair chamber offline"), false},
    {true, false, kit::Beep::none, TextKey("Repair chamber offline"), false},
};

kit::Answer repaircycle() {
    const bool suit = isOn(Key::suitinchamber), crystal = isOn(Key::crystalinrepchamber);
    const RepairRow& row = *std::find_if(std::begin(kRepairCycle), std::end(kRepairCycle),
                                         [&](const RepairRow& r) { return r.suit == suit && r.crystal == crystal; });
    kit::Answer a{.sound = row.sound, .text = row.text};
    if (row.repairs) a.writes = {{Key::suitrepaired, 1}};
    return a;
}

class EngRoomTwoTerminal : public LocationScene {
public:
    EngRoomTwoTerminal() : LocationScene(21) {}

private:
    void build(engine::Object view) override {
        kit::TerminalEntry repair{.text = TextKey("Engage Repair Cycle"),
                                  .box = {221, 122, 250, 24},
                                  .page = kit::ResultPage{.atCreation = TextKey("Repair chamber offline"), .task = repaircycle}};
        for (const RepairRow& row : kRepairCycle) repair.otherResults.push_back(row.text);
        terminal_ = kit::TerminalScreen(view, {.entries = {repair}, .back = kit::kWideBack});
    }

    kit::TerminalScreen terminal_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeEngroomtwoterminal() { return std::make_unique<EngRoomTwoTerminal>(); }

}  // namespace game
