// "cargobay" (scene 15): the hub of the cargo area, with the tube wall, the
// cargo terminal and the robo gripper. Two things happen here once in a game:
// the gripper's run, after the terminal activated it, which brings the plasma
// drill within reach; and the gripper's explosion, after the corrupted disk
// went into the terminal, which leaves a wreck in its place.

#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "scenekit/lights.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "scenekit/timeline.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kGripper{227, 116, 80, 146};

// The tube wall without its repair gun.
const kit::FarImage kTubeWall[] = {
    {.file = "images/repairguntakenafar.jpg", .area = {418, 185, 44, 44}, .hidden = kit::Hidden::transparent,
     .shownWhen = {{Key::repairgunremove, 1}}},
};
// The gripper as its run left it, drill in place.
const kit::FarImage kGripperRun[] = {
    {.file = "images/cargogrip21.jpg", .area = kGripper,
     .shownWhen = {{Key::grippercompleted, 1}, {Key::gripperexploded, 0}, {Key::plasmadrillremove, 0}}},
};
// The same gripper once the drill has been taken.
const kit::FarImage kGripperEmptied[] = {
    {.file = "images/cargogripfinish.jpg", .area = kGripper,
     .shownWhen = {{Key::grippercompleted, 1}, {Key::gripperexploded, 0}, {Key::plasmadrillremove, 1}}},
};

class CargoBay : public LocationScene {
public:
    CargoBay() : LocationScene(15) {}

private:
    void build(engine::Object view) override {
        grippersound_ = loadSound("sounds/gripper.mp3");
        explodesound_ = loadSound("sounds/explode.mp3");

        kit::picture(view, "images/cargobay.jpg", {240, 160, 480, 320});
        // Its light blinks, but it opens the terminal lit or dark.
        engine::Object terminal = kit::hiddenHotspot(
            kit::picture(view, "images/cargobayterminal.jpg", {77, 202, 88, 58}), kit::Hidden::invisible,
            kit::leadsTo("cargobayterminal"));
        engine::Object tubelight = kit::picture(view, "images/cargolight.jpg", {435, 114, 90, 92});
        kit::FarImages tubeFar(view, kTubeWall);
        kit::FarImages gripperFar(view, kGripperRun);

        kit::hotspot(view, {217, 85, 74, 57}, [this] { popup_.show(); });
        kit::hotspot(view, {258, 192, 98, 120}, [] {
            fadetoscene(isOn(Key::gripperexploded) ? "gripperdestroyed" : "cargogripper", "onhangarshuttleStart");
        });
        kit::hotspot(view, {396, 185, 116, 89}, kit::leadsTo("cargobaytubes"));

        run_ = kit::reel(view, "images/cargogrip", 2, 21, kGripper);
        run_.object().setVisible(false);
        engine::nameObject("gripperrun", run_.object());
        wreck_ = kit::picture(view, "images/gripperdestroyed.jpg", {242, 164, 160, 248});
        wreck_.setAlpha(0);
        engine::nameObject("gripperwreck", wreck_);
        kit::FarImages emptiedFar(view, kGripperEmptied);
        popup_ = kit::Popup(view, {.message = "You can't reach this item", .name = "reach"});
        // Made last, so that its particles show above every picture of the room.
        explosion_ = kit::explosionfx(view, {.x = 281, .y = 197});

        kit::after("gripperruncheck", 400, [this] { gripperRun(); });
        tubeFar.apply();
        // Before the gripper's far view: the explosion entry shows the wreck alone.
        explosionCheck();
        gripperFar.apply();
        emptiedFar.apply();
        glowcycle({.lead = tubelight, .halfMs = 800, .first = FirstHalf::out});
        kit::terminalblink(terminal);
    }

    // Each event writes its flag as it starts, so leaving in the middle does not play it again.
    void explosionCheck() {
        if (!isOn(Key::corrupteddiskinterminal)) return;
        if (isOn(Key::gripperexploded)) {
            wreck_.setAlpha(1);
            return;
        }
        engine::play(explodesound_);
        progress(Key::gripperexploded, 1);
        kit::timeline("gripperexplosion", {
            {0, [this] {
                 explosion_.start();
                 transitionStash().put("wreckfadein", engine::transitionTo(wreck_, engine::Prop::Alpha, 1, 700));
             }},
            {1000, [this] { explosion_.stop(); }},
        });
    }

    void gripperRun() {
        if (!isOn(Key::gripperactivated) || isOn(Key::grippercompleted)) return;
        run_.object().setVisible(true);
        run_.play(8, PlayOptions{.startFrame = 1, .endFrame = 20, .loop = 1});
        engine::play(grippersound_);
        progress(Key::grippercompleted, 1);
    }

    FlickReel run_;
    engine::Object wreck_;
    kit::Popup popup_;
    kit::Emitters explosion_;
    engine::Sound grippersound_, explodesound_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeCargobay() { return std::make_unique<CargoBay>(); }

}  // namespace game
