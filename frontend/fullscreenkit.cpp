/*
 * Clears the game's chrome for a full screen, makes its back icon and runs the glow and pulse
 * loops. Both loops work alike: the starting call moves its settings into a shared_ptr and runs a
 * first half, and the end of the lead's transition runs the opposite half. The callback's copy of
 * the pointer keeps the settings alive from one half to the next. Followers get transitions of the
 * same length but never start a half themselves.
 */
#include "frontend/fullscreenkit.h"

#include <memory>

#include "engine/time.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/state.h"

namespace game {

void hideinventoryui(ChromeForm form) {
    auto& u = ui();
    if (form == ChromeForm::full) {
        u.uibar.setAlpha(0);
        u.uimap.setAlpha(0);
        u.uihint.setAlpha(0);
        // Touch dispatch also accepts a hidden object that is hit-testable, so low alpha alone
        // would not silence these areas; the flag has to go.
        u.menutouch.setHitTestable(false);
        u.backtouch.setHitTestable(false);
    } else {
        u.uihint.setAlpha(0);
    }
    u.uiselect.setVisible(false);
    for (auto& icon : u.icons) icon.setVisible(false);
    u.selecttextbg.setVisible(false);
    u.itemtext.setAlpha(0);
}

// The closure owns both strings, and the fade begins when it is called, not when it is made.
std::function<void()> leaveTo(std::string target, std::string stashName) {
    return [target = std::move(target), stashName = std::move(stashName)] { fadetoscene(target, stashName); };
}

engine::Object screenbackbutton(engine::Object view, BackButtonSpec spec) {
    engine::Object icon = engine::newImage(view, "images/mapback.png", 72, 55);
    icon.setPosition(36, 292);
    std::vector<PulseMember> followers;
    for (auto& f : spec.followers) followers.push_back({f, 61, 47});
    // Read before spec is moved into the listener below; afterwards its members can no longer be
    // relied on.
    const bool pulses = spec.pulses;
    // Returns true for every phase, so a touch on the icon goes no further to what lies beneath. A
    // press during a scene change is swallowed too, with no sound and no leave.
    icon.setTouchListener([spec = std::move(spec)](const engine::TouchEvent& e) {
        if (e.phase != engine::TouchPhase::Began) return true;
        if (value(Key::transitioninprogress) != 0) return true;
        if (spec.stopChannelFirst && spec.channel) engine::stopChannel(spec.channel);
        engine::PlayOptions o;
        o.channel = spec.channel;
        engine::play(spec.sound, o);
        if (spec.leave) spec.leave();
        return true;
    });
    if (pulses) pulsecycle({icon, 61, 47}, std::move(followers), "datapadgrowd1", "datapadgrowd2");
    return icon;
}

void tallphoneshift(std::initializer_list<std::pair<engine::Object, float>> tallY) {
    if (!state().iphonefive) return;
    for (const auto& [obj, y] : tallY) {
        engine::Object o = obj;
        o.setY(y);
    }
}

namespace {

void glowHalf(std::shared_ptr<GlowSpec> s, bool fadeIn) {
    // Asked only before a fade-in, so a glow that stops ends dark.
    if (fadeIn && s->keepGoing && !s->keepGoing()) return;
    const float target = fadeIn ? 1.0f : 0.0f;
    const std::string& key = fadeIn ? s->inKey : s->outKey;
    for (auto& f : s->followers) engine::transitionTo(f, engine::Prop::Alpha, target, s->halfMs);
    // Only the lead carries the completion, so one finished fade starts exactly one opposite half,
    // however many followers there are.
    transitionStash().put(key, engine::transitionTo(s->lead, engine::Prop::Alpha, target, s->halfMs, engine::Ease::Linear,
                                                    [s, fadeIn] { glowHalf(s, !fadeIn); }));
}

struct PulseLoop {
    PulseMember lead;
    std::vector<PulseMember> followers;
    std::string shrinkKey, growKey;
};

void tweenMember(const PulseMember& m, bool shrink, std::function<void()> done) {
    engine::Tween t;
    t.time = 1000;
    // A sliding member goes to toX in the shrink half and back to fromX in the grow half; its size
    // is left alone.
    if (m.slides) {
        t.to = {{engine::Prop::X, shrink ? m.toX : m.fromX}};
    } else {
        t.to = {{engine::Prop::Width, shrink ? m.smallW : m.fullW}, {engine::Prop::Height, shrink ? m.smallH : m.fullH}};
    }
    t.onComplete = std::move(done);
    transitionStash().put(shrink ? "pulsemember" : "pulsememberback", engine::transitionTo(m.image, std::move(t)));
}

void pulseHalf(std::shared_ptr<PulseLoop> p, bool shrink) {
    for (auto& f : p->followers) tweenMember(f, shrink, {});
    engine::Tween t;
    t.time = 1000;
    t.to = {{engine::Prop::Width, shrink ? p->lead.smallW : p->lead.fullW},
            {engine::Prop::Height, shrink ? p->lead.smallH : p->lead.fullH}};
    t.onComplete = [p, shrink] { pulseHalf(p, !shrink); };
    transitionStash().put(shrink ? p->shrinkKey : p->growKey, engine::transitionTo(p->lead.image, std::move(t)));
}

}  // namespace

// With FirstHalf::in, keepGoing is asked at once and may stop the glow before it starts; with
// FirstHalf::out, one fade-out runs before the first question.
void glowcycle(GlowSpec spec) {
    auto s = std::make_shared<GlowSpec>(std::move(spec));
    glowHalf(s, s->first == FirstHalf::in);
}

void pulsecycle(PulseMember lead, std::vector<PulseMember> followers, std::string shrinkKey, std::string growKey) {
    // Must run before the first half, while the images still have their full size. Width and
    // height are filled separately, so a caller may give just one.
    auto fill = [](PulseMember& m) {
        if (m.fullW == 0) m.fullW = m.image.width();
        if (m.fullH == 0) m.fullH = m.image.height();
    };
    fill(lead);
    for (auto& f : followers) fill(f);
    auto p = std::make_shared<PulseLoop>(PulseLoop{std::move(lead), std::move(followers), std::move(shrinkKey),
                                                    std::move(growKey)});
    pulseHalf(p, true);
}

}  // namespace game
