// "halld" (scene 32): hall D, the first hall of the fore section. A passage
// leads to the waste wing, the hatch in the ceiling to its close-up, and the
// door to hall E takes the red key card once and then opens like any door.

#include "frontend/fullscreenkit.h"
#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

constexpr kit::Area kHatch{240, 53, 92, 106};

// The hatch as seen from the hall: open, or open with its ladder down.
const kit::FarImage kHatchFar[] = {
    {.file = "images/hatchopenafar.jpg",
     .area = kHatch,
     .shownWhen = {{Key::halldhatchopen, 1}, {Key::halldhatchopenladder, 0}}},
    {.file = "images/hatchopenladderafar.jpg",
     .area = kHatch,
     .shownWhen = {{Key::halldhatchopen, 1}, {Key::halldhatchopenladder, 1}}},
};

class HallD : public LocationScene {
public:
    HallD() : LocationScene(32) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/halld.jpg", {240, 160, 480, 320});
        engine::Object light = kit::picture(view, "images/halldlightout.jpg", {359, 175, 128, 290});
        light.setAlpha(0);
        engine::nameObject("halldlight", light);
        FlickReel door = kit::reel(view, "images/hallddoor", 1, 5, {242, 162, 146, 134});
        door.object().setVisible(false);
        const auto far = kit::farview(view, kHatchFar);

        kit::hotspot(view, {110, 173, 118, 156}, kit::leadsTo("wastehall"));
        // The hatch leads to its close-up whatever its state, through its far picture.
        engine::Object hatch = far[1];
        hatch.setHitTestable(true);
        kit::makeHotspot(hatch, kit::leadsTo("halldhatch"));

        // Later visits open the door with its sound on channel 5; the card's tap on channel 3.
        door_ = kit::TwoTapDoor({.animation = door,
                                 .target = kit::touchArea(view, {239, 158, 106, 101}),
                                 .channel = 5,
                                 .to = "halle",
                                 .gate = Key::halleopen,
                                 .whileGated = [this] { kit::applyitem(cardUse()); }});

        popup_ = kit::Popup(view, {.message = "This door requires a key card to open", .name = "door"});
        glowcycle({.lead = light, .halfMs = 2000});
    }

    kit::ItemUse cardUse() {
        return {.item = "redcard",
                .progress = Key::halleopen,
                .refusal = [this] { popup_.show(); },
                .effect = [this] { door_.open(3); }};
    }

    kit::Popup popup_;
    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeHalld() { return std::make_unique<HallD>(); }

}  // namespace game
