// "bridge" (scene 60): the ship's bridge, the forward hub off hall E: the
// captain's chair, the side console, the bridge terminal and the main
// screen, whose far view stays lit while the video call waits. One terminal
// is dead. The ceiling lights chase round from the lower pair to the upper.

#include <vector>

#include "engine/time.h"
#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "scenekit/lights.h"
#include "scenekit/popup.h"
#include "scenekit/timeline.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kCloseUps[] = {
    {{291, 210, 102, 129}, "bridgechair"},
    {{65, 160, 104, 98}, "bridgeconsole"},
    {{164, 160, 67, 77}, "bridgeterminal"},
    // Also after the call: the screen then shows nothing but itself.
    {{231, 101, 67, 52}, "bridgescreen"},
};

enum Light : std::size_t { topRight, topRightLow, topLeft, topLeftLow };
constexpr kit::Picture kCeilingLights[] = {
    {"images/bridgelighttopright.jpg", {330, 22, 98, 44}},
    {"images/bridgelighttoprightbot.jpg", {351, 61, 108, 36}},
    {"images/bridgelighttopleft.jpg", {156, 22, 84, 44}},
    {"images/bridgelighttopleftbot.jpg", {124, 60, 106, 50}},
};
constexpr double kChaseFadeMs = 400;

const kit::FarImage kScreenFar[] = {
    {.file = "images/bridgescreenafar.jpg",
     .area = {230, 102, 62, 50},
     .hidden = kit::Hidden::transparent,
     .shownWhen = {{Key::diagactivescreen, 1}}},
};

class Bridge : public LocationScene {
public:
    Bridge() : LocationScene(60) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/bridge.jpg", {240, 160, 480, 320});
        lights_ = kit::pictures(view, kCeilingLights);
        for (engine::Object& l : lights_) l.setAlpha(0);
        kit::farview(view, kScreenFar);
        engine::Object console = kit::picture(view, "images/bridgeterminalanim.jpg", {174, 144, 40, 42});
        console.setVisible(false);

        kit::exits(view, kCloseUps);
        kit::hotspot(view, {402, 151, 95, 62}, [this] { popup_.show(); });
        popup_ = kit::Popup(view, {.message = TextKey("The terminal is offline."), .name = "offline"});

        kit::terminalblink(console);
        chase();
    }

    void fade(Light l, float alpha) {
        transitionStash().put("bridgelight" + std::to_string(l),
                              engine::transitionTo(lights_[l], engine::Prop::Alpha, alpha, kChaseFadeMs));
    }

    // Lower pair on; lower off as the upper comes on; upper off; again.
    void chase() {
        kit::timeline("bridgelightchase", {
            {0, [this] { fadePair(topRightLow, topLeftLow, 1); }},
            {400, [this] {
                 fadePair(topRightLow, topLeftLow, 0);
                 fadePair(topRight, topLeft, 1);
             }},
            {800, [this] { fadePair(topRight, topLeft, 0); }},
            {1200, [this] { chase(); }},
        });
    }

    void fadePair(Light a, Light b, float alpha) {
        fade(a, alpha);
        fade(b, alpha);
    }

    std::vector<engine::Object> lights_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBridge() { return std::make_unique<Bridge>(); }

}  // namespace game
