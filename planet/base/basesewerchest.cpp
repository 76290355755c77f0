// "basesewerchest" (scene 119): the chest at the bottom of the drained
// sewer, holding the security key. The lid must be opened on every visit
// until the key is taken.

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kChest{234, 141, 224, 164};
constexpr double kLidMs = 625;  // the lid's five frames at speed 8, and a little more

class BaseSewerChest : public LocationScene {
public:
    BaseSewerChest() : LocationScene(119) {}

private:
    void build(engine::Object view) override {
        lockSound_ = loadSound("sounds/lockeropen.mp3");
        kit::picture(view, "images/sewerchest.jpg", {240, 160, 480, 320});
        lid_ = kit::reel(view, "images/sewerchestanim", 1, 5, kChest);
        kit::hiddenHotspot(lid_.object(), kit::Hidden::invisible, [this] { tap(); });
        keyTaken_ = kit::picture(view, "images/securitykeytaken.jpg", kChest);
        keyTaken_.setVisible(isOn(Key::securitykeyremove));
    }

    void tap() {
        if (isOn(Key::securitykeyremove) || busy_) return;
        if (!open_) {
            lid_.object().setVisible(true);
            lid_.play(8, PlayOptions{.startFrame = 1, .endFrame = 5, .loop = 1});
            engine::play(lockSound_);
            busy_ = true;
            kit::after("sewerchestopen", kLidMs, [this] {
                busy_ = false;
                open_ = true;
            });
            return;
        }
        kit::giveitem("securitykey", [this] { keyTaken_.setVisible(true); });
    }

    engine::Sound lockSound_;
    FlickReel lid_;
    engine::Object keyTaken_;
    bool open_ = false, busy_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasesewerchest() { return std::make_unique<BaseSewerChest>(); }

}  // namespace game
