// "scenecontrolend": the control room as the grenade lands. The android and
// the commander shift back and forth in looping frame animations; one second
// in, the explosion goes off at the commander and the picture of him down
// fades in over his figure. It takes no input: 4900 ms after it was created
// the chain has gone on to "sceneplanetbaseend".

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "scenekit/particlefx.h"
#include "scenekit/timeline.h"
#include "shell/flickreel.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

struct FigureLook {
    const char* stem;  // the frames stem1.jpg to stem11.jpg
    kit::Area area;
    const char* name;  // of its timers, and for the test driver
};
constexpr FigureLook kAndroid{"images/syrusendanim", {147, 168, 90, 144}, "syrusendanim"};
constexpr FigureLook kCommander{"images/comendanim", {265, 167, 94, 138}, "comendanim"};
constexpr int kFigureFrames = 11;
constexpr double kFigureSpeed = 8, kOutMs = 2000, kBackMs = 3000;

constexpr kit::Area kCommanderDown{292, 156, 158, 240};  // covers the commander's figure entirely
constexpr float kExplosionX = 281, kExplosionY = 197;
constexpr double kDownFadeMs = 500;
// From the scene's creation.
constexpr double kExplosionAtMs = 1000, kExplosionStopAtMs = 1500, kLeaveAtMs = 4500;

// One figure: a forward run out and a reverse run back, each held on its last
// image until the other takes over, so the figure never jumps.
class Figure {
public:
    Figure() = default;
    Figure(engine::Object view, const FigureLook& look) : name_(look.name) {
        forward_ = kit::reel(view, look.stem, 1, kFigureFrames, look.area);
        std::vector<std::string> files;
        for (int n = kFigureFrames; n >= 1; --n) files.push_back(look.stem + std::to_string(n) + ".jpg");
        reverse_ = FlickReel::newAnim(view, std::move(files), look.area.w, look.area.h);
        reverse_.object().setPosition(look.area.x, look.area.y);
        forward_.object().setAlpha(0);
        reverse_.object().setAlpha(0);
        engine::nameObject(name_, forward_.object());
        engine::nameObject(name_ + "reverse", reverse_.object());
    }

    // Out and back, round and round, the first round `firstAtMs` from now.
    void rounds(double firstAtMs) {
        kit::timeline(name_, {
            {firstAtMs, [this] { run(forward_, reverse_); }},
            {firstAtMs + kOutMs, [this] { run(reverse_, forward_); }},
            {firstAtMs + kOutMs + kBackMs, [this] { rounds(0); }},
        });
    }

private:
    static void run(FlickReel shown, FlickReel hidden) {
        shown.play(kFigureSpeed, PlayOptions{.startFrame = 1, .endFrame = kFigureFrames, .loop = 1});
        shown.object().setAlpha(1);
        hidden.object().setAlpha(0);
    }

    std::string name_;
    FlickReel forward_, reverse_;
};

class SceneControlEnd : public FullScreen {
    void build(engine::Object view) override {
        hideinventoryui();
        explodesound_ = loadSound("sounds/explode.mp3");

        kit::picture(view, "images/basecontrolroom.jpg", {240, 160, 480, 320});
        android_ = Figure(view, kAndroid);
        commander_ = Figure(view, kCommander);
        down_ = kit::picture(view, "images/commanderdown.jpg", kCommanderDown);
        down_.setAlpha(0);
        engine::nameObject("commanderdown", down_);
        // Above the pictures, where the blast can be seen.
        explosion_ = kit::explosionfx(view, {.x = kExplosionX, .y = kExplosionY, .emitter = "explosionE1", .heading = 90});

        kit::timeline("explosion", {
            {kExplosionAtMs, [this] {
                 engine::play(explodesound_);
                 explosion_.start();
             }},
            {kExplosionStopAtMs, [this] {
                 explosion_.stop();
                 transitionStash().put("commanderdown",
                                       engine::transitionTo(down_, engine::Prop::Alpha, 1, kDownFadeMs));
             }},
            {kLeaveAtMs, [] { fadetoscene("sceneplanetbaseend", "onhangarshuttleStart"); }},
        });
        android_.rounds(kExplosionAtMs);
        commander_.rounds(0);
    }

    engine::Sound explodesound_;
    Figure android_, commander_;
    engine::Object down_;
    kit::Emitters explosion_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeScenecontrolend() { return std::make_unique<SceneControlEnd>(); }

}  // namespace game
