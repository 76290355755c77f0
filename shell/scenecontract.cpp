/*
 * Carries out the fixed life of a scene around the hooks that each scene fills in. Creation
 * removes other scenes, arms the curtain and calls build(); entry and exit save according to the
 * scene's flags, and exit ends whatever is still pending in the stashes. SceneBase records the
 * sounds and one-shots a scene loads, so that destruction can release them without the scene's
 * help.
 */
#include "shell/scenecontract.h"

#include <utility>

#include "engine/particles.h"
#include "engine/time.h"
#include "inventory/inventory.h"
#include "inventory/selection.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {
// Set by what builds particles while a scene is on show; that scene's exit takes it.
bool particlesOnShow = false;
}  // namespace

void sceneUsesParticles() { particlesOnShow = true; }

// The vector keeps a handle for the release in contractDestroy(), so the caller need not release
// the one it gets.
engine::Sound SceneBase::loadSound(std::string file) {
    sounds_.push_back(engine::loadSound(std::move(file)));
    return sounds_.back();
}

void SceneBase::loadOneShot(std::string_view handleName, std::string file) {
    game::loadOneShot(handleName, std::move(file));
    oneShots_.emplace_back(handleName);
}

// onExit() runs first, while the scene's timers, transitions and sounds have not yet been stopped
// here.
void SceneBase::contractExit() {
    onExit();
    if (!sounds_.empty()) stopsound();
    // Taken before the test below, so the mark is cleared even when particles_ alone would decide
    // it; otherwise it would carry over to the next scene's exit.
    const bool marked = std::exchange(particlesOnShow, false);
    if (particles_ || marked) engine::particles::cleanUp();
    cancelAllTimers();
    cancelAllTransitions();
}

void SceneBase::contractDestroy() {
    onDestroy();
    for (auto& s : sounds_) s.release();
    sounds_.clear();
    // A one-shot that played belongs to its completion; one never played goes now.
    for (auto& name : oneShots_) releaseUnplayedOneShot(name);
    oneShots_.clear();
}

// The timer and the fade both last 400 ms, so the scene-change flag drops as the curtain finishes
// lifting. Both are stashed, so leaving earlier cancels them.
void armSceneStart(const std::string& curtainName) {
    timerStash().put("resettransitiontimer", engine::startTimer(400, [] { resettransition(); }));
    transitionStash().put(curtainName, engine::transitionTo(ui().transitionfade, engine::Prop::Alpha, 0, 400));
}

void showLocationChrome() {
    auto& u = ui();
    u.uibar.setAlpha(1);
    u.uimap.setAlpha(1);
    u.uihint.setAlpha(1);
    // sceneChangeUnderWay() reads this same state, so restoring it also ends a change begun by the
    // menu button.
    u.menutouch.setHitTestable(true);
    u.backtouch.setHitTestable(true);
    selectnone();
}

void LocationScene::create(engine::Object view) {
    engine::removeOtherScenes();
    showLocationChrome();
    progress(Key::scene, sceneId_);
    armSceneStart();
    build(view);
    // Comes after build(), so it runs once the scene's own objects have been made.
    checkpickupvisible();
}

// By default the save happens here. With saveAtExit_ it moves to exit(); with noSave_ alone there
// is none at either end.
void LocationScene::enter() {
    if (!saveAtExit_ && !noSave_) box().save();
    onEnter();
}

void LocationScene::exit() {
    if (saveAtExit_) box().save();
    contractExit();
}

void LocationScene::destroy() { contractDestroy(); }

void FullScreen::create(engine::Object view) {
    engine::removeOtherScenes();
    selectnone();
    armSceneStart(curtainName_);
    build(view);
}

void FullScreen::enter() {
    if (saveAtEntry_) box().save();
    onEnter();
}

void FullScreen::exit() { contractExit(); }
void FullScreen::destroy() { contractDestroy(); }

}  // namespace game
