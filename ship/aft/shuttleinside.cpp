// "shuttleinside": inside the damaged shuttle in the hangar. On the first
// visit the hunter's monologue holds the back button. The controls lead to
// their close-up; the two storage cabinets stay shut until the shuttle
// terminal unlocks them, then the left one opens on a tap and the jammed
// right one only with the pry bar. An open cabinet leads to its close-up.

#include <memory>

#include "engine/audio.h"
#include "engine/display.h"
#include "frontend/fullscreenkit.h"
#include "scenekit/dialoguebox.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::DialogueLine kMonologue[] = {
    {1, TextKey("Just great. My shuttle took a real beating on the way in, and the controls are fried."), 0},
    {2, TextKey("I'm not getting off this derelict until I find a way to repair the shuttle."), 0},
};

class ShuttleInside : public LocationScene {
public:
    ShuttleInside() : LocationScene(4) {}

private:
    void build(engine::Object view) override {
        hatchopen_ = loadSound("sounds/hatchopen.mp3");

        kit::picture(view, "images/insideshuttle.jpg", {240, 160, 480, 320});
        leftOpen_ = kit::picture(view, "images/shuttle_left_open.jpg", {129, 162, 88, 168});
        rightOpen_ = kit::picture(view, "images/shuttle_right_open.jpg", {353, 162, 88, 168});
        // The lights take no touches: a tap on one reaches its cabinet.
        leftLight_ = kit::picture(view, "images/leftcabinetunlock.jpg", {157, 163, 32, 32});
        rightLight_ = kit::picture(view, "images/rightcabinetunlock.jpg", {323, 163, 32, 32});
        engine::Object glowLeft = kit::picture(view, "images/shuttleglowleft.jpg", {41, 159, 82, 240});
        engine::Object glowRight = kit::picture(view, "images/shuttleglowright.jpg", {439, 159, 82, 240});
        glowLeft.setAlpha(0);
        glowRight.setAlpha(0);

        kit::hotspot(view, {240, 158, 110, 119}, [this] {
            if (monologue_.active()) monologue_.flash();
            else toControls_();
        });
        // Shut, a cabinet shows no picture; its open picture takes the taps all the same.
        kit::hiddenHotspot(leftOpen_, kit::Hidden::invisible, [this] { tapLeftCabinet(); });
        kit::hiddenHotspot(rightOpen_, kit::Hidden::invisible, [this] { tapRightCabinet(); });

        kit::DialogueSpec monologue;
        monologue.counter = Key::diagshuttle;
        monologue.active = Key::diagactiveshuttle;
        monologue.lines = kMonologue;
        monologue.portraits = {"images/hunter.jpg"};
        monologue.flashSound = loadSound("sounds/read.mp3");
        monologue_ = kit::DialogueBox(view, std::move(monologue));

        // Both messages share one band; only one of them can come up in a visit.
        popup_ = kit::Popup(view, {"The storage compartment is locked", "cabinet"});
        popup_.showsWith("The compartment is jammed shut!");

        forceRight_.item = "prybar";
        forceRight_.progress = Key::shuttlecabinetrightunjammed;
        forceRight_.refusal = [this] { message("The compartment is jammed shut!"); };
        forceRight_.sound = hatchopen_;
        forceRight_.effect = [this] {
            progress(Key::shuttlecabinetrightopen, 1);
            showCabinets();
        };

        showCabinets();
        GlowSpec glow;
        glow.lead = glowRight;
        glow.followers = {glowLeft};
        glow.halfMs = 1000;
        glowcycle(std::move(glow));
    }

    // An unlocked cabinet shows its light while shut and its open image once open.
    void showCabinets() {
        const bool unlocked = isOn(Key::shuttlecabinetsunlocked);
        const bool leftOpen = isOn(Key::shuttlecabinetleftopen), rightOpen = isOn(Key::shuttlecabinetrightopen);
        rightLight_.setVisible(unlocked && !rightOpen);
        leftLight_.setVisible(unlocked && !leftOpen);
        leftOpen_.setVisible(unlocked && leftOpen);
        rightOpen_.setVisible(unlocked && rightOpen);
    }

    void message(TextKey text) {
        popup_.setMessage(text);
        popup_.show();
    }

    void tapLeftCabinet() {
        if (!isOn(Key::shuttlecabinetsunlocked)) {
            message("The storage compartment is locked");
        } else if (!isOn(Key::shuttlecabinetleftopen)) {
            engine::play(hatchopen_);
            // Held in the game state only: after a restart the cabinet is shut again.
            setState(Key::shuttlecabinetleftopen, 1);
            showCabinets();
        } else {
            toLeftCabinet_();
        }
    }

    void tapRightCabinet() {
        if (!isOn(Key::shuttlecabinetsunlocked)) {
            if (!isOn(Key::prybarselected)) message("The storage compartment is locked");
        } else if (!isOn(Key::shuttlecabinetrightunjammed)) {
            kit::applyitem(forceRight_);
        } else if (isOn(Key::shuttlecabinetrightopen)) {
            toRightCabinet_();
        }
    }

    const kit::Action toControls_ = kit::leadsTo("shuttlecontrols");
    const kit::Action toLeftCabinet_ = kit::leadsTo("shuttleleftcabinet");
    const kit::Action toRightCabinet_ = kit::leadsTo("shuttlerightcabinet");
    engine::Sound hatchopen_;
    engine::Object leftOpen_, rightOpen_, leftLight_, rightLight_;
    kit::DialogueBox monologue_;
    kit::Popup popup_;
    kit::ItemUse forceRight_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeShuttleinside() { return std::make_unique<ShuttleInside>(); }

}  // namespace game
