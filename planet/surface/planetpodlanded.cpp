// "planetpodlanded" (scene 69): the landing site, where the pod came down and
// the planet begins. On the first visit the hunter says three lines; only
// then do the path to the cave and the wrecked terminal answer. It has no
// parent room, so the back button only sounds here.

#include "scenekit/dialoguebox.h"
#include "scenekit/hotspot.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::DialogueLine kMonologue[] = {
    {1, TextKey("I made it down in one piece, but some of my gear was lost in the impact."), 0},
    {2, TextKey("My helmet is cracked. Luckily the air here is breathable."), 0},
    {3, TextKey("Time to find that bounty."), 0},
};

// The monologue's last tap sets the step to 4.
constexpr double kMonologueOver = 4;

class PlanetPodLanded : public LocationScene {
public:
    PlanetPodLanded() : LocationScene(69) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/podlanded.jpg", {240, 160, 480, 320});
        kit::hotspot(view, {218, 139, 126, 245}, kit::leadsTo("planetcave"), [] { return monologueOver(); });
        kit::hotspot(view, {328, 225, 77, 103}, [this] { popup_.show(); }, [] { return monologueOver(); });
        popup_ = kit::Popup(view, {.message = "The terminal is damaged beyond repair.", .name = "terminal"});

        // Nothing to lock: the back button has no target here.
        kit::DialogueSpec monologue;
        monologue.counter = Key::diaglanded;
        monologue.active = Key::diagactivelanded;
        monologue.lines = kMonologue;
        monologue.portraits = {"images/hunter.jpg"};
        monologue.backLock = false;
        monologue_ = kit::DialogueBox(view, std::move(monologue));
    }

    static bool monologueOver() { return value(Key::diaglanded) == kMonologueOver; }

    kit::Popup popup_;
    kit::DialogueBox monologue_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetpodlanded() { return std::make_unique<PlanetPodLanded>(); }

}  // namespace game
