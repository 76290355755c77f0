/*
 * Runs the narration pages of the intro scenes. A scene builds its pictures first and then the
 * page, which creates its elements from back to front and starts the first page; entering the
 * scene attaches the arrow's touch listener and leaving detaches it. A counted tap closes the tap
 * lock, slides the arrow out and, after the turn time, either steps to the next page or runs the
 * scene's leave function. Timers and the listener share one state object, so they agree on the
 * page number and the lock.
 */
#include "story/narratorpage.h"

#include <array>
#include <utility>

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/textstates.h"
#include "shell/translations.h"

namespace game {

namespace {

// What the hunter tells, page by page.
constexpr std::array<TextKey, 7> kPages{
    TextKey("It began at a quiet trading post on the edge of the colonies. I was between jobs when a message came in from a robotics company."),
    TextKey("They had a job for me: find a target and dispose of it. No name, no face. Only a signal that would lead me to it."),
    TextKey("It was the most valuable target I had ever been offered. Still, something told me this was no ordinary hunt."),
    TextKey("For weeks I followed the signal from system to system. My fuel was running low, and so was my money."),
    TextKey("At last the signal ended. Before me drifted a huge command ship, dark and silent, dead in space."),
    TextKey("Then its turrets came to life and opened fire. Someone on board had been expecting me."),
    TextKey("My ship was damaged and most of my gear destroyed. I set down in the hangar. Somewhere on board, my target was waiting."),
};

constexpr float kArrowRestX = 515;  // beyond the right edge, under the letterbox cover
constexpr float kArrowInX = 414;
constexpr double kTextInAfterMs = 400, kTextFadeInMs = 1000;
constexpr double kArrowInAfterMs = 2400, kArrowSlideMs = 400;
constexpr double kTurnMs = 400;  // the text's fade-out, the curtain, the wait before the next page
// Counted from the page's start, so the lock opens 300 ms before the arrow comes to rest at 2400 +
// 400 = 2800 ms.
constexpr double kLockOpensAfterMs = 2500;
constexpr int kArrowChannel = 6;

}  // namespace

struct NarratorPage::State {
    NarratorSpec spec;
    int page = 1;
    // 0 is open, 1 is closed. The first page starts open and gets no lock timer.
    int taplock = 0;
    engine::Object arrow, portrait, box, text;
};

namespace {

using PageState = std::shared_ptr<NarratorPage::State>;

// Times count from the page's start: the text fades in, then the arrow slides in.
void startPage(const PageState& s) {
    // Pages count from 1 and the array from 0, so page 5 reads kPages[4]; a page outside 1 to 7
    // would index outside the array.
    s->text.setText(tr(kPages[static_cast<std::size_t>(s->page - 1)], state().language));
    timerStash().put("introtextin", engine::startTimer(kTextInAfterMs, [s] {
        transitionStash().put("introtextfade", engine::transitionTo(s->text, engine::Prop::Alpha, 1, kTextFadeInMs));
    }));
    timerStash().put("introarrowin", engine::startTimer(kArrowInAfterMs, [s] {
        transitionStash().put("introarrowslide", engine::transitionTo(s->arrow, engine::Prop::X, kArrowInX,
                                                                      kArrowSlideMs, engine::Ease::OutExpo));
    }));
}

// Runs 400 ms after the tap. Counted from that tap, the new text fades in from 800 to 1800 ms, the
// lock opens at 2900 and the arrow slides from 2800 to 3200.
void nextPage(const PageState& s) {
    // Hides the text before its words change, so the new page cannot flash up if the fade-out has
    // not quite finished.
    s->text.setAlpha(0);
    ++s->page;
    startPage(s);
    timerStash().put("introtaplock", engine::startTimer(kLockOpensAfterMs, [s] { s->taplock = 0; }));
}

void arrowTapped(const PageState& s) {
    // Closed first, so a second tap during the turn cannot skip a page. On the last page no timer
    // reopens it.
    s->taplock = 1;
    engine::play(sounds().arrowsound, engine::PlayOptions{.channel = kArrowChannel});
    transitionStash().put("introarrowslide", engine::transitionTo(s->arrow, engine::Prop::X, kArrowRestX,
                                                                  kArrowSlideMs, engine::Ease::InExpo));
    if (s->page < s->spec.lastPage) {
        transitionStash().put("introtextfade", engine::transitionTo(s->text, engine::Prop::Alpha, 0, kTurnMs));
        timerStash().put("intronextpage", engine::startTimer(kTurnMs, [s] { nextPage(s); }));
        return;
    }
    // The intro closes its own curtain and leaves without the scene-change flag.
    transitionStash().put("introcurtain", engine::transitionTo(ui().transitionfade, engine::Prop::Alpha, 1, kTurnMs));
    timerStash().put("introleave", engine::startTimer(kTurnMs, s->spec.leave));
}

engine::Object element(const char* name, engine::Object o, float x, float y) {
    o.setPosition(x, y);
    engine::nameObject(name, o);
    return o;
}

}  // namespace

NarratorPage::NarratorPage(engine::Object view, NarratorSpec spec) : s_(std::make_shared<State>()) {
    State& s = *s_;
    s.spec = std::move(spec);
    s.page = s.spec.firstPage;
    s.taplock = 0;

    s.arrow = element("introarrow", engine::newImage(view, "images/introarrow.jpg", 44, 49), kArrowRestX, 272);
    s.portrait = element("introportrait", engine::newImage(view, "images/hunter.jpg", 46, 63), 65, 272);
    s.box = element("introtextbg", engine::newImage(view, "images/introtextbg.jpg", 296, 70), 240, 272);
    // Called between the box and the text because creation order decides what lies on top.
    if (s.spec.underNarration) s.spec.underNarration(view);
    s.text = engine::newTextBox(view, "", 237, 273, 270, 55, 12);
    engine::nameObject("introtext", s.text);
    s.text.setAlpha(s.spec.shownAtStart ? 1 : 0);

    tallphoneshift({{s.arrow, 247}, {s.portrait, 247}, {s.box, 247}, {s.text, 245}});
    startPage(s_);
    pulsecycle({s.arrow, 35, 39});
    // One text state per page of the run, three for introone. Each shows its page with the text
    // opaque at once and leaves the lock as it was.
    for (int p = s.spec.firstPage; p <= s.spec.lastPage; ++p)
        textstate(s.text, [weak = std::weak_ptr<State>(s_), p] {
            // The weak reference keeps a registered state from prolonging the page's life.
            auto self = weak.lock();
            if (!self) return;
            self->page = p;
            startPage(self);
            self->text.setAlpha(1);
        });
}

void NarratorPage::listen() {
    // A default-constructed page has no state and so no arrow to listen on.
    if (!s_) return;
    s_->arrow.setTouchListener([s = s_](const engine::TouchEvent& e) {
        if (e.phase != engine::TouchPhase::Began) return false;
        // A tap while the lock is closed does nothing but still returns true.
        if (s->taplock == 0) arrowTapped(s);
        return true;
    });
}

void NarratorPage::stopListening() {
    if (s_) s_->arrow.clearTouchListener();
}

void IntroScene::build(engine::Object view) {
    ui().uihint.setAlpha(0);
    pictures(view);
    page_ = NarratorPage(view, page());
    cycles();
}

void IntroScene::onEnter() { page_.listen(); }
void IntroScene::onExit() { page_.stopListening(); }

std::function<void()> introLeaveTo(std::string target) {
    // The function owns the name, since it runs long after this call has returned.
    return [target = std::move(target)] { engine::gotoScene(target); };
}

}  // namespace game
