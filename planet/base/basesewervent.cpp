// "basesewervent" (scene 98): the old vent high on the sewer wall. Thrown up
// there, the grappling hook stays hanging, and the vent leads into its shaft.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

class BaseSewerVent : public LocationScene {
public:
    BaseSewerVent() : LocationScene(98) {}

private:
    void build(engine::Object view) override {
        scrapSound_ = loadSound("sounds/scrapmetal.mp3");
        kit::picture(view, "images/basesewervent.jpg", {240, 160, 480, 320});
        kit::hotspot(view, {242, 93, 185, 185}, [this] {
            if (isOn(Key::grapplinghookused)) fadetoscene("baseventinside", "onhangarshuttleStart");
            else kit::applyitem(hookUse());
        });
        hook_ = kit::picture(view, "images/grapplinghookused.jpg", {237, 166, 92, 308});
        hook_.setVisible(isOn(Key::grapplinghookused));
        popup_ = kit::Popup(view, {.message = "A rusted old vent rests at the top of the sewer walls.", .name = "vent"});
    }

    // The throw only hangs the hook; the climb is the next tap.
    kit::ItemUse hookUse() {
        return {.item = "grapplinghook",
                .progress = Key::grapplinghookused,
                .refusal = [this] { popup_.show(); },
                .sound = scrapSound_,
                .effect = [this] { hook_.setVisible(true); }};
    }

    engine::Sound scrapSound_;
    engine::Object hook_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasesewervent() { return std::make_unique<BaseSewerVent>(); }

}  // namespace game
