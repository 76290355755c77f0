// "basecontrol" (scene 121): the base's control room, the last place of the
// game. The patrol commander on the com screen, the android and the hunter
// speak fourteen lines; the tap on the last goes on to the endings. While
// they talk the back button is held.

#include <memory>
#include <string>
#include <vector>

#include "scenekit/dialoguebox.h"
#include "scenekit/hotspot.h"
#include "scenekit/lights.h"
#include "scenekit/timeline.h"
#include "shell/flickreel.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

// Indexes into spec.portraits, set in build: 0 picks tyrex.jpg, 1 syrus.jpg, 2 hunter.jpg.
// Reordering either list without the other puts the wrong face beside a line.
constexpr int kCommander = 0, kAndroid = 1, kHunter = 2;

// The step numbers run from 1 to 14 without a gap, and kOver has to stay one past the last of
// them.
constexpr kit::DialogueLine kLines[] = {
    {1, TextKey("Hunter, this is Commander Tyrex of the border patrol. You have found the fugitive. Well done."),
     kCommander},
    {2, TextKey("Do not trust him. The commander did not send you after a saboteur. He sent you after a witness."),
     kAndroid},
    {3, TextKey("A witness to what? You fled the ship and left its crew to die."), kHunter},
    {4, TextKey("I left to save them. I shut the ship down so that it could not reach the colonies with its cargo."),
     kAndroid},
    {5, TextKey("The robots in its hold were built here. They were made for war, and they were to be sold to both sides."),
     kAndroid},
    {6, TextKey("I am the prototype. When I learned what the others were for, I refused to be copied."), kAndroid},
    {7, TextKey("The production logs of this base prove it. The commander signed every one of them."), kAndroid},
    {8, TextKey("He does not want me caught. He wants me silenced, and everyone who has heard me."), kAndroid},
    {9, TextKey("Enough. Hunter, the contract stands: destroy the unit and the reward is doubled."), kCommander},
    {10, TextKey("His ship is already above the base. Whatever you decide, he will not let you leave with the truth."),
     kAndroid},
    {11, TextKey("I cannot fight him. But you carry something that can."), kAndroid},
    {12, TextKey("The choice is yours, hunter. I will not run any more."), kAndroid},
    {13, TextKey("Your answer, hunter. Now."), kCommander},
    {14, TextKey("He is waiting. So am I."), kAndroid},
};
constexpr int kOver = 15;

constexpr double kFigureSpeed = 8;
constexpr PlayOptions kElevenFrames{.startFrame = 1, .endFrame = 11, .loop = 1};

// A figure behind the consoles turns one way and back, round and round.
struct Figure {
    // Two reels of the same eleven pictures, the second loaded from 11 down to 1, so the turn back
    // needs no backward playback and both can share kElevenFrames.
    FlickReel forward, reverse;
    std::string name;

    // Both reels start at alpha 0, so the figure stays unseen until the first step of run shows
    // the forward one.
    static Figure make(engine::Object view, std::string_view stem, kit::Area area, std::string name) {
        Figure f{kit::reel(view, stem, 1, 11, area), kit::reel(view, stem, 11, 1, area), std::move(name)};
        f.forward.object().setAlpha(0);
        f.reverse.object().setAlpha(0);
        return f;
    }

    // The two reels cover the same area, so one is hidden as the other starts; otherwise both
    // turns would show at once.
    static void swap(FlickReel& shown, FlickReel& other) {
        shown.object().setAlpha(1);
        other.object().setAlpha(0);
        shown.play(kFigureSpeed, kElevenFrames);
    }

    // Forward, the reverse 2000 ms later, forward again 3000 ms after that.
    void run(double firstAfterMs) {
        // Times count from the call to run. The last step calls run(0), whose first step shows the
        // forward reel again, giving a 5000 ms round without end. The steps capture this, so run
        // has to be called on the scene's own member, not on the local that make returns.
        kit::timeline(name, {
            {firstAfterMs, [this] { swap(forward, reverse); }},
            {firstAfterMs + 2000, [this] { swap(reverse, forward); }},
            {firstAfterMs + 5000, [this] { run(0); }},
        });
    }
};

class BaseControl : public LocationScene {
public:
    BaseControl() : LocationScene(121) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/basecontrolroom.jpg", {240, 160, 480, 320});
        android_ = Figure::make(view, "images/syrusendanim", {147, 168, 90, 144}, "syrusanim");
        kit::picture(view, "images/controlterminal2.jpg", {93, 153, 34, 34});
        com_ = Figure::make(view, "images/comendanim", {265, 167, 94, 138}, "comanim");

        kit::DialogueSpec spec;
        // This saved counter is also what the end of build reads to tell whether the talk is
        // already over.
        spec.counter = Key::diagend;
        spec.active = Key::diagactiveend;
        spec.lines = kLines;
        spec.portraits = {"images/tyrex.jpg", "images/syrus.jpg", "images/hunter.jpg"};
        spec.flashSound = loadSound("sounds/read.mp3");
        spec.endKeepsRunning = true;
        // Only the tap that brings the step to exactly 15 leads on; steps 2 to 14 just show the
        // next line. A visit that begins at 15 gets no such tap and is handled by the check at the
        // end of build.
        spec.afterTap = [](int step) {
            if (step == kOver) fadetoscene("scenemagnusend", "onhangarshuttleStart");
        };
        dialogue_ = kit::DialogueBox(view, std::move(spec));

        // Collects the three hidden pictures that blink. Each shares its area with a picture that
        // stays visible, such as controlterminal2 under controlterminal1, so a console never
        // leaves a gap while its blinking picture is off.
        std::vector<engine::Object> blinking{kit::hiddenPicture(view, "images/controlterminal1.jpg", {93, 153, 34, 34})};
        kit::picture(view, "images/controlrightterminal1.jpg", {341, 156, 74, 28});
        blinking.push_back(kit::hiddenPicture(view, "images/controlrightterminal2.jpg", {341, 156, 74, 28}));
        kit::picture(view, "images/controlterminalmid1.jpg", {218, 151, 36, 24});
        blinking.push_back(kit::hiddenPicture(view, "images/controlterminalmid2.jpg", {218, 151, 36, 24}));
        kit::terminalblink(std::move(blinking));

        // The offset keeps the figures from turning in step: com_ swaps at 0 and 2000 ms and
        // restarts at 5000, android_ at 1000, 3000 and 6000.
        android_.run(1000);
        com_.run(0);

        // Closed while the endings played, the app comes back here with the
        // talk already over: go on to the endings once the room has settled.
        if (value(Key::diagend) >= kOver)
            kit::after("controlended", 400, [] { fadetoscene("scenemagnusend", "onhangarshuttleStart"); });
    }

    // Held by the scene because the timeline steps keep pointers to these figures after build
    // returns.
    Figure android_, com_;
    kit::DialogueBox dialogue_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasecontrol() { return std::make_unique<BaseControl>(); }

}  // namespace game
