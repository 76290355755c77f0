// "navcore" (scene 55): the navigation core close up: the chromo cube with
// the rings engaged at its four corners, and the light that tells the core
// has been activated. Entering it tests the engaged configuration.

#include <string>

#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "scenekit/popup.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "ship/fore/navigationcore.h"

namespace game {

namespace {

struct Corner {
    Key engaged;
    const char* stem;  // the rings' pictures stem1.jpg to stem3.jpg
    kit::Area area;
};
constexpr Corner kCorners[] = {
    {Key::cubetopleft, "images/navcoretopleft", {195, 90, 114, 104}},
    {Key::cubebotleft, "images/navcorebottomleft", {195, 208, 108, 108}},
    {Key::cubetopright, "images/navcoretopright", {316, 90, 106, 102}},
    {Key::cubebotright, "images/navcorebottomright", {316, 208, 108, 108}},
};
constexpr double kRingFadeMs = 400;

class NavCore : public LocationScene {
public:
    NavCore() : LocationScene(55) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/navcore.jpg", {240, 160, 480, 320});
        engine::Object cube = kit::picture(view, "images/chromocubeincore.jpg", {256, 142, 60, 60});
        cube.setVisible(isOn(Key::chromocubeplacedincore));
        std::vector<engine::Object> rings;
        for (const Corner& c : kCorners)
            for (int n = 1; n <= 3; ++n) {
                rings.push_back(kit::picture(view, std::string(c.stem) + std::to_string(n) + ".jpg", c.area));
                rings.back().setAlpha(0);
            }
        engine::Object light = kit::picture(view, "images/navcoreactivated.jpg", {374, 34, 36, 36});
        light.setVisible(false);
        kit::hotspot(view, {256, 143, 60, 60}, [this] { popup_.show(); });
        popup_ = kit::Popup(view, {.message = TextKey("It's the power source for the navigation console."),
                                   .name = "core",
                                   .size = 14});

        for (std::size_t i = 0; i < std::size(kCorners); ++i) {
            const int count = static_cast<int>(value(kCorners[i].engaged));
            if (count < 1 || count > 3 || !isOn(Key::chromocubeplacedincore)) continue;
            engine::Object ring = rings[i * 3 + static_cast<std::size_t>(count - 1)];
            transitionStash().put("ringfade" + std::to_string(i + 1),
                                  engine::transitionTo(ring, engine::Prop::Alpha, 1, kRingFadeMs));
        }
        // Unlike the room, the close-up keeps the light on once the core was activated.
        light.setVisible(isOn(Key::navcoreactivated));
        if (navcoretest()) light.setVisible(true);
    }

    // It has no sound of its own, yet leaving it silences the message too.
    void onExit() override { stopsound(); }

    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeNavcore() { return std::make_unique<NavCore>(); }

}  // namespace game
