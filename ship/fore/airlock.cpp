// "airlock" (scene 53): three doors off hall E: the escape pod, an empty bay
// whose pod has gone, and the way out onto the hull, which opens for anyone
// but lets only a player who has taken the space suit through.

#include "scenekit/hotspot.h"
#include "scenekit/popup.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

class Airlock : public LocationScene {
public:
    Airlock() : LocationScene(53) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/airlock.jpg", {240, 160, 480, 320});
        FlickReel podDoor = kit::reel(view, "images/escapepoddoor", 1, 5, {118, 90, 64, 180});
        FlickReel emptyDoor = kit::reel(view, "images/escapeemptydoor", 1, 5, {194, 91, 84, 182});
        FlickReel outerDoor = kit::reel(view, "images/airlockdoor", 1, 6, {345, 122, 180, 160});
        for (FlickReel* r : {&podDoor, &emptyDoor, &outerDoor}) r->object().setVisible(false);

        doors_[0] = kit::TwoTapDoor(
            {.animation = podDoor, .target = kit::touchArea(view, {116, 128, 54, 104}), .to = "escapepod"});
        doors_[1] = kit::TwoTapDoor({.animation = emptyDoor,
                                     .target = kit::touchArea(view, {179, 128, 54, 104}),
                                     .throughOpen = [this] { say("One escape pod has already been launched."); }});
        doors_[2] = kit::TwoTapDoor({.animation = outerDoor,
                                     .target = kit::touchArea(view, {341, 125, 140, 136}),
                                     .throughOpen = [this] {
                                         // Having taken the suit once is enough; it need not be held.
                                         if (isOn(Key::spacesuitremove)) fadetoscene("spacedeck", "onhangarshuttleStart");
                                         else say("You need a space suit before going into space.");
                                     }});

        // One band for both messages: each show takes the wording of the door tapped.
        popup_ = kit::Popup(view, {.message = "One escape pod has already been launched.", .name = "airlock"});
        popup_.showsWith("You need a space suit before going into space.");
    }

    void say(TextKey message) {
        popup_.setMessage(message);
        popup_.show();
    }

    kit::TwoTapDoor doors_[3];
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeAirlock() { return std::make_unique<Airlock>(); }

}  // namespace game
