// "basedoor" (scene 94): the base's entrance door. The key code from the
// bunker robot unlocks it for good; every visit still opens it with one tap
// and walks through with the next.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class BaseDoor : public LocationScene {
public:
    BaseDoor() : LocationScene(94) {}

private:
    void build(engine::Object view) override {
        doorSound_ = loadSound("sounds/bunkerdoor.mp3");
        kit::picture(view, "images/basedoor.jpg", {240, 160, 480, 320});
        FlickReel door = kit::reel(view, "images/bdoor", 1, 7, {228, 139, 376, 200});
        door.object().setVisible(false);
        popup_ = kit::Popup(view, {.message = "You press the key pad, but the door is locked.", .name = "door", .size = 14});

        // Locked, the door is a key pad: the key code opens it in the same tap, else the message.
        door_ = kit::TwoTapDoor({.animation = door,
                                 .sound = doorSound_,
                                 .to = "basehalla",
                                 .gate = Key::basedooropen,
                                 .whileGated = [this] { kit::applyitem(keyUse()); }});
    }

    kit::ItemUse keyUse() {
        // No sound of its own: the opening door sounds.
        return {.item = "basekey",
                .progress = Key::basedooropen,
                .refusal = [this] { popup_.show(); },
                .effect = [this] { door_.open(); }};
    }

    engine::Sound doorSound_;
    kit::Popup popup_;
    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasedoor() { return std::make_unique<BaseDoor>(); }

}  // namespace game
