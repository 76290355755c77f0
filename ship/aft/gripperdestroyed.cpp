// "gripperdestroyed" (scene 31): the wreck of the robo gripper, sparking now
// and then. It yields scrap metal, and a wire that only a knife cuts free.

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "scenekit/timeline.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr double kFirstPulseMs = 1500, kPulseMs = 200, kPulseEveryMs = 3500;

class GripperDestroyed : public LocationScene {
public:
    GripperDestroyed() : LocationScene(31) {}

private:
    void build(engine::Object view) override {
        spark_ = loadSound("sounds/spark.mp3");

        kit::picture(view, "images/gripperdestroyedclose.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "scrapmetal", "images/gripperscrapmetal.jpg", {359, 212, 78, 78});
        wire_ = kit::picture(view, "images/gripperwire.jpg", {238, 217, 84, 84});
        wire_.setVisible(!isOn(Key::wireremove));
        kit::makeHotspot(wire_, [this] { cutWire(); });
        popup_ = kit::Popup(view, {.message = "A wire is exposed from the wreckage.", .name = "wire"});
        sparks_ = kit::sparkfx(view, {.x = 216, .y = 128, .sparksLoop = false});

        kit::after("sparkpulse", kFirstPulseMs, [this] { pulse(); });
    }

    // The knife is used up and the wire given in the same tap.
    void cutWire() {
        kit::applyitem({.item = "knife",
                        .refusal = [this] { popup_.show(); },
                        .effect = [this] { kit::giveitem("wire", [this] { wire_.setVisible(false); }); }});
    }

    void pulse() {
        kit::timeline("sparkpulse", {
            {0, [this] {
                 sparks_.start();
                 engine::play(spark_);
             }},
            {kPulseMs, [this] { sparks_.stop(); }},
            {kPulseEveryMs, [this] { pulse(); }},
        });
    }

    engine::Object wire_;
    kit::Popup popup_;
    kit::Emitters sparks_;
    engine::Sound spark_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeGripperdestroyed() { return std::make_unique<GripperDestroyed>(); }

}  // namespace game
