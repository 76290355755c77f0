// "serviceknobs" (scene 35): nine on/off knobs. Only the top row's right knob
// and the middle row's left knob on, every other off, sets the panel: its
// lamp lights, the knobs freeze, and the pattern goes onto the data pad. The
// same pattern solves the medical bay's nodes.

#include <array>

#include "engine/audio.h"
#include "scenekit/datapadrecord.h"
#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

// Row by row from the top left.
constexpr kit::Area kKnobs[] = {
    {156, 48, 76, 74},  {240, 48, 76, 74},  {322, 48, 76, 74},
    {156, 132, 76, 74}, {238, 132, 76, 74}, {323, 132, 76, 74},
    {155, 215, 76, 74}, {240, 215, 76, 74}, {321, 215, 76, 74},
};
constexpr std::array<bool, 9> kPattern = {false, false, true, true, false, false, false, false, false};

class ServiceKnobs : public LocationScene {
public:
    ServiceKnobs() : LocationScene(35) {}

private:
    void build(engine::Object view) override {
        on_ = loadSound("sounds/armswitch3.mp3");
        off_ = loadSound("sounds/armswitch2.mp3");
        confirm_ = loadSound("sounds/switchconfirm.mp3");
        engine::Sound datapad = loadSound(kit::kDatapadSound);
        knobs_.fill(false);

        kit::picture(view, "images/serviceroomknobs.jpg", {240, 160, 480, 320});
        lamp_ = kit::picture(view, "images/knobsactivated.jpg", {452, 137, 46, 46});
        lamp_.setVisible(false);
        for (std::size_t k = 0; k < 9; ++k) {
            pictures_[k] = kit::hiddenHotspot(
                kit::picture(view, "images/serviceknob" + std::to_string(k + 1) + ".jpg", kKnobs[k]),
                kit::Hidden::invisible, [this, k] { turn(k); }, [] { return !isOn(Key::serviceknobsconfigured); });
        }
        record_ = kit::DatapadRecord(view, datapad);

        // The pod launch sets the panel without its page: a visit then records it.
        test();
    }

    void turn(std::size_t k) {
        knobs_[k] = !knobs_[k];
        engine::play(knobs_[k] ? on_ : off_);
        pictures_[k].setVisible(knobs_[k]);
        test();
    }

    // An exact match only: a superset of the two knobs does not set the panel.
    void test() {
        if (knobs_ == kPattern) {
            progress(Key::serviceknobsconfigured, 1);
            engine::play(confirm_);
        }
        if (!isOn(Key::serviceknobsconfigured)) return;
        lamp_.setVisible(true);
        record_.record(Key::serviceknobsdatapad);
    }

    engine::Sound on_, off_, confirm_;
    std::array<bool, 9> knobs_{};
    std::array<engine::Object, 9> pictures_{};
    engine::Object lamp_;
    kit::DatapadRecord record_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeServiceknobs() { return std::make_unique<ServiceKnobs>(); }

}  // namespace game
