// "medicalbay" (scene 26): the hub of the medical wing, behind the hall
// square's patched door: the node panel, the terminal, the revitalize
// chamber and the wall guard, with far views of the chamber and the guard.

#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "scenekit/lights.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

const kit::Exit kCloseUps[] = {
    {{71, 124, 88, 72}, "medipuzzle"},
    {{164, 124, 85, 72}, "medicalterminal"},
    {{279, 174, 111, 90}, "medicalrevita"},
    {{389, 130, 86, 84}, "medicalwallguard"},
};

constexpr kit::Area kGuardFar{386, 127, 74, 60};
constexpr kit::Area kChamberFar{277, 160, 116, 86};

// Under the hotspots; the empty guard once the purge gun is taken.
const kit::FarImage kGuardFarView[] = {
    {.file = "images/wallguardtakenafar.jpg",
     .area = kGuardFar,
     .shownWhen = {{Key::wallguardunlocked, 1}, {Key::purgegunremove, 1}}},
    {.file = "images/wallguardopenafar.jpg",
     .area = kGuardFar,
     .shownWhen = {{Key::wallguardunlocked, 1}, {Key::purgegunremove, 0}}},
};

// Over the chamber's hotspot; a tap on it still reaches the hotspot.
const kit::FarImage kChamberFarView[] = {
    {.file = "images/revitaopenafar.jpg",
     .area = kChamberFar,
     .shownWhen = {{Key::revitaopen, 1}, {Key::medkitremove, 1}}},
    {.file = "images/revitaopenafarmedkit.jpg",
     .area = kChamberFar,
     .shownWhen = {{Key::revitaopen, 1}, {Key::medkitremove, 0}}},
};

class MedicalBay : public LocationScene {
public:
    MedicalBay() : LocationScene(26) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/medicalbay.jpg", {240, 160, 480, 320});
        FlickReel loop = kit::reel(view, "images/medbayanim", 1, 6, {64, 62, 46, 46});
        loop.play(5, PlayOptions{.startFrame = 1, .endFrame = 6, .loop = 0});
        engine::Object consoleLight = kit::picture(view, "images/medbayterminalanimimg.jpg", {162, 126, 70, 38});
        consoleLight.setVisible(false);
        kit::farview(view, kGuardFarView);
        kit::exits(view, kCloseUps);
        kit::farview(view, kChamberFarView);
        kit::terminalblink(consoleLight);
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeMedicalbay() { return std::make_unique<MedicalBay>(); }

}  // namespace game
