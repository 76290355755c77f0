/*
 * Builds a tutorial screen whose pictures, hand and text are all created up front, then shown,
 * moved or hidden by timers and transitions. build lays everything out and starts the picture loop
 * of page 1; a tap on the arrow goes through turnPage, which picks the step for the current page_.
 * Each step sets page_ before it calls showPage, because the text is looked up from it. The loop
 * of page 1 reads page_ too, so it ends by itself after a turn instead of being cancelled. The
 * callbacks capture this and are filed by name in the two stashes.
 */
#include "frontend/howtoplay.h"

#include <array>
#include <string>

#include "engine/display.h"
#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/textstates.h"
#include "shell/translations.h"

namespace game {

namespace {

// Every picture fills the same frame; each fades in over the ones below it.
constexpr std::array<const char*, 7> kPictures = {
    "images/howtoplay1.jpg", "images/howtoplay2.jpg", "images/howtoplay3.jpg", "images/howtoplay4.jpg",
    "images/howtoplay5.jpg", "images/howtoplay6.jpg", "images/howtoplay7.jpg",
};
constexpr std::size_t kMarkerBelow = 4;  // the marker lies above picture 4, below 5 to 7

struct Page {
    TextKey line1, line2;  // line 2 empty: the line keeps what it had
};
// Row n belongs to page n + 1, since showPage reads kPages[page_ - 1]. A further row adds a text
// state in build, but the page is reached only if turnPage gets a branch for it.
constexpr Page kPages[] = {
    {TextKey("Explore every scene and tap around to find useful items."), {}},
    {TextKey("Tap an item in the scene to pick it up and put it in your inventory."), {}},
    {TextKey("To use an item, tap it in your inventory to select it,"),
     TextKey("then tap the object in the scene that you want to use it on.")},
};

// The two ends of the hand's path on page 2: 44 to the right and 19 down.
constexpr float kHandX = 118, kHandY = 87;
constexpr float kHandFarX = 162, kHandFarY = 106;

float textSize(std::string_view language) {
    // English keeps its own wording, and its page 2 line needs a point less to stay clear of the screen's edges.
    if (language == "en") return 15;
    if (language == "de") return 12;
    if (language == "ja" || language == "ko") return 14;
    // Codes not named above end here: "es" gives 16.
    return 16;
}

class HowToPlay : public FullScreen {
    void build(engine::Object view) override {
        ui().uihint.setAlpha(0);
        page_ = 1;
        engine::newImage(view, "images/optionslaunguagebg.jpg", 480, 320).setPosition(240, 160);
        next_ = engine::newImage(view, "images/mapback.png", 72, 55);
        next_.setPosition(444, 292);
        next_.setRotation(180);
        engine::nameObject("howtonext", next_);
        // The next arrow pulses in step with the back icon.
        backIcon_ = screenbackbutton(view, {.leave = leaveTo("title"), .sound = sounds().touchsound, .followers = {next_}});
        engine::nameObject("howtoback", backIcon_);

        for (std::size_t i = 0; i < kPictures.size(); ++i) {
            // Creation order decides what covers what, so the marker has to be made inside this
            // loop. At (185, 183) it lies within the pictures' frame, x 123 to 355 and y 50 to
            // 222, so picture 5 hides it once faded in, although blink goes on.
            if (i == kMarkerBelow) {
                marker_ = engine::newImage(view, "images/howtoselect.png", 40, 40);
                marker_.setPosition(185, 183);
                marker_.setAlpha(0);
                engine::nameObject("howtoselect", marker_);
            }
            pictures_[i] = engine::newImage(view, kPictures[i], 232, 172);
            pictures_[i].setPosition(239, 136);
            pictures_[i].setAlpha(i == 0 ? 1 : 0);
            engine::nameObject("howtopicture" + std::to_string(i + 1), pictures_[i]);
        }
        hand_ = engine::newImage(view, "images/howtouch.png", 160, 75);
        hand_.setPosition(kHandX, kHandY);
        hand_.setAlpha(0);
        engine::nameObject("howtohand", hand_);

        const std::string& lang = state().language;
        line1_ = engine::newText(view, tr(kPages[0].line1, lang), 240, 230, textSize(lang));
        // Page 1's text is only a filler here: the line stays at alpha 0 until toPageThree shows
        // it, and showPage replaces the words in the same call.
        line2_ = engine::newText(view, tr(kPages[0].line1, lang), 240, 245, textSize(lang));
        line2_.setAlpha(0);
        engine::nameObject("howtoline1", line1_);
        engine::nameObject("howtoline2", line2_);

        pageOneCycle();
        tallphoneshift({{backIcon_, 267}, {next_, 267}});
        // One state for each page after the first: two calls of turnPage, from page 1 to 2 and
        // from 2 to 3.
        for (std::size_t p = 1; p < std::size(kPages); ++p) textstate(line1_, [this] { turnPage(); });
    }

    void onEnter() override {
        next_.setTouchListener([this](const engine::TouchEvent& e) {
            if (e.phase == engine::TouchPhase::Began && value(Key::transitioninprogress) == 0) turnPage();
            return true;
        });
    }

    void onExit() override {
        next_.clearTouchListener();
        backIcon_.clearTouchListener();
    }

    // The index counts from 0 but the stash name from 1: fade(2, 1) brings in picture 3 as
    // "howtopicture3".
    void fade(std::size_t picture, float to, std::function<void()> done = {}) {
        transitionStash().put("howtopicture" + std::to_string(picture + 1),
                              engine::transitionTo(pictures_[picture], engine::Prop::Alpha, to, 400,
                                                   engine::Ease::Linear, std::move(done)));
    }

    void after(const char* purpose, double ms, std::function<void()> fn) {
        timerStash().put(purpose, engine::startTimer(ms, std::move(fn)));
    }

    // Pictures 1 and 2 alternate while page 1 shows; the first cycle that
    // begins on a later page fades both away and ends the loop.
    void pageOneCycle() {
        // In one round picture 2 starts to appear at 1000 ms, is full at 1400 and starts to go at
        // 2500, when the next round begins.
        if (page_ == 1) {
            after("howtopicturetwoin", 1000, [this] { fade(1, 1); });
            after("howtocycle", 2500, [this] {
                fade(1, 0);
                pageOneCycle();
            });
        } else {
            // Picture 3 began its own 400 ms fade at the page turn, so after this wait it already
            // covers picture 1 and the change below is not seen.
            after("howtopictureoneout", 400, [this] { fade(0, 0); });
            after("howtopicturetwoout", 2500, [this] { fade(1, 0); });
        }
    }

    void turnPage() {
        engine::play(sounds().touchsound);
        // On page 3 neither branch applies, so a call only plays the sound.
        if (page_ == 1) toPageTwo();
        else if (page_ == 2) toPageThree();
    }

    void toPageTwo() {
        page_ = 2;
        transitionStash().put("howtohand", engine::transitionTo(hand_, engine::Prop::Alpha, 1, 400));
        fade(2, 1);
        showPage();
        moveHand(true);
    }

    void moveHand(bool forward) {
        // Records which of the two stash names is in use, so that toPageThree can cancel the leg
        // now running.
        handForward_ = forward;
        engine::Tween t;
        t.to = {{engine::Prop::X, forward ? kHandFarX : kHandX}, {engine::Prop::Y, forward ? kHandFarY : kHandY}};
        t.time = 1500;
        // Each leg starts the opposite one when it completes, so the hand swings until a leg is
        // cancelled.
        t.onComplete = [this, forward] { moveHand(!forward); };
        transitionStash().put(forward ? "touchmoveforward" : "touchmoveback", engine::transitionTo(hand_, std::move(t)));
    }

    void toPageThree() {
        // Must come before the hand is placed below: a leg still running would pull it away again
        // and, on completion, start the next one.
        transitionStash().cancel(handForward_ ? "touchmoveforward" : "touchmoveback");
        next_.setAlpha(0);  // and so takes no more touches
        page_ = 3;
        hand_.setPosition(95, 165);
        // The marker starts to blink only when picture 4 is fully in, 400 ms after the turn.
        fade(3, 1, [this] { blink(true); });
        line2_.setAlpha(1);
        showPage();
        after("howtofinale", 3000, [this] { finale(); });
    }

    void blink(bool shown) {
        marker_.setAlpha(shown ? 1 : 0);
        after("howtoblink", 400, [this, shown] { blink(!shown); });
    }

    // Runs 3000 ms after page 3 opens. Picture 5 starts at once, 6 at 4000 ms and 7 at 5000 ms,
    // each covering the one before.
    void finale() {
        hand_.setPosition(140, 170);
        hand_.setRotation(-23);
        fade(4, 1);
        after("howtopicturesix", 1000, [this] { fade(5, 1); });
        after("howtopictureseven", 2000, [this] { fade(6, 1); });
    }

    void showPage() {
        const Page& p = kPages[page_ - 1];
        const std::string& lang = state().language;
        line1_.setText(tr(p.line1, lang));
        if (!p.line2.empty()) line2_.setText(tr(p.line2, lang));
    }

    int page_ = 1;
    bool handForward_ = true;
    std::array<engine::Object, kPictures.size()> pictures_;
    engine::Object backIcon_, next_, marker_, hand_, line1_, line2_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeHowtoplay() { return std::make_unique<HowToPlay>(); }

}  // namespace game
