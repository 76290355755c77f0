/*
 * Plays a timed opening and then waits for a single tap. build makes every picture at once, with
 * the door scene hidden under a black rectangle, and intro starts a chain of timers that ends in
 * entrance. Only entrance lets the door take touches, although its listener is attached in
 * onEnter. The tap fades out the letters and prompts, the end of the English prompt's fade opens
 * the door, and a last timer starts the change to the title menu. Each step is started by the one
 * before it, so a change in one delay shifts all that follows.
 */
#include "frontend/titlestart.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "shell/flickreel.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

// "Morvane" and "Talvex", one image per letter, and where each comes to rest.
struct Letter {
    // Becomes part of the file name: 'm' loads images/titlestartm.png. The v, a and e of the two
    // words share their pictures.
    char letter;
    float x;
};
constexpr Letter kLetters[] = {
    {'m', 55}, {'o', 87}, {'r', 117}, {'v', 148}, {'a', 176}, {'n', 198}, {'e', 219},
    {'t', 266}, {'a', 297}, {'l', 328}, {'v', 358}, {'e', 390}, {'x', 422},
};
constexpr float kLetterY = 55, kLetterStartX = 700, kLetterSize = 35;
// Letter k starts k times 70 ms late. The thirteenth starts after 840 ms and, with its slide of
// 800, lands 1640 ms after the entrance begins.
constexpr double kLetterStaggerMs = 70;

// The tap prompt in each language; only the player's shows, all five move.
struct Prompt {
    std::string_view language;
    const char* file;
    float w, h;
    float x, y;
    // The size the pulse shrinks to; w and h are the full size. The English prompt goes between
    // 200 by 40 and 248 by 48.
    float smallW, smallH;
    bool overLetters;
};
constexpr Prompt kPrompts[] = {
    {"en", "images/touchtostart.png", 248, 48, 690, 250, 200, 40, false},
    {"de", "images/touchtostartde.png", 443, 32, 700, 240, 354, 26, true},
    {"ko", "images/touchtostartko.png", 142, 36, 690, 240, 114, 29, true},
    {"es", "images/touchtostartes.png", 220, 34, 690, 240, 176, 27, true},
    {"ja", "images/touchtostartja.png", 200, 35, 690, 240, 160, 28, true},
};
// Must stay the index of the "en" row. It is the fallback language, the leader of the pulse, and
// the prompt whose callbacks move the scene on.
constexpr std::size_t kEnglish = 0;

std::size_t promptOf(std::string_view language) {
    for (std::size_t i = 0; i < std::size(kPrompts); ++i)
        if (kPrompts[i].language == language) return i;
    // A language without a row, such as "fr", gets the English prompt.
    return kEnglish;
}

std::vector<std::string> doorFrames() {
    std::vector<std::string> files;
    // The nine frames must match the endFrame in opendoor.
    for (int i = 1; i <= 9; ++i) files.push_back("images/startdooranim" + std::to_string(i) + ".jpg");
    return files;
}

engine::Object image(engine::Object view, const std::string& file, float w, float h, float x, float y, float alpha) {
    engine::Object o = engine::newImage(view, file, w, h);
    o.setPosition(x, y);
    o.setAlpha(alpha);
    return o;
}

class TitleStart : public FullScreen {
    void build(engine::Object view) override {
        // At start-up the chrome is hidden already; a splash reached from a
        // location scene must not leave the menu and back areas live under it.
        hideinventoryui(ChromeForm::full);
        titletouchedvalue_ = 0;
        starttitle();
        confirmsound_ = loadSound("sounds/confirm.mp3");

        background_ = image(view, "images/titlestartbg.jpg", 988, 320, 0, 160, 1);
        glow_ = image(view, "images/titlestartredglow.jpg", 120, 120, 245, 157, 0);
        door_ = FlickReel::newAnim(view, doorFrames(), 290, 288);
        door_.object().setPosition(239, 144);
        door_.object().setAlpha(0);
        // Taps during the intro must not open the door; entrance switches this on.
        door_.object().setHitTestable(false);
        // Called on both sides of the letters because creation order decides what lies on top.
        // Each call makes only the prompts whose overLetters matches, and the two together fill
        // prompts_.
        buildPrompts(view, false);
        for (const Letter& l : kLetters)
            letters_.push_back(image(view, std::string("images/titlestart") + l.letter + ".png", kLetterSize, kLetterSize,
                                     kLetterStartX, kLetterY, 1));
        buildPrompts(view, true);
        // Covers everything made so far, so the letters and the door scene stay unseen until it
        // fades. The logo and the maker's name come after it and lie on the black.
        backdrop_ = engine::newRect(view, 240, 160, 480, 320, {0, 0, 0});
        logo_ = image(view, "images/qwllogo.png", 76, 76, -72, 160, 1);
        makername_ = image(view, "images/quarnwell.png", 270, 70, 277, 160, 0);

        engine::nameObject("startbackground", background_);
        engine::nameObject("startdoor", door_.object());
        engine::nameObject("startdoorglow", glow_);
        engine::nameObject("startletter1", letters_.front());
        engine::nameObject("startletter13", letters_.back());
        engine::nameObject("startbackdrop", backdrop_);
        engine::nameObject("startlogo", logo_);
        engine::nameObject("startmakername", makername_);
        for (std::size_t i = 0; i < std::size(kPrompts); ++i)
            engine::nameObject("touchtostart" + std::string(i == kEnglish ? "" : kPrompts[i].language), prompts_[i]);

        // The only prompt made visible. The rest keep alpha 0 but still slide and pulse with it.
        prompts_[promptOf(state().language)].setAlpha(1);
        intro();
    }

    void buildPrompts(engine::Object view, bool overLetters) {
        for (std::size_t i = 0; i < std::size(kPrompts); ++i) {
            const Prompt& p = kPrompts[i];
            if (p.overLetters == overLetters) prompts_[i] = image(view, p.file, p.w, p.h, p.x, p.y, 0);
        }
    }

    // The maker's logo, then the pan to the door, on fixed times from creation.
    void intro() {
        transitionStash().put("startlogoslide", engine::transitionTo(logo_, engine::Prop::X, 100, 800));
        transitionStash().put("startlogoturn", engine::transitionTo(logo_, engine::Prop::Rotation, -180, 1000));
        // Counted from creation, the name fades in at 1000 ms, introfadeout runs at 3000, the pan
        // starts at 4000 and entrance follows at 5600. One timer name serves the whole chain,
        // since only one step is pending at a time.
        timerStash().put("startintro", engine::startTimer(1000, [this] {
            transitionStash().put("startmakername", engine::transitionTo(makername_, engine::Prop::Alpha, 1, 1000));
            timerStash().put("startintro", engine::startTimer(2000, [this] { introfadeout(); }));
        }));
    }

    void introfadeout() {
        transitionStash().put("startmakername", engine::transitionTo(makername_, engine::Prop::Alpha, 0, 1000));
        transitionStash().put("startlogofade", engine::transitionTo(logo_, engine::Prop::Alpha, 0, 1000));
        transitionStash().put("startbackdrop", engine::transitionTo(backdrop_, engine::Prop::Alpha, 0, 1000));
        timerStash().put("startintro", engine::startTimer(1000, [this] {
            // The pan waits for the black to finish its fade of 1000 ms. It takes 1500 ms and the
            // entrance comes after 1600, so the picture stands still when the letters arrive.
            transitionStash().put("startpan", engine::transitionTo(background_, engine::Prop::X, 494, 1500,
                                                                  engine::Ease::InOutQuad));
            timerStash().put("startintro", engine::startTimer(1600, [this] { entrance(); }));
        }));
    }

    // The door waits for its tap; the name and the prompts come in.
    void entrance() {
        door_.object().setHitTestable(true);
        GlowSpec glow;
        glow.lead = glow_;
        glow.halfMs = 800;
        // The glow was made with alpha 0, so the cycle has to begin with the half that brightens.
        glow.first = FirstHalf::in;
        glowcycle(std::move(glow));
        for (std::size_t k = 0; k < letters_.size(); ++k)
            transitionStash().put("startletter" + std::to_string(k + 1),
                                  engine::transitionTo(letters_[k], engine::Prop::X, kLetters[k].x, 800,
                                                       engine::Ease::OutQuad, {}, static_cast<double>(k) * kLetterStaggerMs));
        for (std::size_t i = 0; i < std::size(kPrompts); ++i) {
            std::function<void()> done;
            // All prompts slide for the same 1200 ms, so one callback is enough to start the pulse
            // for the five of them.
            if (i == kEnglish) done = [this] { pulsePrompts(); };
            transitionStash().put("startprompt" + std::to_string(i + 1),
                                  engine::transitionTo(prompts_[i], engine::Prop::X, 240, 1200, engine::Ease::OutExpo,
                                                       std::move(done)));
        }
    }

    // Led by the English prompt, visible or not.
    void pulsePrompts() {
        std::vector<PulseMember> followers;
        for (std::size_t i = 0; i < std::size(kPrompts); ++i)
            if (i != kEnglish) followers.push_back({prompts_[i], kPrompts[i].smallW, kPrompts[i].smallH});
        const Prompt& en = kPrompts[kEnglish];
        pulsecycle({prompts_[kEnglish], en.smallW, en.smallH, en.w, en.h}, std::move(followers));
    }

    void onEnter() override {
        door_.object().setTouchListener([this](const engine::TouchEvent& e) {
            if (e.phase != engine::TouchPhase::Began) return false;
            doortap();
            return true;
        });
    }

    void onExit() override { door_.object().clearTouchListener(); }
    void onDestroy() override { confirmsound_ = {}; }

    // The door takes no touch before the entrance, so no scene change can be
    // running; only the first tap counts.
    void doortap() {
        // Later taps are still claimed by the listener but do nothing. Without this check a second
        // tap would restart the fades and could open the door twice.
        if (titletouchedvalue_ != 0) return;
        engine::play(confirmsound_);
        // A quick tap can come while letters are still sliding in, so the fades have stash names
        // apart from those of the slides.
        for (std::size_t k = 0; k < letters_.size(); ++k)
            transitionStash().put("startletterfade" + std::to_string(k + 1),
                                  engine::transitionTo(letters_[k], engine::Prop::Alpha, 0, 400));
        for (std::size_t i = 0; i < std::size(kPrompts); ++i) {
            std::function<void()> done;
            // The fade of the English prompt runs in every language, seen or not, so the door
            // opens 400 ms after the tap whatever the player's language is.
            if (i == kEnglish) done = [this] { opendoor(); };
            transitionStash().put("startpromptfade" + std::to_string(i + 1),
                                  engine::transitionTo(prompts_[i], engine::Prop::Alpha, 0, 400, engine::Ease::Linear,
                                                       std::move(done)));
        }
        titletouchedvalue_ = 1;
    }

    // The scene change starts while the last frames still show.
    void opendoor() {
        door_.object().setAlpha(1);
        door_.play(10, PlayOptions{.startFrame = 1, .endFrame = 9, .loop = 1});
        engine::play(sounds().doorsound);
        // Nine frames at 10 a second last 900 ms, so the change begins about 100 ms before the
        // door's run ends.
        timerStash().put("startdooranim", engine::startTimer(800, [] { startdooranimfinish(); }));
    }

    static void startdooranimfinish() { fadetoscene("title", "onhangarshuttleStart"); }

    // 0 until the door is tapped, then 1; build sets it back to 0.
    int titletouchedvalue_ = 0;
    engine::Sound confirmsound_;
    engine::Object background_, glow_, backdrop_, logo_, makername_;
    FlickReel door_;
    std::vector<engine::Object> letters_;
    // Indexed like kPrompts, whichever of the two buildPrompts calls made the image.
    std::array<engine::Object, std::size(kPrompts)> prompts_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeTitlestart() { return std::make_unique<TitleStart>(); }

}  // namespace game
