// "crewquarters" (scene 24): the hub of the crew wing. The ring rotater on
// the wall, the injured crewman and the door to the armory lead on; the
// damaged space suit hangs behind an energy grid until the rotater is solved,
// then one tap takes it. A wall light blinks.

#include <memory>

#include "frontend/fullscreenkit.h"
#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

const kit::Exit kCloseUps[] = {
    {{63, 119, 100, 110}, "crewrotater", "onTouchhallbdoor"},
    {{300, 211, 108, 65}, "crewman", "onTouchhallbdoor"},
};

constexpr kit::Area kSuitPlace{405, 149, 100, 130};
// The room's picture shows the suit behind the grid; these lie over it.
const kit::FarImage kSuit[] = {
    {.file = "images/crewsuitunlock.jpg", .area = kSuitPlace, .shownWhen = {{Key::crewrotateractivated, 1}}},
    {.file = "images/crewsuitunlockempty.jpg", .area = kSuitPlace, .shownWhen = {{Key::damagedspacesuitremove, 1}}},
};

class CrewQuarters : public LocationScene {
public:
    CrewQuarters() : LocationScene(24) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/crewquarters.jpg", {240, 160, 480, 320});
        engine::Object light = kit::picture(view, "images/crewquartlight.jpg", {322, 85, 48, 134});
        light.setAlpha(0);
        glowcycle({.lead = light, .halfMs = 400, .inKey = "crewlightalphaon", .outKey = "crewlightalphaoff"});

        // The grid-free suit is the suit's hotspot also while hidden; the empty place above takes no taps.
        auto suit = kit::farview(view, kSuit);
        freeSuit_ = suit[0];
        emptyPlace_ = suit[1];
        freeSuit_.setHitTestable(true);
        kit::makeHotspot(freeSuit_, [this] { tapSuit(); });

        engine::Object doorArea = kit::touchArea(view, {183, 140, 99, 132});
        kit::exits(view, kCloseUps);
        FlickReel door = kit::reel(view, "images/crewqdoor", 1, 5, {180, 144, 122, 168});
        door.object().setVisible(false);
        door_ = kit::TwoTapDoor({.animation = door, .target = doorArea, .to = "armory", .stashName = "onTouchhallbdoor"});

        popup_ = kit::Popup(view, {.message = "The suit is protected by an energy grid.", .name = "suit"});
    }

    void tapSuit() {
        if (isOn(Key::damagedspacesuitremove)) return;
        if (!isOn(Key::crewrotateractivated)) {
            popup_.show();
            return;
        }
        kit::giveitem("damagedspacesuit", [this] {
            freeSuit_.setVisible(false);
            emptyPlace_.setVisible(true);
        });
    }

    engine::Object freeSuit_, emptyPlace_;
    kit::TwoTapDoor door_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeCrewquarters() { return std::make_unique<CrewQuarters>(); }

}  // namespace game
