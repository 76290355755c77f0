/*
 * Builds a terminal from a table of entries and runs it as a set of numbered pages. build makes
 * the objects and lists in faded which page each one fades with; boot starts the animations and,
 * once the menu has had its time, turns input on. From then on a tap runs choose, nextPage or
 * backToMenu, which set page, play a sound and let showPage fade the listed objects. Timers,
 * listeners and text-check callbacks hold the shared State weakly, so they do nothing once the
 * screen is gone.
 */
#include "scenekit/terminalscreen.h"

#include <cassert>
#include <iterator>
#include <memory>
#include <string_view>

#include "engine/audio.h"
#include "engine/time.h"
#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/textstates.h"

namespace game::kit {

Answer granted(TextKey text, std::vector<std::pair<Key, double>> writes) {
    return Answer{Beep::granted, text, std::move(writes)};
}

Answer denied() { return Answer{Beep::deny, {}, {}}; }

namespace {

constexpr engine::Color kGreen{129 / 255.0f, 233 / 255.0f, 111 / 255.0f};
constexpr float kTextSize = 16;
constexpr double kBootFadeMs = 700;
constexpr double kPageInMs = 500;
constexpr double kPageOutMs = 300;
constexpr double kRelockMs = 500;
// One row per menu entry, so its length is also the most entries build accepts.
constexpr float kArrowRows[] = {118, 160, 202};
constexpr float kArrowHome = 79, kArrowOut = 86;
constexpr double kArrowHalfMs = 800;
constexpr double kSweepMs = 4000, kSweepEveryMs = 6000;

// The bracket drawn along the top and right of the window, one line after
// another; each is pinned at its top-left corner and stretched along its length.
struct FrameLine {
    const char* file;
    float w, h;
    float left, top;
    engine::Prop stretch;
    float to;
    double ms;
};
// The rows join end to end: the first is 1 px wide at x 80 and stretched 314 times, so it ends at
// 394, the right edge of the 4 px line that starts at 390. All five take 800 + 4 x 100 = 1200 ms.
// build walks o.frameLines and indexes this table alongside, so the two need the same length.
constexpr FrameLine kFrameLines[] = {
    {"images/laser.png", 1, 4, 80, 54, engine::Prop::XScale, 314, 800},
    {"images/laser2.png", 4, 1, 390, 58, engine::Prop::YScale, 28, 100},
    {"images/laser.png", 1, 4, 394, 82, engine::Prop::XScale, 34, 100},
    {"images/laser2.png", 4, 1, 424, 86, engine::Prop::YScale, 124, 100},
    {"images/laser.png", 1, 4, 424, 206, engine::Prop::XScale, -30, 100},  // grows to the left
};

// Back and its arrow show on every page but the menu.
constexpr int kEveryPage = -1;

engine::Object image(engine::Object view, std::string file, float w, float h, float x, float y, float alpha) {
    engine::Object o = engine::newImage(view, std::move(file), w, h);
    o.setPosition(x, y);
    o.setAlpha(alpha);
    return o;
}

engine::Object textBox(engine::Object view, TextKey key, Area a, float size = kTextSize) {
    engine::Object t = engine::newTextBox(view, tr(key, state().language), a.x, a.y, a.w, a.h, size, kGreen);
    t.setAlpha(0);
    return t;
}

float nextX() {
    const std::string& lang = state().language;
    if (lang == "es") return 350;
    if (lang == "de") return 367;
    return 384;
}

}  // namespace

// weak_from_this yields a live pointer only once a shared_ptr owns the object, so build and boot
// are called after make_shared, not from a constructor of State.
struct TerminalScreen::State : std::enable_shared_from_this<State> {
    TerminalSpec spec;
    TerminalObjects o;
    // Every object that a page change fades, with the page it belongs to and
    // the stash name of its fade.
    struct Faded {
        engine::Object obj;
        // Must differ for each object, since fade cancels whatever runs under this name.
        std::string fade;
        int page;
        Condition when = {};
        bool fadesIn = true;
        double outMs = kPageOutMs;
    };
    std::vector<Faded> faded;
    int page = 0;
    // Gates taps only; choose itself does not test it, so open and the text check work while it is
    // false.
    bool input = false;
    int logEntry = 0;  // the entry that opens the log, 0 without one

    // The first number after the entries: with three entries the log's second page is 4.
    int secondLogPage() const { return static_cast<int>(spec.entries.size()) + 1; }

    void build(engine::Object view);
    void boot();
    void sweepFlash();
    void growLine(std::size_t i);
    void arrowsTo(float x, void (State::*then)());
    void arrowsForward() { arrowsTo(kArrowOut, &State::terminalarrowback); }
    void terminalarrowback() { arrowsTo(kArrowHome, &State::arrowsForward); }

    void choose(int n);
    void nextPage();
    void backToMenu();
    void setLabels();
    void showPage(int p);
    void lockInput();
    void relockFor(double ms);
    void play(const engine::Sound& sound) const;
    void beep(Beep b) const;
    void fade(const Faded& f, float alpha, double ms, std::function<void()> done = {}) const;

    // Acts on the press, not on the release. The conditions are read at the moment of the press,
    // so a text needs no new listener when input is locked or opened again.
    template <class Act>
    void listen(engine::Object text, Act act) {
        text.setTouchListener([weak = weak_from_this(), act](const engine::TouchEvent& e) {
            if (e.phase != engine::TouchPhase::Began) return false;
            auto s = weak.lock();
            if (s && s->input && !(s->spec.deafWhileLeaving && value(Key::transitioninprogress) != 0)) act(*s);
            return true;
        });
    }
};

void TerminalScreen::State::build(engine::Object view) {
    const auto& entries = spec.entries;
    assert(!entries.empty() && entries.size() <= std::size(kArrowRows));
    o.screen = image(view, "images/terminal_screen.jpg", 480, 320, 240, 160, 1);
    o.screen.setMask("images/terminal_screen_mask.jpg", 480, 320, 240, 160);

    // Made after the screen and before the flash and the casing, because later objects lie above
    // earlier ones.
    o.pictures.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (const auto* p = std::get_if<PicturePage>(&entries[i].page))
            o.pictures[i] = image(view, p->file, p->area.w, p->area.h, p->area.x, p->area.y, 0);

    o.flash = image(view, "images/terminalflash.png", 40, 230, -15, 141, 1);
    o.casing = image(view, "images/terminal_case.jpg", 480, 320, 240, 160, 1);
    o.casing.setMask("images/terminal_case_mask.jpg", 480, 320, 240, 160);

    for (std::size_t i = 0; i < o.frameLines.size(); ++i) {
        const FrameLine& l = kFrameLines[i];
        engine::Object line = engine::newImage(view, l.file, l.w, l.h);
        line.setAnchor(0, 0);
        line.setPosition(l.left, l.top);
        line.setAlpha(i == 0 ? 0.5f : 0);
        o.frameLines[i] = line;
    }

    const LogPages* log = nullptr;
    // Stops at the first log, since log doubles as the loop's end test; get_if leaves it null for
    // other kinds of page. A log in the second row (i = 1) gives logEntry 2. Only this log gets
    // text objects.
    for (std::size_t i = 0; i < entries.size() && !log; ++i)
        if ((log = std::get_if<LogPages>(&entries[i].page))) logEntry = static_cast<int>(i) + 1;
    const bool nextShown = log && !log->second.empty();

    for (std::size_t i = 0; i < entries.size(); ++i)
        o.menuArrows.push_back(image(view, "images/terminalarrow.png", 19, 23, kArrowHome, kArrowRows[i], 0));
    o.backArrow = image(view, "images/terminalarrowback.png", 19, 23, 115, 214, 0);
    if (nextShown) o.nextArrow = image(view, "images/terminalarrow.png", 19, 23, 340, 214, 0);
    if (spec.ownImages) spec.ownImages(view);

    o.greeting = textBox(view, "Welcome", {161, 80, 188, 43});
    o.heading = textBox(view, "Select a task", {173, 80, 188, 43});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        engine::Object t = textBox(view, entries[i].text, entries[i].box);
        const int n = static_cast<int>(i) + 1;
        if (!std::holds_alternative<std::monostate>(entries[i].page))
            listen(t, [n](State& s) {
                // choose sets page at once while the menu is still fading out for 300 ms, so with
                // ownPageOnly a second tap on a menu text finds page other than 0 and is dropped.
                const auto& takes = s.spec.entries[static_cast<std::size_t>(n - 1)].takesTaps;
                if ((s.page == 0 || !s.spec.ownPageOnly) && (!takes || takes())) s.choose(n);
            });
        // Pushed for a text without a page too, so that index i means the same entry here and in
        // spec.entries.
        o.entries.push_back(t);
    }
    setLabels();
    o.back = textBox(view, "Back", spec.back);
    listen(o.back, [](State& s) {
        if (s.page != 0 || !s.spec.ownPageOnly) s.backToMenu();
    });
    if (nextShown) {
        o.next = textBox(view, "Next", {nextX(), 227, 188, 43});
        listen(o.next, [](State& s) { s.nextPage(); });
    }

    o.results.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (const auto* r = std::get_if<ResultPage>(&entries[i].page)) {
            o.results[i] = terminalLine(view, r->atCreation, 240, 135, r->size);
        }
    if (log) {
        o.logFirst = textBox(view, log->first, log->firstBox, log->size);
        o.logFirst.setLineSpacing(log->lineSpacing);
        if (nextShown) {
            o.logSecond = textBox(view, log->second, log->secondBox, log->size);
            o.logSecond.setLineSpacing(log->lineSpacing);
        }
    }

    // Who fades with which page.
    faded.push_back({o.greeting, "welcomefade", 0});
    faded.push_back({o.heading, "selectataskfade", 0});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        faded.push_back({o.menuArrows[i], "terminalarrowfade" + std::to_string(n), 0});
        faded.push_back({o.entries[i], "entryfade" + std::to_string(n), 0});
        if (o.results[i]) faded.push_back({o.results[i], "resultfade" + std::to_string(n), n});
        if (o.pictures[i]) faded.push_back({o.pictures[i], "picturefade" + std::to_string(n), n});
    }
    faded.push_back({o.back, "backfade", kEveryPage});
    faded.push_back({o.backArrow, "backarrowfade", kEveryPage});
    if (log) faded.push_back({o.logFirst, "logonefade", logEntry});
    if (nextShown) {
        faded.push_back({o.next, "nextfade", logEntry});
        faded.push_back({o.nextArrow, "nextarrowfade", logEntry});
        faded.push_back({o.logSecond, "logtwofade", secondLogPage()});
    }
}

// Everything starts together at the creation.
void TerminalScreen::State::boot() {
    arrowsForward();
    growLine(0);
    sweepFlash();

    // Takes 800 ms, 100 ms longer than the greeting's fade-in, so the menu begins to appear while
    // the greeting is still sliding.
    transitionStash().put("welcomemove", engine::transitionTo(o.greeting, engine::Prop::X,
                                                              state().language == "ja" ? 400 : 350, 800));
    const Faded& greeting = faded.front();  // the first of the list
    // Greeting, menu and input follow in a chain: with the default inputAfterMs of 700 the menu
    // starts to fade in at 700 ms and taps count from 1400 ms.
    fade(greeting, 1, kBootFadeMs, [weak = weak_from_this()] {
        auto s = weak.lock();
        if (!s) return;
        for (const Faded& f : s->faded)
            if (f.page == 0 && f.obj != s->o.greeting) s->fade(f, 1, kBootFadeMs);
        timerStash().put("selecttakefadeing", engine::startTimer(s->spec.inputAfterMs, [weak = s->weak_from_this()] {
                             if (auto s2 = weak.lock()) s2->input = true;
                         }));
    });
}

// Across the window in 4 s, then 2 s off-screen, for as long as the scene lives.
void TerminalScreen::State::sweepFlash() {
    // The last sweep left the flash at 495, so each round puts it back to the left first.
    o.flash.setX(-15);
    transitionStash().put("flashsweep", engine::transitionTo(o.flash, engine::Prop::X, 495, kSweepMs));
    timerStash().put("flashstartone", engine::startTimer(kSweepEveryMs, [weak = weak_from_this()] {
                         if (auto s = weak.lock()) s->sweepFlash();
                     }));
}

void TerminalScreen::State::growLine(std::size_t i) {
    const FrameLine& l = kFrameLines[i];
    o.frameLines[i].setAlpha(0.5f);
    engine::Tween t;
    t.to = {{l.stretch, l.to}};
    t.time = l.ms;
    // The last line gets no follow-up, which ends the chain and keeps i + 1 inside the table.
    if (i + 1 < o.frameLines.size())
        t.onComplete = [weak = weak_from_this(), i] {
            if (auto s = weak.lock()) s->growLine(i + 1);
        };
    transitionStash().put("laserline" + std::to_string(i + 1), engine::transitionTo(o.frameLines[i], t));
}

// All menu arrows move together; the first one's arrival starts the other half.
void TerminalScreen::State::arrowsTo(float x, void (State::*then)()) {
    for (std::size_t i = 0; i < o.menuArrows.size(); ++i) {
        std::function<void()> done;
        // One callback is enough: if each arrow had one, three arrows would restart the whole
        // movement three times at each end.
        if (i == 0)
            done = [weak = weak_from_this(), then] {
                if (auto s = weak.lock()) ((*s).*then)();
            };
        transitionStash().put("terminalarrow" + std::to_string(i + 1),
                              engine::transitionTo(o.menuArrows[i], engine::Prop::X, x, kArrowHalfMs,
                                                   engine::Ease::Linear, std::move(done)));
    }
}

// n counts from 1 and must name an entry; open checks the range, taps pass a fixed number. page is
// set before the scene's steps run, so a step that asks for page() gets the new one.
void TerminalScreen::State::choose(int n) {
    const TerminalEntry& e = spec.entries[static_cast<std::size_t>(n - 1)];
    lockInput();
    page = n;
    const auto* result = std::get_if<ResultPage>(&e.page);
    // An own page gives its sound through its step, a task through its answer; a status line, a
    // picture, a log or an own page without a step gets the select sound.
    if (const auto* own = std::get_if<OwnPage>(&e.page)) {
        beep(own->open ? own->open() : Beep::select);
    } else if (result && result->task) {
        const Answer a = result->task();
        for (const auto& [key, v] : a.writes) progress(key, v);
        if (!a.text.empty()) o.results[static_cast<std::size_t>(n - 1)].setText(tr(a.text, state().language));
        beep(a.sound);
    } else {
        beep(Beep::select);
    }
    // Runs before the fades, so a part's when condition, read in showPage, sees what this step
    // changed.
    if (e.onOpen) e.onOpen();
    showPage(n);
}

void TerminalScreen::State::nextPage() {
    // Next can be tapped again while it fades out; page has moved on by then, so the second tap
    // ends here.
    if (page != logEntry) return;
    if (spec.relockOnNext) relockFor(kRelockMs);
    lockInput();
    beep(Beep::select);
    page = secondLogPage();
    showPage(page);
}

void TerminalScreen::State::backToMenu() {
    lockInput();
    play(sounds().terminalback);
    page = 0;
    // The wording changes before the menu's fade-in starts, not during it.
    setLabels();
    if (spec.onBack) spec.onBack();
    showPage(0);
}

void TerminalScreen::State::setLabels() {
    for (std::size_t i = 0; i < spec.entries.size(); ++i)
        if (spec.entries[i].label) o.entries[i].setText(tr(spec.entries[i].label(), state().language));
}

// The page's objects fade in, every other one out. A fade still running on an
// object is stopped first, so that quick taps leave the page that was meant.
void TerminalScreen::State::showPage(int p) {
    // On page 2 the objects of page 2 and Back with its arrow fade in over 500 ms, while those of
    // the menu and of other pages go out over their own outMs. On the menu everything else goes
    // out in 300 ms.
    for (const Faded& f : faded) {
        const bool on = (f.page == p || (f.page == kEveryPage && p != 0)) && (!f.when || f.when());
        // Such a part is left alone on its own page but still faded out on the others.
        if (on && !f.fadesIn) continue;
        fade(f, on ? 1 : 0, on ? kPageInMs : (p == 0 ? kPageOutMs : f.outMs));
    }
}

void TerminalScreen::State::lockInput() {
    if (spec.relock) relockFor(kRelockMs);
}

void TerminalScreen::State::relockFor(double ms) {
    input = false;
    timerStash().put("selecttakefadeing", engine::startTimer(ms, [weak = weak_from_this()] {
                         if (auto s = weak.lock()) s->input = true;
                     }));
}

void TerminalScreen::State::play(const engine::Sound& sound) const {
    if (!spec.silent) engine::play(sound);
}

void TerminalScreen::State::beep(Beep b) const {
    switch (b) {
        case Beep::none: return;
        case Beep::select: return play(sounds().terminalselectsound);
        case Beep::granted: return play(sounds().terminalgranted);
        case Beep::deny: return play(sounds().terminaldeny);
    }
}

void TerminalScreen::State::fade(const Faded& f, float alpha, double ms, std::function<void()> done) const {
    transitionStash().cancel(f.fade);
    transitionStash().put(f.fade, engine::transitionTo(f.obj, engine::Prop::Alpha, alpha, ms, engine::Ease::Linear,
                                                       std::move(done)));
}

engine::Object terminalText(engine::Object view, TextKey key, Area box, float size) {
    return textBox(view, key, box, size);
}

engine::Object terminalLine(engine::Object view, TextKey key, float x, float y, float size) {
    engine::Object t = engine::newText(view, tr(key, state().language), x, y, size, kGreen);
    t.setAlpha(0);
    return t;
}

TerminalScreen::TerminalScreen(engine::Object view, TerminalSpec spec) : s_(std::make_shared<State>()) {
    // The spec goes in first because play reads silent from it; boot comes after build because it
    // uses the arrows, the lines and the first entry of faded.
    s_->spec = std::move(spec);
    s_->play(sounds().terminalstartsound);
    s_->build(view);
    s_->boot();
    // Each page as its choice opens it, and a log's second page.
    for (std::size_t i = 0; i < s_->spec.entries.size(); ++i)
        if (!std::holds_alternative<std::monostate>(s_->spec.entries[i].page))
            textstate(s_->o.entries[i], [weak = std::weak_ptr<State>(s_), n = static_cast<int>(i) + 1] {
                if (auto s = weak.lock()) s->choose(n);
            });
    for (std::size_t i = 0; i < s_->spec.entries.size(); ++i) {
        const TerminalEntry& e = s_->spec.entries[i];
        // A label shows on the menu, so the callback goes there first; the wording is then set
        // directly, past the entry's label function.
        for (TextKey wording : e.otherLabels)
            textstate(s_->o.entries[i], [weak = std::weak_ptr<State>(s_), i, wording] {
                auto s = weak.lock();
                if (!s) return;
                s->page = 0;
                s->showPage(0);
                s->o.entries[i].setText(tr(wording, state().language));
            });
        if (!s_->o.results[i]) continue;
        for (TextKey wording : e.otherResults)
            textstate(s_->o.results[i], [weak = std::weak_ptr<State>(s_), i, wording] {
                auto s = weak.lock();
                if (!s) return;
                s->choose(static_cast<int>(i) + 1);
                // Set after choose, because the task that choose runs may put its own answer on
                // the line.
                s->o.results[i].setText(tr(wording, state().language));
            });
    }
    if (s_->o.logSecond)
        textstate(s_->o.logSecond, [weak = std::weak_ptr<State>(s_)] {
            auto s = weak.lock();
            if (!s) return;
            // nextPage returns at once unless page is the log's first page.
            s->page = s->logEntry;
            s->nextPage();
        });
}

void TerminalScreen::addParts(std::vector<PagePart> parts) {
    if (!s_) return;
    for (PagePart& p : parts) {
        // The list only grows, so its length gives each part a new name: a part added to a list of
        // nine becomes pagepart9. Adding changes no opacity; that waits for the next fade.
        const std::string name = "pagepart" + std::to_string(s_->faded.size());
        s_->faded.push_back({p.obj, name, p.page, std::move(p.when), p.fadesIn, p.outMs});
    }
}

void TerminalScreen::openPage(int p, Beep sound) {
    if (!s_) return;
    // Own pages and a log's second page would share numbers: with two entries both would be 3. So
    // a terminal with a log has no pages opened this way.
    assert(p > static_cast<int>(s_->spec.entries.size()) && s_->logEntry == 0);
    s_->lockInput();
    s_->page = p;
    s_->beep(sound);
    s_->showPage(p);
}

void TerminalScreen::fadePart(engine::Object part, float alpha, double ms) {
    if (!s_) return;
    // Goes through the part's entry in faded to use its fade name; an object not listed there is
    // left as it is.
    for (const State::Faded& f : s_->faded)
        if (f.obj == part) return s_->fade(f, alpha, ms);
}

int TerminalScreen::page() const { return s_ ? s_->page : 0; }

// Skips the tap conditions (input flag, takesTaps, ownPageOnly); a number outside the entries does
// nothing.
void TerminalScreen::open(int n) {
    if (s_ && n >= 1 && n <= static_cast<int>(s_->spec.entries.size())) s_->choose(n);
}
bool TerminalScreen::inputOn() const { return s_ && s_->input; }

const TerminalObjects& TerminalScreen::objects() const {
    static const TerminalObjects none;
    return s_ ? s_->o : none;
}

void TerminalScreen::terminalarrowback() {
    if (s_) s_->terminalarrowback();
}

}  // namespace game::kit
