/*
 * Runs a dialogue from two saved values: the active flag says whether it shows, and the counter
 * picks the line from the table. The constructor builds the objects hidden, places them and shows
 * the saved step. From there showLine starts a timer, revealArrow fades the arrow in and makes it
 * count, and tapArrow saves the next step and either shows its line or closes the box. The touch
 * handlers and the DialogueBox share one State, while the timers hold it weakly and do nothing
 * once it has gone.
 */
#include "scenekit/dialoguebox.h"

#include <array>
#include <string>

#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/textstates.h"

namespace game::kit {

namespace {

constexpr float kPortraitX = 62, kArrowX = 416, kTextX = 242;
// Scaled with the text size, so 10-point text gets 15 * 10 / 12 = 12.5.
constexpr float kLineSpacing = 15;  // at 12 points
constexpr float kArrowW = 44, kArrowH = 49, kArrowSmallW = 35, kArrowSmallH = 39;

// Vertical centres in the normal layout, then the ones handed to tallphoneshift. In the scene row
// both move by 25, from 238 to 213 and from 240 to 215.
struct RowPlace {
    float box, text, boxTall, textTall;
};
constexpr RowPlace place(DialogueRow row) {
    return row == DialogueRow::scene ? RowPlace{238, 240, 213, 215} : RowPlace{280, 282, 247, 245};
}

// The back-lock rectangle lies exactly where the shell's back touch area is.
constexpr Area kBackLock{31, 296, 61, 49};
constexpr float kBackLockTallY = 271;

constexpr engine::Color kFrameColor{255 / 255.f, 245 / 255.f, 128 / 255.f};
constexpr engine::Color kTextColor{250 / 255.f, 250 / 255.f, 250 / 255.f};

// The rim goes off and on at these times after the tap; the last also ends the flash.
constexpr std::array<const char*, 5> kBlinkNames{"bglightblinka", "bglightblinkb", "bglightblinkc", "bglightblinkd",
                                                 "bglightblinke"};
constexpr double kBlinkStepMs = 200;

}  // namespace

// Must be owned by a shared_ptr, because the timers take weak_from_this().
struct DialogueBox::State : std::enable_shared_from_this<DialogueBox::State> {
    DialogueSpec spec;
    engine::Object frame, box, arrow, text, backLock;
    std::vector<engine::Object> portraits;
    bool arrowReady = false;
    bool flashBusy = false;

    bool running() const { return value(spec.active) == 1; }
    int step() const { return static_cast<int>(value(spec.counter)); }

    // The steps in the table may have gaps; null for a step means that a stretch has ended there.
    const DialogueLine* line(int step) const {
        for (const DialogueLine& l : spec.lines)
            if (l.step == step) return &l;
        return nullptr;
    }

    // Takes the running flag as it is now, so it has to follow a write of that flag.
    void applyBackLock() const {
        if (spec.backLock) ui().backtouch.setHitTestable(!running());
    }

    void hideAll() {
        arrow.setAlpha(0);
        box.setAlpha(0);
        for (auto& p : portraits) p.setAlpha(0);
        text.setAlpha(0);
    }

    // The line of the saved step, while the dialogue runs; the arrow follows 2000 ms later.
    // A running dialogue past its last line shows the empty box, with no arrow to come.
    void showLine() {
        if (!running()) return;
        box.setAlpha(1);
        const DialogueLine* l = line(step());
        if (!l) {
            text.setAlpha(0);
            for (auto& p : portraits) p.setAlpha(0);
            return;
        }
        text.setAlpha(1);
        timerStash().put("diagcheck", engine::startTimer(2000, [weak = weak_from_this()] {
                             if (auto s = weak.lock()) s->revealArrow();
                         }));
        text.setText(tr(l->text, state().language));
        // A speaker of -1 equals no index, so all portraits are hidden.
        for (std::size_t i = 0; i < portraits.size(); ++i)
            portraits[i].setAlpha(static_cast<int>(i) == l->speaker ? 1.0f : 0.0f);
    }

    // Taps count once the arrow has faded in.
    void revealArrow() {
        transitionStash().put("revisiblearrow", engine::transitionTo(arrow, engine::Prop::Alpha, 1, 500));
        // The same 500 ms as the fade, so a line takes its tap 2000 + 500 = 2500 ms after it
        // appears.
        timerStash().put("revisiblearrow", engine::startTimer(500, [weak = weak_from_this()] {
                             if (auto s = weak.lock()) s->arrowReady = true;
                         }));
    }

    void tapArrow() {
        if (!running() || !arrowReady) return;
        // Cleared before the step moves, so a quick second tap can't skip the next line;
        // revealArrow sets it again.
        arrowReady = false;
        engine::play(sounds().arrowsound);
        const int next = step() + 1;
        progress(spec.counter, next);
        if (line(next)) {
            showLine();
            arrow.setAlpha(0);
        } else {
            // With endKeepsRunning the flag stays 1 and the back button stays dead, although the
            // box is hidden.
            if (!spec.endKeepsRunning) {
                progress(spec.active, 0);
                applyBackLock();
            }
            hideAll();
        }
        // Runs last, so it can call start() for a new stretch without hideAll hiding that again.
        if (spec.afterTap) spec.afterTap(next);
    }

    void flashRim() {
        if (value(Key::transitioninprogress) != 0 || !running() || flashBusy) return;
        flashBusy = true;
        frame.setAlpha(1);
        for (std::size_t i = 0; i < kBlinkNames.size(); ++i) {
            // Lit at the tap, the rim goes off at 200, on at 400, off at 600, on at 800 and off at
            // 1000 ms, which makes three flashes.
            const float alpha = i % 2 == 0 ? 0.0f : 1.0f;
            timerStash().put(kBlinkNames[i],
                             engine::startTimer(kBlinkStepMs * static_cast<double>(i + 1), [weak = weak_from_this(), alpha] {
                                 if (auto s = weak.lock()) s->frame.setAlpha(alpha);
                             }));
        }
        // Due at 5 * 200 = 1000 ms, along with the last blink; until then flashRim ignores further
        // calls.
        timerStash().put("bglightblinkf",
                         engine::startTimer(kBlinkStepMs * static_cast<double>(kBlinkNames.size()),
                                            [weak = weak_from_this()] {
                                                if (auto s = weak.lock()) s->flashBusy = false;
                                            }));
        engine::play(spec.flashSound);
    }
};

DialogueBox::DialogueBox(engine::Object view, DialogueSpec spec) : s_(std::make_shared<State>()) {
    auto& s = *s_;
    s.spec = std::move(spec);
    const RowPlace row = place(s.spec.row);

    // Without the back lock the frame stays an empty handle. At 299 by 64 against the box's 296 by
    // 61, it shows 1.5 points on each side.
    if (s.spec.backLock) {
        // A little larger than the box and beneath it: only its rim lights up.
        s.frame = engine::newRect(view, 240, row.box, 299, 64, kFrameColor);
        s.frame.setAlpha(0);
    }
    s.box = engine::newImage(view, "images/dialoguebg.jpg", 296, 61);
    s.box.setPosition(240, row.box);
    s.box.setAlpha(0);
    for (const std::string& file : s.spec.portraits) {
        engine::Object p = engine::newImage(view, file, 46, 63);
        p.setPosition(kPortraitX, row.box);
        p.setAlpha(0);
        s.portraits.push_back(p);
    }
    s.arrow = engine::newImage(view, "images/introarrow.jpg", kArrowW, kArrowH);
    s.arrow.setPosition(kArrowX, row.box);
    s.arrow.setAlpha(0);
    // A later row for the same language overrides an earlier one.
    float size = s.spec.textSize;
    for (const TextSize& t : s.spec.textSizeIn)
        if (t.language == state().language) size = t.size;
    // front() on an empty span is undefined, so an empty table gives an empty key and an empty
    // text.
    const TextKey first = s.spec.lines.empty() ? TextKey() : s.spec.lines.front().text;
    s.text = engine::newTextBox(view, first.empty() ? std::string() : tr(first, state().language), kTextX, row.text,
                                272, 49, size, kTextColor);
    // The font's own spacing fits only two lines in the box; three fit at this one.
    s.text.setLineSpacing(kLineSpacing * size / 12);
    s.text.setAlpha(0);

    // Names for the test driver; the latest dialogue box holds them.
    engine::nameObject("dialogueflash", s.frame);
    engine::nameObject("dialoguebox", s.box);
    engine::nameObject("dialoguearrow", s.arrow);
    engine::nameObject("dialoguetext", s.text);
    for (std::size_t i = 0; i < s.portraits.size(); ++i)
        engine::nameObject("dialogueportrait" + std::to_string(i + 1), s.portraits[i]);

    // The arrow at opacity 0 takes no taps, so it hides nothing beneath it.
    makeHotspot(s.arrow, [self = s_] { self->tapArrow(); });
    if (s.spec.backLock) {
        s.backLock = hotspot(view, kBackLock, [self = s_] { self->flashRim(); });
        engine::nameObject("dialoguebacklock", s.backLock);
    }

    // Both values must be written before applyBackLock and showLine read them below. An empty
    // table starts nothing.
    if (s.spec.start == DialogueStart::anew && !s.spec.lines.empty()) {
        progress(s.spec.counter, s.spec.lines.front().step);
        progress(s.spec.active, 1);
    }
    // The scene has just made the back button live; it goes dead again in the same step.
    s.applyBackLock();
    tallphoneshift({{s.frame, row.boxTall},
                    {s.box, row.boxTall},
                    {s.arrow, row.boxTall},
                    {s.text, row.textTall},
                    {s.backLock, kBackLockTallY}});
    for (auto& p : s.portraits) tallphoneshift({{p, row.boxTall}});
    s.showLine();
    for (const DialogueLine& l : s.spec.lines)
        textstate(s.text, [weak = std::weak_ptr<State>(s_), step = l.step] {
            auto self = weak.lock();
            if (!self) return;
            setState(self->spec.counter, step);
            setState(self->spec.active, 1);
            self->showLine();
        });

    PulseMember arrow;
    arrow.image = s.arrow;
    arrow.smallW = kArrowSmallW;
    arrow.smallH = kArrowSmallH;
    arrow.fullW = kArrowW;
    arrow.fullH = kArrowH;
    pulsecycle(arrow, {}, "continuegrow1", "continuegrow1");
}

// showLine reads both values, so it comes after the writes. A step without a line brings up the
// empty box and starts no arrow timer.
void DialogueBox::start(int step) {
    if (!s_) return;
    progress(s_->spec.active, 1);
    progress(s_->spec.counter, step);
    s_->applyBackLock();
    s_->showLine();
}

void DialogueBox::flash() {
    if (s_) s_->flashRim();
}

bool DialogueBox::active() const { return s_ && s_->running(); }

int DialogueBox::step() const { return s_ ? s_->step() : 0; }

}  // namespace game::kit
