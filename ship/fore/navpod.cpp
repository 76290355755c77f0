// "navpod" (scene 56): the space-suit pod of the navigation room. It stays
// shut until the navigation core is activated; then it stands open with the
// suit, which the player takes for the walk outside.

#include "engine/display.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kOpenPod{214, 141, 188, 282};

class NavPod : public LocationScene {
public:
    NavPod() : LocationScene(56) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/navpod.jpg", {240, 160, 480, 320});
        engine::Object suit = kit::picture(view, "images/navpodsuit.jpg", kOpenPod);
        engine::Object empty = kit::picture(view, "images/navpodempty.jpg", kOpenPod);
        suit.setVisible(false);
        empty.setVisible(false);
        const float size = state().language == "de" ? 12 : 14;
        popup_ = kit::Popup(view, {.message = TextKey("The pod won't open. It must be activated elsewhere."),
                                   .name = "pod",
                                   .size = size});
        engine::Object closed = kit::hotspot(view, {242, 152, 117, 204}, [this] { popup_.show(); });

        const bool open = isOn(Key::navcoreactivated);
        // The closed pod lies over the open one's picture: open, it must let the taps through.
        closed.setHitTestable(!open);
        suit.setVisible(open && !isOn(Key::spacesuitremove));
        empty.setVisible(open && isOn(Key::spacesuitremove));

        // A hidden picture takes no taps, so the suit answers only while it hangs there.
        kit::makeHotspot(suit, [suit, empty]() mutable {
            kit::giveitem("spacesuit", [&] {
                suit.setVisible(false);
                empty.setVisible(true);
            });
        });
    }

    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeNavpod() { return std::make_unique<NavPod>(); }

}  // namespace game
