// "servicelevers" (scene 36): three levers that only change their pictures;
// which lights stay lit whatever they do is the clue to the knob panel.

#include <array>

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

constexpr kit::Area kLevers[] = {{170, 143, 68, 194}, {240, 143, 68, 194}, {312, 143, 68, 194}};

class ServiceLevers : public LocationScene {
public:
    ServiceLevers() : LocationScene(36) {}

private:
    void build(engine::Object view) override {
        down_ = loadSound("sounds/switch4.mp3");
        up_ = loadSound("sounds/switch3.mp3");
        kit::picture(view, "images/serviceroomlevers.jpg", {240, 160, 480, 320});
        for (std::size_t k = 0; k < 3; ++k) {
            // The second position's picture is the lever's hotspot, shown or not.
            levers_[k] = kit::hiddenHotspot(
                kit::picture(view, "images/servicelever" + std::to_string(k + 1) + ".jpg", kLevers[k]),
                kit::Hidden::invisible, [this, k] { pull(k); });
        }
    }

    void pull(std::size_t k) {
        const bool second = !levers_[k].visible();
        engine::play(second ? down_ : up_);
        levers_[k].setVisible(second);
    }

    engine::Sound down_, up_;
    std::array<engine::Object, 3> levers_{};
};

}  // namespace

std::unique_ptr<engine::Scene> makeServicelevers() { return std::make_unique<ServiceLevers>(); }

}  // namespace game
