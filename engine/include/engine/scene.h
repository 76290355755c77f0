#pragma once
// The scene manager. A scene is a class registered under a name; every visit
// makes a fresh instance, which the manager destroys when the scene is left.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"

namespace engine {

class Scene {
public:
    virtual ~Scene() = default;
    // Builds into `view`, an empty group that the manager removes with the scene.
    virtual void create(Object view) = 0;
    virtual void enter() {}
    virtual void exit() {}
    virtual void destroy() {}
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

void registerScene(std::string name, SceneFactory factory);
bool isSceneRegistered(std::string_view name);
// Every registered name, in name order.
std::vector<std::string> registeredScenes();

// Goes to the scene at once: exit of the current scene, creation of the new
// one on a new view, its entry, then the old one is destroyed. An unknown
// name logs one line and changes nothing.
bool gotoScene(std::string_view name);
// Destroys every scene that still holds a view, other than the one being created.
void removeOtherScenes();
// An overlay is created and entered over the current scene, which stays.
bool showOverlay(std::string_view name);
void hideOverlay();

std::string currentScene();  // "" before the first
std::string currentOverlay();  // "" when none

}  // namespace engine
