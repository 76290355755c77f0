// "template": the location-scene life in its barest form, with one picture.
// Nothing leads here; it is reached only by going to it by name.

#include "shell/scenes.h"

#include "engine/scene.h"
#include "inventory/inventory.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"

namespace game {

namespace {
class TemplateScene : public engine::Scene {
    void create(engine::Object view) override {
        engine::removeOtherScenes();
        armSceneStart();
        showLocationChrome();
        engine::newImage(view, "images/template.jpg", 480, 320).setPosition(240, 160);
        checkpickupvisible();
    }
    void exit() override {
        cancelAllTimers();
        cancelAllTransitions();
    }
};
}  // namespace

std::unique_ptr<engine::Scene> makeTemplate() { return std::make_unique<TemplateScene>(); }

}  // namespace game
