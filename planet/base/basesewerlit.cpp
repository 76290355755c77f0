// "basesewerlit" (scene 118): the sewer with its plants burnt away. Once the
// communications terminal has drained it, the chest at the bottom is in reach.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

const kit::Exit kVent[] = {{{138, 145, 87, 94}, "basesewervent"}};

class BaseSewerLit : public LocationScene {
public:
    BaseSewerLit() : LocationScene(118) {}

private:
    void build(engine::Object view) override {
        const bool drained = isOn(Key::basesewerdrained);
        kit::picture(view, "images/sewer.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "tube", "images/tubepickup.jpg", {128, 247, 54, 32});
        kit::picture(view, "images/basesewerlitcover.jpg", {208, 189, 166, 32});
        kit::picture(view, "images/sewerdrained.jpg", {307, 249, 346, 142}).setVisible(drained);
        kit::hotspot(view, {215, 225, 101, 43}, kit::leadsTo("basesewerchest"),
                     [] { return isOn(Key::basesewerdrained); });
        kit::exits(view, kVent);
        // The last of the twelve frames is not part of the ripple.
        FlickReel water = kit::reel(view, "images/sewernobrambleanim", 1, 12, {285, 256, 296, 128});
        water.play(8, PlayOptions{.startFrame = 1, .endFrame = 11, .loop = 0});
        water.object().setVisible(!drained);
        engine::nameObject("sewerwater", water.object());
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasesewerlit() { return std::make_unique<BaseSewerLit>(); }

}  // namespace game
