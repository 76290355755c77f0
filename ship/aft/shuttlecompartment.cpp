// "shuttlecompartment": the shuttle's outer compartment, seen from the
// hangar. Four bolts hold its cover until the plasma drill takes them out;
// behind it sits the power crystal, whose removal also cuts the energy grid
// of the right shuttle cabinet. Every visit shows the cover shut.

#include <array>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

// The bolts in the order the drill takes them: clockwise from the top left.
struct Bolt {
    kit::Picture hole;   // drilled out
    kit::Picture drill;  // at work on it
    float x, y;          // the welding set while it drills here
};
constexpr Bolt kBolts[] = {
    {{"images/scompemptytopleft.jpg", {74, 75, 64, 64}}, {"images/drilltopleft.png", {44, 75, 100, 100}},
     70, 75},
    {{"images/scompemptytopright.jpg", {405, 78, 64, 64}}, {"images/drilltopright.png", {437, 75, 100, 100}},
     410, 75},
    {{"images/scompemptybotright.jpg", {405, 177, 64, 64}}, {"images/drillbotright.png", {437, 195, 100, 100}},
     410, 176},
    {{"images/scompemptybotleft.jpg", {72, 175, 64, 64}}, {"images/drillbotleft.png", {44, 195, 100, 100}},
     70, 176},
};
constexpr double kBoltMs = 700;

class ShuttleCompartment : public LocationScene {
public:
    ShuttleCompartment() : LocationScene(3) {}

private:
    void build(engine::Object view) override {
        repairsound_ = loadSound("sounds/repair.mp3");
        hatchopen_ = loadSound("sounds/hatchopen.mp3");
        loadOneShot("powerdownsound", "sounds/powerdown.mp3");
        drillidle_ = true;
        coveropen_ = false;

        kit::picture(view, "images/shuttlecompartment.jpg", {240, 160, 480, 320});
        cover_ = kit::picture(view, "images/shuttlecompcover.jpg", {240, 127, 480, 254});
        crystal_ = kit::picture(view, "images/shuttlecompcrystal.jpg", {241, 105, 456, 122});
        crystal_.setVisible(false);
        for (std::size_t i = 0; i < holes_.size(); ++i) {
            holes_[i] = kit::picture(view, std::string(kBolts[i].hole.file), kBolts[i].hole.area);
            holes_[i].setVisible(isOn(Key::shuttlecompartmentopen));
        }

        kit::hotspot(view, {241, 134, 393, 169}, [this] { compartment(); });
        popup_ = kit::Popup(view, {.message = "The door is secured down by bolts", .name = "bolt"});
        // In a group of its own, the welding shows over the cover and the
        // drilled holes, while the drill at work stands in front of its sparks.
        welding_ = kit::weldingset(engine::newGroup(view), {.x = 240, .y = 160, .oneEmitter = true});

        for (std::size_t i = 0; i < drills_.size(); ++i) {
            drills_[i] = kit::picture(view, std::string(kBolts[i].drill.file), kBolts[i].drill.area);
            drills_[i].setVisible(false);
        }
    }

    void compartment() {
        if (!isOn(Key::shuttlecompartmentopen)) {
            kit::applyitem({.item = "plasmadrill",
                            .progress = Key::shuttlecompartmentopen,
                            .refusal = [this] { popup_.show(); },
                            .effect = [this] { drill(); }});
        } else if (drillidle_ && !coveropen_) {
            cover_.setVisible(false);
            for (auto& h : holes_) h.setVisible(false);
            if (!isOn(Key::powercrystalremove)) crystal_.setVisible(true);
            coveropen_ = true;
            engine::play(hatchopen_);
        } else if (coveropen_ && !isOn(Key::powercrystalremove)) {
            playOneShot("powerdownsound", 4);
            kit::giveitem("powercrystal", [this] { crystal_.setVisible(false); });
        }
    }

    void drill() {
        drillidle_ = false;
        std::vector<kit::WeldStop> stops;
        for (std::size_t i = 0; i < drills_.size(); ++i)
            stops.push_back({kBoltMs * static_cast<double>(i), kBolts[i].x, kBolts[i].y, drills_[i], holes_[i]});
        kit::weldalong({.set = welding_,
                        .stops = std::move(stops),
                        .endMs = kBoltMs * static_cast<double>(drills_.size()),
                        .sound = repairsound_,
                        .stashName = "drillsequence",
                        .done = [this] { drillidle_ = true; }});
    }

    engine::Object cover_, crystal_;
    std::array<engine::Object, 4> holes_, drills_;
    kit::Emitters welding_;
    kit::Popup popup_;
    engine::Sound repairsound_, hatchopen_;
    bool drillidle_ = true, coveropen_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeShuttlecompartment() { return std::make_unique<ShuttleCompartment>(); }

}  // namespace game
