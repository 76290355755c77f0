#pragma once
// The change from one scene to the next: the curtain, the guard flag and the
// two stashes of pending timers and transitions, which a scene's exit empties.

#include <map>
#include <string>
#include <string_view>

#include "engine/time.h"

namespace game {

// Purpose name -> the handle of a pending timer or running transition. A name
// holds one handle; storing under a name in use replaces it (the engine still
// cancels the replaced one when its scene goes).
class Stash {
public:
    void put(std::string_view name, engine::Handle h);
    void cancel(std::string_view name);
    void cancelAll();
    bool holds(std::string_view name) const;

private:
    std::map<std::string, engine::Handle, std::less<>> entries_;
};

Stash& timerStash();
Stash& transitionStash();
void cancelAllTimers();
void cancelAllTransitions();

// Curtain to opaque over 350 ms and `transitioninprogress` to 1, at once.
void changefadescene();
// The reset timer's expiry: `transitioninprogress` back to 0.
void resettransition();
// Goes to the scene; where it does not exist, the curtain lifts again and
// the scene-change flag drops, so the player is never left in the dark.
void changeScene(const std::string& target);
// Whether the scene is being left: a fade to the next scene, or the menu
// button's fade to the title (which leaves the scene-change flag alone).
bool sceneChangeUnderWay();
// The leave step: the curtain, then after 400 ms the target scene.
void fadetoscene(std::string target, std::string_view stashName);

void beginSceneChangeRun();
void endSceneChangeRun();

}  // namespace game
