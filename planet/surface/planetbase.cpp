// "planetbase" (scene 79): the base seen from outside, its lamps running up
// and down under a twinkling sky; the entrance leads to the base door.

#include <string>
#include <vector>

#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "scenekit/timeline.h"
#include "scenekit/twinklestars.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

// The four circles on the left, top to bottom, then the five bars beside them.
const kit::Picture kLamps[] = {
    {"images/basecircle1.jpg", {33, 99, 18, 18}},  {"images/basecircle2.jpg", {32, 129, 18, 18}},
    {"images/basecircle3.jpg", {32, 155, 18, 18}}, {"images/basecircle4.jpg", {31, 186, 18, 18}},
    {"images/basebar1.jpg", {68, 80, 26, 12}},     {"images/basebar2.jpg", {67, 94, 26, 12}},
    {"images/basebar3.jpg", {63, 134, 26, 12}},    {"images/basebar4.jpg", {63, 158, 26, 12}},
    {"images/basebar5.jpg", {61, 186, 26, 12}},
};
enum Lamp { circle1, circle2, circle3, circle4, bar1, bar2, bar3, bar4, bar5 };

struct LampStep {
    double atMs;
    Lamp lamp;
    float alpha;
};
// One period of both sequences: a lighting half and a dimming half. The circles
// light from the top down and go out from the bottom up.
constexpr LampStep kPeriod[] = {
    {0, circle1, 1},    {0, bar3, 1},    {300, circle2, 1},  {300, bar1, 1},  {600, circle3, 1},
    {600, bar5, 1},     {900, circle4, 1}, {900, bar2, 1},   {1000, bar4, 1}, {1200, circle4, 0},
    {1200, bar2, 0},    {1500, circle3, 0}, {1500, bar1, 0}, {1500, bar3, 0}, {1800, circle2, 0},
    {1800, bar5, 0},    {2100, circle1, 0}, {2100, bar4, 0},
};
constexpr double kPeriodMs = 2400, kLampFadeMs = 200;

class PlanetBase : public LocationScene {
public:
    PlanetBase() : LocationScene(79) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/planetbase.jpg", {240, 160, 480, 320});
        kit::twinklestars(view, kit::StarField::planetbase);
        lamps_ = kit::pictures(view, kLamps);
        engine::Object yellow = kit::picture(view, "images/baseyellowtop.jpg", {179, 64, 34, 20});
        engine::Object red = kit::picture(view, "images/baseredtop.jpg", {139, 60, 34, 20});
        engine::Object antenna = kit::picture(view, "images/baseantglow.jpg", {272, 59, 20, 24});
        for (engine::Object o : lamps_) o.setAlpha(0);
        for (engine::Object o : {yellow, red, antenna}) o.setAlpha(0);

        kit::hotspot(view, {215, 180, 283, 110}, kit::leadsTo("basedoor"));

        runLamps();
        glowcycle({.lead = yellow, .halfMs = 500, .inKey = "baseyellowin", .outKey = "baseyellowout"});
        glowcycle({.lead = antenna, .halfMs = 500, .inKey = "baseantin", .outKey = "baseantout"});
        // Half a beat behind, so the red light is lit while the yellow one is dark.
        kit::after("baseredstart", 500, [red] {
            glowcycle({.lead = red, .halfMs = 500, .inKey = "baseredin", .outKey = "baseredout"});
        });
    }

    void runLamps() {
        std::vector<kit::Beat> beats;
        for (const LampStep& s : kPeriod) {
            engine::Object lamp = lamps_[s.lamp];
            const float alpha = s.alpha;
            const std::string name = "baselamp" + std::to_string(s.lamp);
            beats.push_back({s.atMs, [lamp, alpha, name] {
                                 transitionStash().put(name, engine::transitionTo(lamp, engine::Prop::Alpha, alpha,
                                                                                  kLampFadeMs));
                             }});
        }
        beats.push_back({kPeriodMs, [this] { runLamps(); }});
        kit::timeline("baselamps", std::move(beats));
    }

    std::vector<engine::Object> lamps_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetbase() { return std::make_unique<PlanetBase>(); }

}  // namespace game
