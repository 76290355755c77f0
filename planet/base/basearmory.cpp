// "basearmory" (scene 100): the base armory, with the tile-locked chest and
// the table under two blinking lights. The room shows the chest as the
// puzzle left it: shut, swinging open while the hook still lies inside, or
// standing open and empty.

#include "engine/audio.h"
#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr const char* kStash = "onTouchhalledoor";
constexpr kit::Area kChest{358, 181, 164, 120};
constexpr double kLightTwoLateMs = 1000;

class BaseArmory : public LocationScene {
public:
    BaseArmory() : LocationScene(100) {}

private:
    void build(engine::Object view) override {
        engine::Sound lidSound = loadSound("sounds/hatchopen.mp3");
        kit::picture(view, "images/basearmory.jpg", {240, 160, 480, 320});
        engine::Object light1 = kit::picture(view, "images/basearmtable1.jpg", {167, 209, 192, 172});
        engine::Object light2 = kit::picture(view, "images/basearmtable2.jpg", {167, 209, 192, 172});
        light1.setAlpha(0);
        light2.setAlpha(0);
        engine::nameObject("basearmtable1", light1);
        engine::nameObject("basearmtable2", light2);

        kit::hotspot(view, {366, 193, 158, 108}, [] {
            fadetoscene(isOn(Key::basearmorychestopen) ? "basearmorychestopen" : "basearmorychest", kStash);
        });
        kit::hotspot(view, {185, 193, 158, 108}, kit::leadsTo("basearmorytable", kStash));

        engine::Object openChest = kit::hiddenPicture(view, "images/armorychestanim5.jpg", kChest);
        FlickReel lid = kit::reel(view, "images/armorychestanim", 1, 5, kChest);
        lid.object().setVisible(false);

        glowcycle({.lead = light1, .halfMs = 500, .inKey = "light1fadein", .outKey = "light1fadeout"});
        kit::after("titlelightstartonea", kLightTwoLateMs, [light2] {
            glowcycle({.lead = light2, .halfMs = 1000, .inKey = "light2fadein", .outKey = "light2fadeout"});
        });

        // While the hook is still inside, every visit swings the lid open again.
        if (isOn(Key::basearmorychestopen) && !isOn(Key::grapplinghookremove)) {
            engine::play(lidSound);
            lid.object().setVisible(true);
            lid.play(8, PlayOptions{.startFrame = 1, .endFrame = 5, .loop = 1});
        } else if (isOn(Key::basearmorychestopen)) {
            openChest.setVisible(true);
        }
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasearmory() { return std::make_unique<BaseArmory>(); }

}  // namespace game
