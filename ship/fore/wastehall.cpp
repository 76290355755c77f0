// "wastehall" (scene 39): the door of the waste disposal room, off hall D. It
// opens only for a player who has taken the hazmat suit.

#include "scenekit/hotspot.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class WasteHall : public LocationScene {
public:
    WasteHall() : LocationScene(39) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/wastedoor.jpg", {240, 160, 480, 320});
        FlickReel door = kit::reel(view, "images/wastedoor", 1, 5, {241, 162, 88, 134});
        door.object().setVisible(false);
        popup_ = kit::Popup(view, {.message = "This is the waste disposal room.",
                                   .name = "waste",
                                   .size = 13,
                                   .hideMs = 5000,
                                   .second = "I need proper equipment before entering."});
        // Having taken the suit once is enough: it need not be held or selected.
        door_ = kit::TwoTapDoor(
            {.animation = door, .to = "wasteroom", .gate = Key::hazmatremove, .whileGated = [this] { popup_.show(); }});
    }

    kit::Popup popup_;
    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeWastehall() { return std::make_unique<WasteHall>(); }

}  // namespace game
