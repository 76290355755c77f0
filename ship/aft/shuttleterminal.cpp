// "shuttleterminal": the screen of the shuttle's repaired controls. It
// unlocks the storage cabinets of the shuttle interior and keeps the hunter's
// own log, two pages long.

#include "engine/display.h"
#include "scenekit/terminalscreen.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class ShuttleTerminal : public LocationScene {
public:
    ShuttleTerminal() : LocationScene(5) {}

private:
    void build(engine::Object view) override {
        terminal_ = kit::TerminalScreen(view, {
            .entries = {
                {.text = TextKey("Unlock storage compartments"),
                 .box = {296, 132, 400, 43},
                 // Never refused; choosing it again grants again.
                 .page = kit::ResultPage{.atCreation = TextKey("Storage compartments unlocked!"),
                                         .task = [] {
                                             return kit::granted(TextKey("Storage compartments unlocked!"),
                                                                 {{Key::shuttlecabinetsunlocked, 1}});
                                         }}},
                {.text = TextKey("Check Logs"),
                 .box = {221, 174, 250, 43},
                 .page = kit::LogPages{
                     .first = TextKey("Personal log. The robotics company pays more for this target than for any bounty I've taken. Weeks on its signal have drained my fuel, and the trail ends here, at a dead command ship."),
                     .second = TextKey("Its turrets opened fire the moment I came in range. Someone was expecting me. The shuttle barely made it into the hangar, and most of my equipment is wrecked. Time to find my target.")}},
            },
            .back = kit::kNarrowBack,
            .relock = true,
        });
    }

    kit::TerminalScreen terminal_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeShuttleterminal() { return std::make_unique<ShuttleTerminal>(); }

}  // namespace game
