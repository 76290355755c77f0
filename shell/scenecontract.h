#pragma once
// The life every scene of the game follows, written once. A scene module
// derives from one of these and holds only what is its own: its pictures,
// hotspots, sounds and timers.
//
//   location scene: removes the other scenes, arms the reset of the
//     scene-change flag, shows the bar and the chrome, clears the selection,
//     writes its id, lifts the curtain, builds itself, shows the held icons;
//     saves at entry; at exit stops its sounds, cleans up its particles and
//     cancels everything in the stashes; releases its sounds when destroyed.
//   full screen: the same without id, chrome or icons.
//   overlay: shown over a location scene; removes nothing and cancels nothing.

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/scene.h"

namespace game {

// What a scene loads and owns: its own sounds, released when it goes.
class SceneBase : public engine::Scene {
protected:
    // A sound of this scene's own, loaded whole now and released at destruction.
    engine::Sound loadSound(std::string file);
    // Marks that the scene builds particle effects, cleaned up at its exit.
    void useParticles() { particles_ = true; }
    // The scene's own one-shot (a name of the shell's one-shot handles).
    void loadOneShot(std::string_view handleName, std::string file);

    // Shared exit and destruction steps.
    void contractExit();
    void contractDestroy();

    // What the scene adds to its entry and exit, and to its destruction.
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void onDestroy() {}

private:
    std::vector<engine::Sound> sounds_;
    std::vector<std::string> oneShots_;
    bool particles_ = false;
};

class LocationScene : public SceneBase {
public:
    explicit LocationScene(int sceneId) : sceneId_(sceneId) {}
    int sceneId() const { return sceneId_; }

protected:
    virtual void build(engine::Object view) = 0;
    // The navigation centre saves when it is left instead of when it is entered.
    void saveAtExitInstead() { saveAtExit_ = true; }
    // The early form of the shuttle terminal does not save at all.
    void noSaveAtEntry() { noSave_ = true; }

private:
    void create(engine::Object view) final;
    void enter() final;
    void exit() final;
    void destroy() final;
    int sceneId_;
    bool saveAtExit_ = false;
    bool noSave_ = false;
};

class FullScreen : public SceneBase {
protected:
    virtual void build(engine::Object view) = 0;
    // Full screens that save the store when they are entered (the title, the hints, the maps).
    void saveAtEntry() { saveAtEntry_ = true; }
    // The title stores its curtain fade under a name of its own.
    void curtainName(std::string name) { curtainName_ = std::move(name); }

private:
    void create(engine::Object view) final;
    void enter() final;
    void exit() final;
    void destroy() final;
    bool saveAtEntry_ = false;
    std::string curtainName_ = "transitionfade";
};

// Marks that the scene on show builds particle effects (the kit's presets
// call it), so that its exit cleans the facility up and the next scene finds
// the emitters' names free.
void sceneUsesParticles();

// The reset timer and the curtain fade-out that start every scene's life.
void armSceneStart(const std::string& curtainName = "transitionfade");
// A location scene's chrome: the bar, the map and hint buttons and both touch
// areas, then `selectnone` (which outside English hides the hint button again).
void showLocationChrome();

}  // namespace game
