/*
 * Runs the fade from one scene to the next and keeps the handles of what is pending. fadetoscene()
 * raises the curtain and the guard flag, then a timer calls changeScene(), which either reaches
 * the target or undoes both. The handles sit in two stashes that exist only between
 * beginSceneChangeRun() and endSceneChangeRun().
 */
#include "shell/scenechange.h"

#include <memory>

#include "engine/scene.h"
#include "shell/interface.h"
#include "shell/state.h"

namespace game {

namespace {
struct Stashes {
    Stash timers, transitions;
};
std::unique_ptr<Stashes> gStashes;
}  // namespace

void Stash::put(std::string_view name, engine::Handle h) {
    auto it = entries_.find(name);
    if (it == entries_.end()) entries_.emplace(std::string(name), h);
    else it->second = h;
}

// The entry stays in the map after cancelling, so holds() still reports the name; only cancelAll()
// removes entries.
void Stash::cancel(std::string_view name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) it->second.cancel();
}

// The entries move to a local map first, so a put() made while a handle is being cancelled lands
// in the emptied member and does not disturb the loop.
void Stash::cancelAll() {
    auto old = std::move(entries_);
    entries_.clear();
    for (auto& [name, h] : old) h.cancel();
}

bool Stash::holds(std::string_view name) const { return entries_.find(name) != entries_.end(); }

Stash& timerStash() { return gStashes->timers; }
Stash& transitionStash() { return gStashes->transitions; }
void cancelAllTimers() { timerStash().cancelAll(); }
void cancelAllTransitions() { transitionStash().cancelAll(); }

void changefadescene() {
    transitionStash().put("onTouchMenu", engine::transitionTo(ui().transitionfade, engine::Prop::Alpha, 1, 350));
    setState(Key::transitioninprogress, 1);
}

void resettransition() { setState(Key::transitioninprogress, 0); }

// Only a failed change passes the first line. The fade to opaque is then cancelled before the
// opposite fade starts, so the two do not pull at the same alpha.
void changeScene(const std::string& target) {
    if (engine::gotoScene(target)) return;
    transitionStash().cancel("onTouchMenu");
    transitionStash().put("transitionfade", engine::transitionTo(ui().transitionfade, engine::Prop::Alpha, 0, 400));
    resettransition();
}

bool sceneChangeUnderWay() {
    // The menu button makes its touch area dead until the next scene restores it.
    return value(Key::transitioninprogress) != 0 || !ui().menutouch.hitTestable();
}

// The curtain needs 350 ms and the timer 400, leaving 50 ms of full cover before the change. The
// timer is kept in the transition stash, so cancelAllTransitions() stops it; a stashName of
// "onTouchMenu" would replace the curtain's own handle there.
void fadetoscene(std::string target, std::string_view stashName) {
    changefadescene();
    transitionStash().put(stashName, engine::startTimer(400, [target = std::move(target)] { changeScene(target); }));
}

void beginSceneChangeRun() { gStashes = std::make_unique<Stashes>(); }
void endSceneChangeRun() { gStashes.reset(); }

}  // namespace game
