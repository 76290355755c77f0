// "engineering" (scene 8): the hub of the engineering deck, with the two halves
// of the power-core puzzle, the terminal, and the card door to engine room two
// that the yellow key card opens for good.

#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/lights.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kDevices[] = {
    {{256, 144, 69, 75}, "engrotatedevice"},
    {{61, 151, 72, 57}, "engbardevice"},
    {{164, 172, 79, 87}, "engterminal"},
};

class Engineering : public LocationScene {
public:
    Engineering() : LocationScene(8) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/engineering.jpg", {240, 160, 480, 320});
        engine::Object statusLight = kit::picture(view, "images/engterminalanimimg.jpg", {164, 156, 86, 30});
        statusLight.setVisible(false);
        engine::Object glow = kit::picture(view, "images/engglow.jpg", {248, 49, 106, 98});
        FlickReel flashing = kit::reel(view, "images/englight", 0, 5, {65, 76, 88, 78});
        flashing.play(5, PlayOptions{.startFrame = 1, .endFrame = 6, .loop = 0});

        FlickReel door = kit::reel(view, "images/engdoor", 1, 5, {374, 157, 160, 230});
        door.object().setAlpha(0);
        engine::Object doorArea = kit::touchArea(view, {372, 149, 122, 160});
        kit::exits(view, kDevices);

        popup_ = kit::Popup(view, {.message = "This door requires a key card to open", .name = "door"});

        // Until the card has been used the door is a card reader; the card opens it in the same tap.
        door_ = kit::TwoTapDoor({.animation = door,
                                 .target = doorArea,
                                 .speed = 10,
                                 .to = "engroomtwo",
                                 .gate = Key::engdooropened,
                                 .whileGated = [this] { kit::applyitem(cardUse()); }});

        glowcycle({.lead = glow, .halfMs = 400, .first = FirstHalf::out});
        kit::terminalblink(statusLight);
    }

    kit::ItemUse cardUse() {
        // No sound of its own: the door's opening plays the door sound.
        return {.item = "yellowcard",
                .progress = Key::engdooropened,
                .refusal = [this] { popup_.show(); },
                .effect = [this] { door_.open(); }};
    }

    kit::Popup popup_;
    kit::TwoTapDoor door_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeEngineering() { return std::make_unique<Engineering>(); }

}  // namespace game
