#include "aids/overlaystarchart.h"

#include <memory>
#include <string_view>

#include "engine/display.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "inventory/inventory.h"
#include "inventory/selection.h"
#include "shell/interface.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr std::string_view kSceneName = "overlaystarchart";

class OverlayStarChart : public engine::Scene {
    void create(engine::Object view) override {
        // Removes no scene: the location beneath stays as it is.
        selectnone();
        auto& u = ui();
        u.uihint.setAlpha(0);
        // The reset and the curtain belong to the scene change, not to the
        // chart: closing the chart must not cut them short.
        engine::runUnowned([] { armSceneStart(); });
        u.uibar.setAlpha(1);
        u.uimap.setAlpha(1);
        if (state().language == "en") u.uihint.setAlpha(1);
        setState(Key::overlayactive, 1);
        u.menutouch.setHitTestable(true);
        u.backtouch.setHitTestable(true);

        chart_ = engine::newImage(view, "images/starchart.png", 340, 240);
        chart_.setPosition(240, 131);
        // Covers the screen but listens to nothing, so a touch beside the
        // chart still reaches the scene beneath.
        overlayrect_ = engine::newRect(view, 240, 160, 480, 320);
        overlayrect_.setVisible(false);
        overlayrect_.setHitTestable(true);
        engine::nameObject("overlayrect", overlayrect_);
        checkpickupvisible();
    }

    void enter() override {
        // No save here: the chart is no place the game continues from.
        chart_.setTouchListener(charttouch);
    }

    // Cancels nothing: the timers and transitions running are the scene's beneath.
    void exit() override { chart_.clearTouchListener(); }

    // A tap on the chart puts it away without a sound.
    static bool charttouch(const engine::TouchEvent& e) {
        if (e.phase != engine::TouchPhase::Began) return false;
        if (value(Key::transitioninprogress) != 0) return true;
        setState(Key::starchartselected, 0);
        setState(Key::overlayactive, 0);
        itemused();
        engine::hideOverlay();
        return true;
    }

    engine::Object chart_, overlayrect_;
};

}  // namespace

void openstarchart() { engine::showOverlay(kSceneName); }

void closestarchart() {
    if (engine::currentOverlay() == kSceneName) engine::hideOverlay();
    setState(Key::overlayactive, 0);
}

std::unique_ptr<engine::Scene> makeOverlaystarchart() { return std::make_unique<OverlayStarChart>(); }

}  // namespace game
