// The game plays without its art, so the box that stands in for a missing
// picture is what a player sees, and the name in its corner must never lie
// under or over a text of the game: on every screen, in each of the five
// languages, with every text state shown (tests/shell/everyscreen.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/testing.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/translations.h"
#include "tests/shell/everyscreen.h"
#include "tests/shell/faultlist.h"

using engine::testing::ScreenRect;
using engine::testing::ShownObject;

namespace {

constexpr float kSlack = 0.5f;  // points two areas may share, for rounding

bool meet(const ScreenRect& a, const ScreenRect& b) {
    const float across = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const float down = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return across > kSlack && down > kSlack;
}

std::string spanOf(const ScreenRect& r) {
    std::ostringstream s;
    s.precision(1);
    s << std::fixed << "(" << r.x0 << ", " << r.y0 << ")-(" << r.x1 << ", " << r.y1 << ")";
    return s.str();
}

class PlaceholderLabels : public gametest::EveryScreen {
protected:
    void look(const std::string& at) override {
        const auto shown = engine::testing::shownObjects();
        for (const ShownObject& box : shown) {
            if (box.kind != ShownObject::Kind::image) continue;
            const ScreenRect& label = box.placeholderLabel;
            if (label.x1 <= label.x0) continue;
            names_.insert(box.object.imageFile());
            for (const ShownObject& t : shown) {
                if (t.kind != ShownObject::Kind::text || t.object.text().empty() || !meet(label, t.area)) continue;
                fault(at, "the name of " + box.object.imageFile() + " " + spanOf(label) + " meets \"" + t.object.text() +
                              "\" " + spanOf(t.area));
            }
        }
    }

    // Each fault once, whichever moment of the scene found it.
    void fault(const std::string& where, const std::string& what) {
        const std::string scene = where.substr(0, where.find(" after ")).substr(0, where.find(" step "));
        faults_.add(scene + what, where + ": " + what);
    }

    std::string report() const { return faults_.report("names of missing art meet a text"); }

    gametest::FaultList faults_;
    std::set<std::string> names_;  // of the boxes whose names the check looked at
};

TEST_F(PlaceholderLabels, NoNameOfMissingArtMeetsATextOnAnyScreenInAnyLanguage) {
    for (std::string_view language : game::Translations::kLanguages) {
        newLanguage();
        for (std::string_view scene : game::sceneNames()) visit(std::string(scene), language);
    }
    EXPECT_TRUE(faults_.empty()) << report();
    // The game's texts lie over these boxes: their names had to find room elsewhere.
    for (const char* file : {"images/dialoguebg.jpg", "images/introtextbg.jpg", "images/langbtn.png", "images/uimap.png"})
        EXPECT_TRUE(names_.contains(file)) << file;
}

// A text over the bottom left corner of a box sends its name to the top left.
class LabelRoom : public game::LocationScene {
public:
    LabelRoom() : LocationScene(5) {}

protected:
    void build(engine::Object view) override {
        engine::newImage(view, "images/panel.png", 200, 100).setPosition(240, 160);
        engine::newText(view, "In the middle", 240, 160, 16);
        engine::newText(view, "Down in the corner", 190, 205, 12);
    }
};

TEST_F(PlaceholderLabels, ATextOverTheCornerOfABoxSendsItsNameToAnother) {
    newLanguage();
    extraScenes_.push_back({"labelroom", [] { return std::make_unique<LabelRoom>(); }});
    visit("labelroom", "en");
    EXPECT_TRUE(faults_.empty()) << report();
    ASSERT_TRUE(names_.contains("images/panel.png"));
    for (const ShownObject& o : engine::testing::shownObjects())
        if (o.object.imageFile() == "images/panel.png") {
            EXPECT_NEAR(o.placeholderLabel.x0, 141, 0.5);
            EXPECT_NEAR(o.placeholderLabel.y0, 111, 0.5);
        }
}

}  // namespace
