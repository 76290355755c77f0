// "crewman" (scene 47): the injured crewman of the crew quarters. Spoken to,
// he manages two lines and passes out; the medical kit brings him round for
// the rest of his story, at whose end he hands over his red key card. His
// knife lies beside him and can be taken whenever the box is closed.

#include <memory>

#include "engine/audio.h"
#include "frontend/fullscreenkit.h"
#include "scenekit/dialoguebox.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/flickreel.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr int kCrewman = 0, kHunter = 1;

// Step 3 has no line: he has passed out and waits for the medical kit.
// Step 11 has none either: the card is given and the dialogue is over.
constexpr kit::DialogueLine kLines[] = {
    {1, TextKey("Please... help me. I'm hurt badly and I can't get up."), kCrewman},
    {2, TextKey("There's a medical bay past the hall... I can't... stay awake..."), kCrewman},
    {4, TextKey("Thank you, stranger. That medical kit saved my life."), kCrewman},
    {5, TextKey("What happened on this ship? Where is the rest of the crew?"), kHunter},
    {6, TextKey("The crew was evacuated. A man who came aboard as a patient was a saboteur."),
     kCrewman},
    {7, TextKey("When we unmasked him, he fled into the maintenance shafts. No one could follow him."), kCrewman},
    {8, TextKey("He shut down life support on his way. The ship's orbit is decaying and it won't hold much longer."),
     kCrewman},
    {9, TextKey("Then he's the one I came for. That saboteur is my bounty."), kHunter},
    {10, TextKey("Take my key card, it opens the way forward. Find him and stop him before it's too late."), kCrewman},
};
constexpr int kPassedOut = 3, kCardGiven = 11;

constexpr kit::Area kCrewmanArea{163, 140, 98, 90};
constexpr double kAnimSpeed = 5;

class Crewman : public LocationScene {
public:
    Crewman() : LocationScene(47) {}

private:
    void build(engine::Object view) override {
        talk_ = loadSound("sounds/talk.mp3");
        healthsound_ = loadSound("sounds/repdoor.mp3");
        const bool german = state().language == "de";

        kit::picture(view, "images/crewmanbg.jpg", {240, 160, 480, 320});
        forward_ = kit::reel(view, "images/crewmananim", 1, 4, kCrewmanArea);
        forward_.object().setVisible(false);
        reverse_ = FlickReel::newAnim(view,
                                      {"images/crewmananim4.jpg", "images/crewmananim3.jpg", "images/crewmananim2.jpg",
                                       "images/crewmananim1.jpg"},
                                      kCrewmanArea.w, kCrewmanArea.h);
        reverse_.object().setPosition(kCrewmanArea.x, kCrewmanArea.y);
        reverse_.object().setVisible(false);
        kit::itemPicture(view, "knife", "images/knifepickup.jpg", {50, 219, 100, 84},
                         [this] { return !dialogue_.active(); });
        kit::hotspot(view, {275, 173, 332, 131}, [this] { tapCrewman(); });

        kit::DialogueSpec spec;
        spec.counter = Key::diagcrewman;
        spec.active = Key::diagactivecrewman;
        spec.lines = kLines;
        spec.portraits = {"images/crewman.jpg", "images/hunter.jpg"};
        spec.flashSound = loadSound("sounds/read.mp3");
        spec.textSizeIn = {{"de", 11}};
        spec.afterTap = [this](int step) { afterTap(step); };
        dialogue_ = kit::DialogueBox(view, std::move(spec));

        popup_ = kit::Popup(view, {.message = "The crewman has passed out from his injuries",
                                   .name = "crewman",
                                   .size = german ? 11.0f : 16.0f,
                                   .hideMs = 4000});
        medkit_ = {.item = "medkit",
                   .refusal = [this] { popup_.show(); },
                   .sound = healthsound_,
                   .effect = [this] { speak(4); }};
    }

    void tapCrewman() {
        if (dialogue_.active()) return;
        if (dialogue_.step() == 0) {
            engine::play(talk_);
            speak(1);
        } else if (dialogue_.step() == kPassedOut) {
            // With anything but the medical kit selected, the message.
            kit::applyitem(medkit_);
        }
    }

    // Opens a stretch of the dialogue at `step` as he stirs.
    void speak(int step) {
        dialogue_.start(step);
        play(forward_, reverse_);
    }

    void afterTap(int step) {
        if (step == 2) play(reverse_, forward_);
        if (step == kCardGiven) kit::giveitem("redcard");
    }

    // The four frames once, resting on the last; the other animation goes.
    static void play(FlickReel& shown, FlickReel& other) {
        other.object().setVisible(false);
        shown.object().setVisible(true);
        shown.play(kAnimSpeed, PlayOptions{.startFrame = 1, .endFrame = 4, .loop = 1});
    }

    engine::Sound talk_, healthsound_;
    FlickReel forward_, reverse_;
    kit::DialogueBox dialogue_;
    kit::Popup popup_;
    kit::ItemUse medkit_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeCrewman() { return std::make_unique<Crewman>(); }

}  // namespace game
