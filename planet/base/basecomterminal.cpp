// "basecomterminal" (scene 113): the communications console. It drains the
// sewer once the fuel in it has been burnt away, and keeps the production
// log of the base's robot prototype.

#include <memory>

#include "scenekit/terminalscreen.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr TextKey kDrained = TextKey("Sewer drained.");
constexpr TextKey kLog = TextKey("Production log: the android prototype has passed every trial ahead of schedule. It now asks questions no unit was built to ask. All further production is halted until the commander arrives.");

class BaseComTerminal : public LocationScene {
public:
    BaseComTerminal() : LocationScene(113) {}

private:
    void build(engine::Object view) override {
        terminal_ = kit::TerminalScreen(view, {
            .entries = {
                {.text = TextKey("Drain Sewer System"),
                 .box = {221, 131, 250, 43},
                 .page = kit::ResultPage{.atCreation = TextKey("Sewer malfunction. Drain blocked."),
                                         .task = [] {
                                             // The drain is still choked while the fuel lies in it.
                                             if (!isOn(Key::lighterusedinsewer)) return kit::denied();
                                             return kit::granted(kDrained, {{Key::basesewerdrained, 1}});
                                         },
                                         .size = 14},
                 .otherResults = {kDrained}},
                {.text = TextKey("Check Production Logs"),
                 .box = {221, 173, 250, 43},
                 .page = kit::LogPages{.first = kLog}},
            },
            .back = {225, 226, 188, 43},
            // A page's texts answer only on their own page, so a tap on the
            // fading menu never opens the other page over this one.
            .ownPageOnly = true,
        });
    }

    kit::TerminalScreen terminal_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasecomterminal() { return std::make_unique<BaseComTerminal>(); }

}  // namespace game
