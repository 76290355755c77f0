#pragma once
// Every screen of the game, for the checks that must hold on all of them (the
// texts fit, the names on missing art's boxes stay clear of the texts): each
// scene of the scene table in a new game in a language, looked at 500 ms
// after it is created and again at 1.5, 3 and 6 s, then after each of its
// text states (shell/textstates.h), 400 ms after the step that shows it.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene.h"
#include "engine/testing.h"
#include "shell/state.h"
#include "shell/textstates.h"
#include "tests/shell/gamefixture.h"

namespace gametest {

// Pictures without transparency: whatever lies beneath them is hidden. A JPEG
// is drawn solid, its box too while its art is missing, unless a mask cuts it.
inline bool hidesWhatIsBeneath(const engine::testing::ShownObject& o) {
    using Kind = engine::testing::ShownObject::Kind;
    if (o.alpha < 0.99f || o.masked) return false;
    if (o.kind == Kind::rect) return true;
    if (o.kind != Kind::image) return false;
    const std::string file = o.object.imageFile();
    return file.ends_with(".jpg") || file.ends_with(".jpeg");
}

class EveryScreen : public GameTest {
protected:
    // The check, on the screen as it is now; `where` names the language, the scene and the moment.
    virtual void look(const std::string& where) = 0;

    // One scene in a new game in the language: as it comes up, later, then
    // each of its steps. Steps play as a player would and may change the
    // progress, so each scene starts from a new game.
    void visit(const std::string& scene, std::string_view language) {
        TearDown();
        startGame(device_);
        game::state().language = std::string(language);
        for (const auto& [name, make] : extraScenes_) engine::registerScene(name, make);
        engine::gotoScene(scene);
        const std::string where = game::state().language + (game::state().iphonefive ? " tall phone " : " ") + scene;
        double at = 0;
        for (double moment : {500.0, 1500.0, 3000.0, 6000.0}) {
            eng->wait(moment - at);
            at = moment;
            look(where + " after " + std::to_string(static_cast<int>(moment)) + " ms");
        }
        for (const game::TextState& step : game::textstates()) {
            // The chrome's steps (its objects have no scene) come with every scene: once a language is enough.
            if (!step.owner.parent() && !chromeStepsDue_) continue;
            if (!step.owner.alive()) continue;
            step.show();
            eng->wait(400);
            look(where + " step " + std::to_string(++steps_));
        }
        chromeStepsDue_ = false;
    }
    void newLanguage() { chromeStepsDue_ = true; }

    engine::testing::Options device_;  // the device the screens are laid out for
    std::vector<std::pair<std::string, engine::SceneFactory>> extraScenes_;

private:
    bool chromeStepsDue_ = true;
    int steps_ = 0;
};

}  // namespace gametest
