/*
 * Answers taps on the four chrome buttons. Each handler ignores all but the beginning of a touch,
 * claims the tap without acting while a transition runs, and otherwise plays a sound and starts a
 * fade that the current scene does not own. The flags in the shell state decide where the tap
 * leads.
 */
#include "shell/chrome.h"

#include <string>

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "shell/backtable.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {
// Each button acts on the touch's beginning only, and claims it even when
// its guard refuses, so nothing beneath the button gets it.
bool began(const engine::TouchEvent& e) { return e.phase == engine::TouchPhase::Began; }

// The chrome's own leaves are no scene's: they must outlive the scene they leave.
void leave(std::string target, std::string_view stashName) {
    // The lambda refers to this function's parameters, so runUnowned has to call it before
    // returning.
    engine::runUnowned([&] { fadetoscene(std::move(target), stashName); });
}
}  // namespace

bool backbuttontouch(const engine::TouchEvent& e) {
    if (!began(e)) return false;
    // Back also refuses while diagactive is set, which the other three buttons do not check.
    if (value(Key::transitioninprogress) != 0 || value(Key::diagactive) != 0) return true;
    engine::stopChannel(2);
    engine::PlayOptions o;
    o.channel = 2;
    engine::play(sounds().backsound, o);
    // Scenes without a parent, such as the hangar (1), still play the sound but stay where they
    // are.
    if (auto target = backTarget(static_cast<int>(value(Key::scene)))) leave(std::string(*target), "onTouchBack");
    return true;
}

bool hintbuttontouch(const engine::TouchEvent& e) {
    if (!began(e)) return false;
    if (value(Key::transitioninprogress) != 0) return true;
    engine::play(sounds().touchsound);
    leave("hints", "onhangarshuttleStart");
    return true;
}

bool mapbuttontouch(const engine::TouchEvent& e) {
    if (!began(e)) return false;
    if (value(Key::transitioninprogress) != 0) return true;
    engine::play(sounds().touchsound);
    leave(value(Key::podlaunched) == 0 ? "map" : "mapplanet", "onhangarshuttleStart");
    return true;
}

bool menubuttontouch(const engine::TouchEvent& e) {
    if (!began(e)) return false;
    if (value(Key::transitioninprogress) != 0) return true;
    engine::play(sounds().touchsound);
    if (value(Key::podlaunched) == 0) gametotitle();
    else if (value(Key::podlaunched) == 1) planettotitle();
    engine::runUnowned([] {
        transitionStash().put("onTouchMenu",
                              engine::transitionTo(ui().transitionfade, engine::Prop::Alpha, 1, 400, engine::Ease::Linear,
                                                   [] { switchtomenu(); }));
    });
    // Keeps a second tap during the 400 ms fade from starting another one; nothing in this
    // function turns the button back on.
    ui().menutouch.setHitTestable(false);
    return true;
}

void switchtomenu() { changeScene("title"); }

void attachChromeHandlers() {
    ui().menutouch.setTouchListener(menubuttontouch);
    ui().uimap.setTouchListener(mapbuttontouch);
    ui().uihint.setTouchListener(hintbuttontouch);
    ui().backtouch.setTouchListener(backbuttontouch);
}

}  // namespace game
