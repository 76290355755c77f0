// "engroomtwo" (scene 13): engine room two, behind the engineering card door.
// Its wall lights come on one by one and go dark together, its console
// blinks, and the repair chamber on the right needs power before it opens:
// until the crystal is in, a tap on it leads to the chamber's power
// compartment. Powered, the chamber takes the damaged space suit and, once
// the repair terminal has run its cycle, gives back the hazmat suit.

#include <array>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/lights.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

const kit::Exit kExits[] = {
    {{112, 157, 190, 200}, "engroomtwopipe", "onTouchterminal"},
    {{287, 158, 101, 70}, "engroomtwoterminal", "onTouchterminal"},
};
constexpr kit::Area kChamber{418, 165, 112, 164};

// From the left edge inwards, each smaller than the one before.
constexpr kit::Picture kWallLights[] = {
    {"images/engrmlight1.jpg", {14, 150, 28, 120}},
    {"images/engrmlight2.jpg", {40, 150, 24, 104}},
    {"images/engrmlight3.jpg", {62, 150, 20, 88}},
    {"images/engrmlight4.jpg", {80, 150, 16, 72}},
    {"images/engrmlight5.jpg", {95, 150, 12, 56}},
};
constexpr const char* kLightOn[] = {"light1alphaon", "light2alphaon", "light3alphaon", "light4alphaon",
                                    "light5alphaon"};
constexpr const char* kLightOff[] = {"light1alphaona", "light2alphaonb", "light3alphaonc", "light4alphaond",
                                     "light5alphaone"};
constexpr double kLightFadeMs = 500;

// What the chamber shows, by whether a suit lies in it, whether it is
// repaired and whether the chamber stands open; none: the closed, empty chamber.
enum ChamberPicture : std::size_t { openEmpty, openDamaged, openRepaired, closedDamaged, closedRepaired, none };
constexpr kit::Picture kChamberPictures[] = {
    {"images/repchamberopenempty.jpg", {415, 157, 130, 162}},
    {"images/repchamberopendmgsuit.jpg", {415, 157, 130, 162}},
    {"images/repchamberopenrepsuit.jpg", {415, 157, 130, 162}},
    {"images/repchambercloseddmgsuit.jpg", {415, 157, 130, 162}},
    {"images/repchamberclosedrepsuit.jpg", {415, 157, 130, 162}},
};

ChamberPicture chamberPicture(bool suit, bool repaired, bool open) {
    if (!suit) return open ? openEmpty : none;
    if (open) return repaired ? openRepaired : openDamaged;
    return repaired ? closedRepaired : closedDamaged;
}

class EngRoomTwo : public LocationScene {
public:
    EngRoomTwo() : LocationScene(13) {}

private:
    void build(engine::Object view) override {
        repdoor_ = loadSound("sounds/repdoor.mp3");
        open_ = false;

        kit::picture(view, "images/engineeringroom2.jpg", {240, 160, 480, 320});
        engine::Object console = kit::picture(view, "images/eng2terminalanimimg.jpg", {289, 150, 88, 28});
        console.setVisible(false);
        lights_ = kit::pictures(view, kWallLights);
        for (std::size_t i = 0; i < lights_.size(); ++i) {
            lights_[i].setAlpha(0);
            engine::nameObject("engrmlight" + std::to_string(i + 1), lights_[i]);
        }
        chamber_ = kit::pictures(view, kChamberPictures);

        kit::exits(view, kExits);
        kit::hotspot(view, kChamber, [this] { tapChamber(); });

        kit::terminalblink(console);
        lightOn(0);
        showChamber();
    }

    void tapChamber() {
        if (!isOn(Key::crystalinrepchamber)) {
            fadetoscene("repchamber", "onTouchterminal");
        } else if (!open_) {
            engine::play(repdoor_);
            open_ = true;
            showChamber();
        } else if (isOn(Key::damagedspacesuitselected)) {
            kit::applyitem({.item = "damagedspacesuit", .progress = Key::suitinchamber, .effect = [this] {
                                showChamber();
                            }});
        } else if (isOn(Key::suitrepaired) && isOn(Key::suitinchamber)) {
            // With a full bar the suit stays where it lies.
            if (!kit::giveitem("hazmat")) return;
            progress(Key::suitinchamber, 0);
            showChamber();
        }
    }

    void showChamber() {
        const ChamberPicture shown = chamberPicture(isOn(Key::suitinchamber), isOn(Key::suitrepaired), open_);
        for (std::size_t i = 0; i < chamber_.size(); ++i) chamber_[i].setVisible(i == shown);
    }

    // The lights come on one after another; when the last is on, all go dark
    // together, and the chain begins again.
    void lightOn(std::size_t i) {
        transitionStash().put(kLightOn[i], engine::transitionTo(lights_[i], engine::Prop::Alpha, 1, kLightFadeMs,
                                                                engine::Ease::Linear, [this, i] {
                                                                    if (i + 1 < lights_.size()) lightOn(i + 1);
                                                                    else lightsOff();
                                                                }));
    }

    void lightsOff() {
        for (std::size_t i = 0; i < lights_.size(); ++i) {
            std::function<void()> again;
            if (i + 1 == lights_.size()) again = [this] { lightOn(0); };
            transitionStash().put(kLightOff[i], engine::transitionTo(lights_[i], engine::Prop::Alpha, 0, kLightFadeMs,
                                                                     engine::Ease::Linear, std::move(again)));
        }
    }

    engine::Sound repdoor_;
    std::vector<engine::Object> lights_, chamber_;
    bool open_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeEngroomtwo() { return std::make_unique<EngRoomTwo>(); }

}  // namespace game
