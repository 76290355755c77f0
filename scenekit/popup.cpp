/*
 * Shows a message that fades in with a sound and is blanked by a timer. The constructor makes the
 * band and the texts at opacity 0, show fades them in and starts the hide timer, and setMessage
 * changes the wording without showing anything. The timer and text-check callbacks reach the state
 * through weak pointers, so they do nothing once the popup is gone. A default-made popup has no
 * state, so its methods do nothing or return empty values.
 */
#include "scenekit/popup.h"

#include "engine/audio.h"
#include "engine/time.h"
#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/textstates.h"

namespace game::kit {

struct Popup::State {
    PopupSpec spec;
    engine::Object band, text, second;
    bool shown = false;
};

Popup::Popup(engine::Object view, PopupSpec spec) : s_(std::make_shared<State>()) {
    s_->spec = std::move(spec);
    s_->band = engine::newRect(view, 240, 47, 480, 52, engine::Color{0, 0, 0});
    s_->band.setAlpha(0);
    const bool twoLines = !s_->spec.second.empty();
    s_->text = engine::newText(view, tr(s_->spec.message, state().language), 240, twoLines ? 37 : 47, s_->spec.size);
    s_->text.setAlpha(0);
    if (twoLines) {
        s_->second = engine::newText(view, tr(s_->spec.second, state().language), 240, 60, s_->spec.size);
        s_->second.setAlpha(0);
    }
    showsWith(s_->spec.message);
}

void Popup::showsWith(TextKey message, std::optional<float> size) {
    if (!s_) return;
    textstate(s_->text, [weak = std::weak_ptr<State>(s_), message, size] {
        if (!weak.lock()) return;
        // A temporary Popup borrowing the same state lets the callback go through the public
        // methods.
        Popup p;
        p.s_ = weak.lock();
        if (size) p.setMessage(message, *size);
        else p.setMessage(message);
        p.show();
    });
}

void Popup::setMessage(TextKey message) {
    if (!s_) return;
    s_->spec.message = message;
    s_->text.setText(tr(message, state().language));
}

void Popup::setMessage(TextKey message, float size) {
    if (!s_) return;
    // The new size stays for later messages given without one.
    s_->spec.size = size;
    s_->text.setFontSize(size);
    setMessage(message);
}

void Popup::show() {
    if (!s_) return;
    engine::PlayOptions o;
    o.channel = 7;
    engine::play(sounds().popupsound, o);
    const std::string& x = s_->spec.name;
    // The earlier hide is dropped so that the message gets its full time again: with hideMs 2000,
    // shown at 0 and at 1500 ms, it goes at 3500, not at 2000.
    if (s_->shown) timerStash().cancel("show" + x + "text");
    s_->shown = true;
    transitionStash().put("show" + x + "texta", engine::transitionTo(s_->band, engine::Prop::Alpha, 0.7f, 300));
    transitionStash().put("show" + x + "textb", engine::transitionTo(s_->text, engine::Prop::Alpha, 1, 300));
    if (s_->second)
        transitionStash().put("show" + x + "textc", engine::transitionTo(s_->second, engine::Prop::Alpha, 1, 300));
    std::weak_ptr<State> weak = s_;
    // The time counts from the start of the 300 ms fade-in: at the default 2000 the message stands
    // at full strength for about 1700 ms.
    timerStash().put("show" + x + "text", engine::startTimer(s_->spec.hideMs, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->band.setAlpha(0);
        s->text.setAlpha(0);
        if (s->second) s->second.setAlpha(0);
        s->shown = false;
    }));
}

void Popup::hide() {
    if (!s_) return;
    const std::string& x = s_->spec.name;
    timerStash().cancel("show" + x + "text");
    transitionStash().cancel("show" + x + "texta");
    transitionStash().cancel("show" + x + "textb");
    s_->band.setAlpha(0);
    s_->text.setAlpha(0);
    s_->shown = false;
}

bool Popup::shown() const { return s_ && s_->shown; }
engine::Object Popup::band() const { return s_ ? s_->band : engine::Object{}; }
engine::Object Popup::text() const { return s_ ? s_->text : engine::Object{}; }

}  // namespace game::kit
