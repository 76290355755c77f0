// Every text of every screen fits, in each of the five languages and on both
// the usual screen and the tall phone: laid out with the font and line
// breaking that draw it, at its own size, the letters of a text box stay
// inside the box, every text stays on the screen clear of its edges, no text
// box runs down into the box of a text box below it, and no picture that
// hides what lies beneath it (a JPEG, an opaque rectangle) cuts across a text
// drawn under it. And every text of the translation table is shown somewhere
// in every language, so none escapes the check.
//
// How a screen's texts come under this test, with nothing to add here:
//   * Every scene of the scene table (shell/scenes.cpp) is visited, each in a
//     new game, in each language; the test looks at the screen 500 ms after
//     the scene is created and again at 1.5, 3 and 6 s (texts that follow
//     timers). A scene registered there is visited by itself.
//   * A text that shows only after a tap, a longer wait or in another state
//     of the progress -- a line of a dialogue, a terminal page, a popup, a
//     message that answers a tap -- is reached through a step that the screen
//     gives with game::textstate() (shell/textstates.h): the step shows that
//     text at once, as play would, and the test looks again 400 ms later.
//     The kit gives them already: every line of a dialogue box, every page of
//     the narrator, every page of a terminal, a popup's message. What the kit
//     cannot know the scene names: a popup's further messages
//     (Popup::showsWith), a terminal toggle's other labels and a task's
//     answers (TerminalEntry::otherLabels, otherResults). A scene that makes
//     its own text object and changes it gives one step per text, e.g.
//         textstate(display_, [this, t] { display_.setText(tr(t, state().language)); display_.setAlpha(1); });
//   * A text hidden on purpose in a language (setVisible(false), as the
//     options' labels in English) needs no room there.
//   * A text of the table that neither a visit nor a step shows fails the
//     test with its key and language: give the screen that shows it a step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/time.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"
#include "shell/textstates.h"
#include "shell/translations.h"
#include "tests/shell/everyscreen.h"
#include "tests/shell/faultlist.h"

using namespace game;
using engine::testing::ScreenRect;
using engine::testing::ShownObject;

namespace {

constexpr float kSlack = 0.5f;  // points a line may overhang its box, for rounding
// Letters closer than this to the screen's edge read as cut off; and a window
// that draws the font at another scale than the layout's widens a long line
// by a few points.
constexpr float kScreenMargin = 8;

using gametest::hidesWhatIsBeneath;

bool hiddenOnPurpose(engine::Object o) {
    for (; o; o = o.parent())
        if (!o.visible()) return true;
    return false;
}

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.x0 < b.x1 - kSlack && b.x0 < a.x1 - kSlack && a.y0 < b.y1 - kSlack && b.y0 < a.y1 - kSlack;
}

bool contains(const ScreenRect& outer, const ScreenRect& inner, float slack = kSlack) {
    return inner.x0 >= outer.x0 - slack && inner.y0 >= outer.y0 - slack && inner.x1 <= outer.x1 + slack &&
           inner.y1 <= outer.y1 + slack;
}

std::string describe(const ScreenRect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)-(%.1f, %.1f)", r.x0, r.y0, r.x1, r.y1);
    return buf;
}

// A picture that lies over `a` and hides all of it: nothing of `a` shows.
bool coveredBetween(const std::vector<ShownObject>& shown, const ShownObject& a) {
    for (const ShownObject& o : shown)
        if (&o > &a && hidesWhatIsBeneath(o) && contains(o.area, a.area)) return true;
    return false;
}

// What the screen shows now, measured: each fault once, whichever moment found it.
class TextCheck {
public:
    void look(const std::string& where) {
        const auto shown = engine::testing::shownObjects();
        const ScreenRect clearOfEdges{kScreenMargin, kScreenMargin, engine::kScreenWidth - kScreenMargin,
                                      engine::kScreenHeight - kScreenMargin};
        // A text hidden on purpose in this language (the options' labels in
        // English) needs no room; one at opacity 0 waits to be shown, by a step.
        for (engine::Object t : engine::testing::textObjects())
            if (hiddenOnPurpose(t)) seen_.insert(t.text());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const ShownObject& t = shown[i];
            if (t.kind != ShownObject::Kind::text) continue;
            const std::string text = t.object.text();
            if (text.empty()) continue;
            seen_.insert(text);
            char size[16];
            std::snprintf(size, sizeof size, "%g", t.object.fontSize());
            const std::string what = where + ": \"" + text + "\" at " + size + " pt, letters " + describe(t.area);
            if (t.object.isTextBox() && !contains(t.box, t.area)) fault(what + " leaves its box " + describe(t.box));
            if (!contains(clearOfEdges, t.area, 0)) fault(what + " leaves the screen or comes within its margin");
            // A text box's letters must not run down into the box of a text box below it
            // (a page's last line onto the buttons under the page).
            for (const ShownObject& other : shown) {
                if (other.kind != ShownObject::Kind::text || !other.object.isTextBox() || !t.object.isTextBox()) continue;
                if (other.object.text().empty() || other.object.text() == text) continue;
                if (other.box.y0 > t.box.y0 + kSlack && overlaps(other.box, t.area) && !coveredBetween(shown, t))
                    fault(what + " runs into the box of \"" + other.object.text() + "\" " + describe(other.box));
            }
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const ShownObject& over = shown[j];
                if (!hidesWhatIsBeneath(over) || !overlaps(over.area, t.area) || contains(over.area, t.area)) continue;
                fault(what + " is cut by " + (over.object.imageFile().empty() ? "a rectangle" : over.object.imageFile()) +
                      " " + describe(over.area) + " above it");
            }
        }
    }

    bool seen(const std::string& text) const { return seen_.contains(text); }
    void forgetSeen() { seen_.clear(); }
    const std::vector<std::string>& faults() const { return faults_.lines(); }

    void fault(const std::string& line) {
        std::string key = line;
        for (const char* moment : {" after ", " step "})
            if (const auto at = key.find(moment); at != std::string::npos) key.erase(at, key.find(':') - at);
        faults_.add(key, line);
    }

    std::string report() const { return faults_.report("texts do not fit"); }

private:
    std::set<std::string> seen_;
    gametest::FaultList faults_;
};

class TextsFit : public gametest::EveryScreen {
protected:
    void look(const std::string& where) override { check.look(where); }
    void newLanguage() {
        check.forgetSeen();
        EveryScreen::newLanguage();
    }

    TextCheck check;
};

// The screens as the usual phone and as the tall phone lay them out: the tall
// one moves the bottom of many screens up, their texts with it.
struct Layout {
    const char* name;
    const char* model;
    int pixelHeight;
};
void PrintTo(const Layout& l, std::ostream* out) { *out << l.name; }

class TextsFitOn : public TextsFit, public ::testing::WithParamInterface<Layout> {
protected:
    void SetUp() override {
        device_.model = GetParam().model;
        device_.pixelHeight = GetParam().pixelHeight;
    }
};

INSTANTIATE_TEST_SUITE_P(Layouts, TextsFitOn,
                         ::testing::Values(Layout{"usual", "Linux", 640}, Layout{"tallphone", "iPhone5,1", 1136}),
                         [](const ::testing::TestParamInfo<Layout>& p) { return std::string(p.param.name); });

TEST_P(TextsFitOn, EveryTextOfEveryScreenFitsInEveryLanguage) {
    for (std::string_view language : Translations::kLanguages) {
        newLanguage();
        for (std::string_view scene : sceneNames()) visit(std::string(scene), language);
        const Translations& table = Translations::instance();
        for (std::string_view key : table.keys()) {
            const std::string& text = table.text(key, language);
            if (!check.seen(text))
                check.fault(std::string(language) + ": no screen showed the text of \"" + std::string(key) + "\" (\"" +
                            text + "\")");
        }
    }
    EXPECT_TRUE(check.faults().empty()) << check.report();
}

// The check itself, on a room of texts that each fail one way, and one that
// shows its text only through a step.
class FaultyRoom : public LocationScene {
public:
    FaultyRoom() : LocationScene(5) {}

protected:
    void build(engine::Object view) override {
        engine::newTextBox(view, "A sentence far too long for the little box it was given", 100, 60, 80, 20, 12);
        engine::newText(view, "Past the right edge", 470, 120, 16);
        engine::newText(view, "Half under a panel", 240, 160, 16);
        engine::newImage(view, "images/panel.jpg", 100, 40).setPosition(240, 185);
        engine::newTextBox(view, "A page whose lines run on and on, down onto the button below it", 360, 230, 200, 60, 16);
        engine::newTextBox(view, "Button", 330, 262, 100, 24, 16);
        engine::newText(view, "Wholly hidden", 100, 250, 16);
        engine::newImage(view, "images/cover.jpg", 150, 40).setPosition(100, 250);
        engine::newTextBox(view, "A point from the edge", 101, 300, 200, 20, 12);
        engine::newText(view, "Fits well", 240, 20, 16);
        engine::Object later = engine::newText(view, "", 100, 100, 16);
        textstate(later, [later]() mutable { later.setText("Shown by a step, but off to the left"); later.setX(20); });
    }
};

TEST_F(TextsFit, TheCheckFindsEachWayATextCanFailToFit) {
    newLanguage();
    extraScenes_.push_back({"faultyroom", [] { return std::make_unique<FaultyRoom>(); }});
    visit("faultyroom", "en");
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"A sentence far too long", "leaves its box"},
        {"Past the right edge", "leaves the screen"},
        {"A point from the edge", "comes within its margin"},
        {"Half under a panel", "is cut by images/panel.jpg"},
        {"A page whose lines", "runs into the box of \"Button\""},
        {"Shown by a step", "leaves the screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto& all = check.faults();
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const std::string& f) {
            return f.find(c.text) != std::string::npos && f.find(c.fault) != std::string::npos;
        })) << check.report();
    }
    for (const char* fine : {"Fits well", "Wholly hidden", "\"Button\" at"})
        for (const std::string& f : check.faults()) EXPECT_EQ(f.find(fine), std::string::npos) << f;
    EXPECT_TRUE(check.seen("Shown by a step, but off to the left"));
}

}  // namespace
