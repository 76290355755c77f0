// "hallb" (scene 12): the corridor hub beyond hall A, with the way into the
// cargo bay, the corridor terminal, and the door to hall C, offline until the
// terminal activates sector two. Through the infrared visor the offline door
// shows what lies behind it, a clue for the data pad.

#include "frontend/fullscreenkit.h"
#include "scenekit/datapadrecord.h"
#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/lights.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

const kit::FarImage kOfflineSign[] = {
    {.file = "images/hallb_offline.jpg", .area = {239, 164, 200, 200},
     .shownWhen = {{Key::sectortwoactivated, 0}}},
};

// Light 3 stays on over the offline door; lights 2 and 1 flick on in turn.
const kit::Picture kDoorLights[] = {
    {"images/hallblight3.jpg", {237, 156, 170, 170}},
    {"images/hallblight2.jpg", {237, 156, 170, 170}},
    {"images/hallblight1.jpg", {237, 156, 170, 170}},
};

class HallB : public LocationScene {
public:
    HallB() : LocationScene(12) {}

private:
    void build(engine::Object view) override {
        viewshown_ = false;
        engine::Sound datapad = loadSound(kit::kDatapadSound);

        kit::picture(view, "images/hallb.jpg", {240, 160, 480, 320});
        kit::farview(view, kOfflineSign);
        std::vector<engine::Object> lights = kit::pictures(view, kDoorLights);
        lights[1].setVisible(false);
        lights[2].setVisible(false);

        kit::hotspot(view, {384, 156, 113, 171}, kit::leadsTo("cargobay"), [this] { return !viewshown_; });
        kit::hotspot(view, {99, 164, 102, 88}, kit::leadsTo("hallbterminal"), [this] { return !viewshown_; });

        FlickReel door = kit::reel(view, "images/hallbdoor", 1, 5, {237, 160, 134, 134});
        door.object().setVisible(false);
        door_ = kit::TwoTapDoor({.animation = door,
                                 .speed = 8,
                                 .channel = 3,
                                 .to = "hallc",
                                 .gate = Key::sectortwoactivated,
                                 .whileGated = [this] { offlineDoor(); }});

        popup_ = kit::Popup(view, {.message = "This area is offline and cannot be accessed", .name = "offline"});
        visorview_ = kit::picture(view, "images/visorhallb.jpg", {240, 164, 480, 256});
        visorview_.setVisible(false);
        engine::nameObject("visorview", visorview_);
        record_ = kit::DatapadRecord(view, datapad);
        engine::Object glow = kit::picture(view, "images/hallbterminalblink.jpg", {101, 170, 70, 70});
        glow.setAlpha(0);

        glowcycle({.lead = glow, .halfMs = 1000, .first = FirstHalf::in});
        if (isOn(Key::sectortwoactivated)) {
            for (engine::Object& l : lights) l.setVisible(false);
        } else {
            kit::lightcycle({.lamps = {lights[1], lights[2]},
                             .steps = {{500, 1, 0}, {600, 0, 0}, {800, 1, 0}, {850, 0, 0}, {1200, 1, 1}, {1300, 0, 1}},
                             .cycleMs = 2000,
                             .byVisibility = true,
                             .names = {{"hallblighta", "hallblightb", "hallblightc", "hallblightd", "hallblighte",
                                        "hallblightf", "hallblightg"}}});
        }
    }

    // The offline door: the visor shows through it (and stays selected), else the popup.
    void offlineDoor() {
        if (viewshown_) {
            visorview_.setVisible(false);
            viewshown_ = false;
            return;
        }
        kit::applyitem({.item = "visor",
                        .refusal = [this] { popup_.show(); },
                        .stays = true,
                        .effect = [this] {
                            visorview_.setVisible(true);
                            viewshown_ = true;
                            popup_.hide();
                            record_.record(Key::hallbvisordatapad, 500);
                        }});
    }

    kit::TwoTapDoor door_;
    kit::Popup popup_;
    engine::Object visorview_;
    kit::DatapadRecord record_;
    bool viewshown_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeHallb() { return std::make_unique<HallB>(); }

}  // namespace game
