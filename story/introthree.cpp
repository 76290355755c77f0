// "introthree": page 5 of the intro. The dead command ship sways, turns
// through three pictures and is crossed by lightning; the page's tap goes on
// to "introfour".

#include <array>
#include <memory>
#include <string>

#include "engine/time.h"
#include "scenekit/lights.h"
#include "shell/scenechange.h"
#include "shell/scenes.h"
#include "story/namedpicture.h"
#include "story/narratorpage.h"
#include "story/sway.h"

namespace game {

namespace {

constexpr kit::Area kVessel{335, 126, 262, 172};

// The flashes of one cycle: when in the cycle, which bolt, to what opacity.
struct Flash {
    double atMs;
    int bolt;
    float alpha;
};
constexpr Flash kLightning[] = {
    {400, 0, 1}, {400, 1, 0}, {400, 2, 0},
    {600, 0, 0}, {600, 1, 0}, {600, 2, 1},
    {800, 0, 0}, {800, 1, 1}, {800, 2, 0},
    {1000, 1, 0},
};
constexpr double kLightningCycleMs = 1200, kFlashFadeMs = 200;

class IntroThree : public IntroScene {
    void pictures(engine::Object view) override {
        namedPicture(view, "images/introbg3.jpg", {240, 160, 480, 320});
        vessel_ = {namedPicture(view, "images/introvessel1.png", kVessel),
                   namedPicture(view, "images/introvessel2.png", kVessel),
                   namedPicture(view, "images/introvessel3.png", kVessel)};
        vessel_[1].setAlpha(0);
        vessel_[2].setAlpha(0);
        bolts_ = {namedPicture(view, "images/vessellightning.png", {273, 116, 100, 112}),
                  namedPicture(view, "images/vessellightningtwo.png", {362, 186, 100, 112}),
                  namedPicture(view, "images/vessellightningthree.png", {367, 47, 100, 112})};
        for (engine::Object& b : bolts_) b.setAlpha(0);
    }

    NarratorSpec page() override { return {.firstPage = 5, .lastPage = 5, .leave = introLeaveTo("introfour")}; }

    void cycles() override {
        sway({.turning = {vessel_.begin(), vessel_.end()}, .degrees = 2, .halfMs = 3000, .stashName = "vesselsway"});
        // Frame 1 until 1200 ms, then frame 2 for 300 ms, frame 3 for 900 ms and frame 1 for 600 ms in turn.
        kit::lightcycle({.lamps = {vessel_.begin(), vessel_.end()},
                         .steps = {{600, 1, 0}, {600, 0, 1}, {600, 0, 2},
                                   {1200, 0, 0}, {1200, 1, 1}, {1200, 0, 2},
                                   {1500, 0, 0}, {1500, 0, 1}, {1500, 1, 2}},
                         .cycleMs = 1800,
                         .names = {{"vesselframea", "vesselframea", "vesselframea", "vesselframeb", "vesselframeb",
                                    "vesselframeb", "vesselframec", "vesselframec", "vesselframec", "vesselframes"}}});
        lightning();
    }

    // Each change of a cycle is a fade of 200 ms; the cycle starts the next at its end.
    void lightning() {
        for (std::size_t i = 0; i < std::size(kLightning); ++i) {
            const Flash& f = kLightning[i];
            engine::Object bolt = bolts_[static_cast<std::size_t>(f.bolt)];
            const std::string name = "lightning" + std::to_string(i + 1);
            timerStash().put(name, engine::startTimer(f.atMs, [bolt, alpha = f.alpha, name] {
                transitionStash().put(name, engine::transitionTo(bolt, engine::Prop::Alpha, alpha, kFlashFadeMs));
            }));
        }
        timerStash().put("lightningcycle", engine::startTimer(kLightningCycleMs, [this] { lightning(); }));
    }

    std::array<engine::Object, 3> vessel_;
    std::array<engine::Object, 3> bolts_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeIntrothree() { return std::make_unique<IntroThree>(); }

}  // namespace game
