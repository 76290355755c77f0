// "escapepodterminal" (scene 68): the escape pod's launch terminal. It
// launches only once the satellite blocking the pod bay is down and the
// video call on the bridge has been taken; with the satellite down and the
// call pending it sends the player to the bridge first.
//
// A grant starts the launch once a visit: the entry takes no more taps, and
// the one launch timer gives way to any scene change already under way
// (the back or menu button), so exactly one of them leads on.

#include "scenekit/hotspot.h"
#include "scenekit/popup.h"
#include "scenekit/terminalscreen.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr double kLaunchDelayMs = 2000;
constexpr int kCallOver = 10;

class EscapePodTerminal : public LocationScene {
public:
    EscapePodTerminal() : LocationScene(68) {}

private:
    void build(engine::Object view) override {
        granted_ = false;
        terminal_ = kit::TerminalScreen(view, {
            .entries = {
                {.text = TextKey("Launch escape pod"),
                 .box = {221, 132, 250, 43},
                 .page = kit::ResultPage{.atCreation = TextKey("Pod bay exit blocked"),
                                         .task = [this] { return launchTest(); }},
                 .otherResults = {TextKey("Escape pod prepared to launch."), TextKey("Escape pod launch commencing...")},
                 .takesTaps = [this] { return !granted_; }},
            },
            .back = kit::kWideBack,
            .ownPageOnly = true,
        });
        popup_ = kit::Popup(view, {.message = TextKey("Check the screen in room 14 before launching."),
                                   .name = "podlaunch",
                                   .size = state().language == "es" ? 12.0f : 16.0f,
                                   .hideMs = 5000});
    }

    kit::Answer launchTest() {
        if (!isOn(Key::satellitedestroyed)) return kit::denied();
        if (value(Key::diagscreen) < kCallOver) {
            popup_.show();
            return {.sound = kit::Beep::none, .text = TextKey("Escape pod prepared to launch.")};
        }
        granted_ = true;
        kit::after("podlaunchtimer", kLaunchDelayMs, [] {
            // The back or menu button may already be leaving: that change wins.
            if (sceneChangeUnderWay()) return;
            fadetoscene("scenepodlaunch", "onhangarshuttleStart");
        });
        return kit::granted(TextKey("Escape pod launch commencing..."));
    }

    kit::TerminalScreen terminal_;
    kit::Popup popup_;
    bool granted_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeEscapepodterminal() { return std::make_unique<EscapePodTerminal>(); }

}  // namespace game
