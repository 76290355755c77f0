// "armory" (scene 25): the weapons room behind the crew quarters, under a
// flickering light, with its crate, locker, safe and missile rack. The safe
// is seen open from here once the missile puzzle is solved.

#include <vector>

#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "ship/mid/armorycolours.h"

namespace game {

namespace {

const kit::Exit kCloseUps[] = {
    {{424, 152, 99, 113}, "armorycrate", "onTouchhallbdoor"},
    {{233, 95, 99, 113}, "armorysafe", "onTouchhallbdoor"},
    {{329, 104, 73, 155}, "armorylocker", "onTouchhallbdoor"},
    {{91, 106, 138, 149}, "armorymissiles", "onTouchhallbdoor"},
};

constexpr kit::Area kSafeFar{231, 93, 72, 62};

// The safe's cover, open with the blaster or taken, only while every missile is blue.
std::vector<kit::FarImage> safeFarView() {
    std::vector<kit::FlagIs> allBlue;
    for (armory::Side s : armory::kSides) allBlue.push_back({armory::missileKey(s), armory::kBlue});
    auto with = [&](double blasterTaken) {
        std::vector<kit::FlagIs> flags = allBlue;
        flags.push_back({Key::blasterremove, blasterTaken});
        return flags;
    };
    return {
        {.file = "images/armcoveropengun.jpg", .area = kSafeFar, .shownWhen = with(0), .chain = 1},
        {.file = "images/armcoveropentaken.jpg", .area = kSafeFar, .shownWhen = with(1), .chain = 1},
    };
}

class Armory : public LocationScene {
public:
    Armory() : LocationScene(25) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/armory.jpg", {240, 160, 480, 320});
        kit::exits(view, kCloseUps);
        // Over the crate and the locker; taps pass through it to them.
        FlickReel light = kit::reel(view, "images/armorylightanim", 1, 5, {405, 186, 150, 190});
        light.play(3, PlayOptions{.startFrame = 1, .endFrame = 5, .loop = 0});
        const auto far = safeFarView();
        kit::farview(view, far);
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeArmory() { return std::make_unique<Armory>(); }

}  // namespace game
