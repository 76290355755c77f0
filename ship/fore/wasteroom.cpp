// "wasteroom" (scene 40): the waste disposal room, filled with toxic waste in
// two halves. The purge gun clears each; with both clear the gun is spent and
// the ways to the visor's compartment and to the droid open.

#include <array>

#include "engine/audio.h"
#include "engine/time.h"
#include "inventory/inventory.h"
#include "inventory/selection.h"
#include "inventory/takeitem.h"
#include "scenekit/hotspot.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

struct Half {
    Key purged;
    const char* file;
    kit::Area area;
    float cloudX, cloudY;  // where the purge cloud rises
    const char* timer;
};
constexpr Half kHalves[] = {
    {Key::wasteleftpurged, "images/wasteleft.jpg", {139, 160, 278, 320}, 175, 163, "wasteleftpurgetimer"},
    {Key::wasterightpurged, "images/wasteright.jpg", {379, 160, 202, 320}, 343, 155, "wasterightpurgetimer"},
};
constexpr double kCloudMs = 1000, kFadeMs = 400;

const kit::Exit kPassages[] = {
    {{183, 123, 123, 132}, "wastecompartment"},
    {{312, 150, 81, 79}, "wastedroid"},
};

bool bothPurged() { return isOn(Key::wasteleftpurged) && isOn(Key::wasterightpurged); }

class WasteRoom : public LocationScene {
public:
    WasteRoom() : LocationScene(40) {}

private:
    void build(engine::Object view) override {
        purge_ = loadSound("sounds/purge.mp3");

        kit::picture(view, "images/wasteroom.jpg", {240, 160, 480, 320});
        for (std::size_t h = 0; h < 2; ++h) {
            waste_[h] = kit::picture(view, kHalves[h].file, kHalves[h].area);
            waste_[h].setVisible(!isOn(kHalves[h].purged));
            kit::makeHotspot(waste_[h], [this, h] { tapHalf(h); }, [h] { return !isOn(kHalves[h].purged); });
        }
        // The passages lie over the waste and take no touch at all until both halves are clear.
        for (std::size_t p = 0; p < 2; ++p) {
            passages_[p] = kit::hotspot(view, kPassages[p].area, kit::leadsTo(std::string(kPassages[p].to)));
            passages_[p].setHitTestable(bothPurged());
        }
        // The cloud is drawn over the waste it clears.
        cloud_ = kit::purgefx(view, 344, 155);
        popup_ = kit::Popup(view, {.message = "The room is filled with toxic waste.", .name = "waste"});
    }

    void tapHalf(std::size_t h) {
        if (!isOn(Key::purgegunselected)) {
            popup_.show();
            return;
        }
        const Half& half = kHalves[h];
        engine::play(purge_);
        // One cloud for the room: a second purge within the first's second moves it.
        cloud_.move(half.cloudX, half.cloudY);
        cloud_.start();
        progress(half.purged, 1);
        kit::after(half.timer, kCloudMs, [this, h] {
            cloud_.stop();
            transitionStash().put(std::string(kHalves[h].timer) + "fade",
                                  engine::transitionTo(waste_[h], engine::Prop::Alpha, 0, kFadeMs));
            complete();
        });
        complete();
    }

    // With both halves clear the gun is spent and the passages open. Run again
    // by a half's timer it must not touch a selection made since: it acts only
    // while the gun is still held.
    void complete() {
        if (!bothPurged()) return;
        for (engine::Object& p : passages_) p.setHitTestable(true);
        if (!isOn(Key::purgegunpickup)) return;
        useupitem("purgegun");
        itemused();
        checkpickupvisible();
    }

    engine::Sound purge_;
    kit::Emitters cloud_;
    std::array<engine::Object, 2> waste_{}, passages_{};
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeWasteroom() { return std::make_unique<WasteRoom>(); }

}  // namespace game
