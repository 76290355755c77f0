// The boxes that stand in for missing art: a JPEG's box hides what lies
// beneath it as the picture would, a PNG's or a masked picture's lets it show,
// the box keeps the picture's size and place and takes its taps, and the name
// keeps to a small tab in a corner of the box that no text of the screen
// meets, the bottom left where it can.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art_fixture.h"
#include "engine/display.h"
#include "engine/testing.h"

using namespace engine;
using art::Rgba;

namespace {

constexpr Rgba kRed{255, 0, 0}, kBlue{0, 0, 255};

// Compares red, green and blue exactly. It serves where two readings must agree or differ at all,
// while art::looksLike judges a reading against a pure colour.
bool same(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

// Each case draws one screen twice with only the colour beneath changed, and reads the same pixel
// both times. A pixel equal to the pure colours shows what lies beneath, one that changes without
// matching them shows both, and one that stays the same shows the box alone.
TEST(Placeholders, WhatLiesBeneathShowsThroughTheBoxOfArtThatWouldLetItShow) {
    // What a pixel of the screen shows, drawn once over red and once over blue.
    enum class Shows { beneath, both, box };
    struct Case {
        const char* name;
        const char* file;
        const char* mask;  // a 40 x 40 mask over the box's centre, or none
        // Read as screen pixels without scaling. With a mask, the 40 x 40 area spans x 220 to 260
        // and y 140 to 180, so x 224 falls on its frame, 240 in its window and 200 outside it.
        float x, y;
        Shows shows;
    };
    // The box is 100 x 60 around (240, 160): x 190 to 290, y 130 to 190.
    const Case cases[] = {
        {"a PNG's fill", "images/gone.png", nullptr, 240, 150, Shows::both},
        {"a JPEG's fill", "images/gone.jpg", nullptr, 240, 150, Shows::box},
        {"a JPEG under a missing mask", "images/gone.jpg", "images/gonemask.png", 240, 150, Shows::both},
        {"a JPEG in its mask's dark window", "images/gone.jpg", "images/frame.png", 240, 160, Shows::beneath},
        {"a JPEG on its mask's bright frame", "images/gone.jpg", "images/frame.png", 224, 160, Shows::both},
        {"a JPEG outside its mask", "images/gone.jpg", "images/frame.png", 200, 140, Shows::beneath},
        {"a PNG's outline, where the picture's edge is", "images/gone.png", nullptr, 190, 150, Shows::box},
        {"a PNG's right edge, just past it", "images/gone.png", nullptr, 290, 150, Shows::beneath},
        {"a JPEG's top edge, just above it", "images/gone.jpg", nullptr, 240, 129, Shows::beneath},
    };
    for (const auto drawer : {art::Screen::Drawer::Compositor, art::Screen::Drawer::SdlSoftware})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (drawer == art::Screen::Drawer::Compositor ? ", compositor" : ", SDL"));
            art::Folder folder;
            // The mask is made before the engine starts on the folder's options. The test makes no
            // gone.png, gone.jpg or gonemask.png, which is what brings the placeholder up.
            folder.frameMask("images/frame.png");
            engine::testing::HeadlessEngine eng(folder.options());
            // Spans x 140 to 340 and y 100 to 220, larger than the box on every side, so the
            // points just past the box's edges, such as (290, 150) and (240, 129), still have this
            // colour under them.
            Object beneath = newRect({}, 240, 160, 200, 120, Color{1, 0, 0});
            Object box = newImage({}, c.file, 100, 60);
            box.setPosition(240, 160);
            if (c.mask) box.setMask(c.mask, 40, 40, 240, 160);
            art::Screen screen(drawer);
            const Rgba overRed = screen.draw().at(static_cast<int>(c.x), static_cast<int>(c.y));
            beneath.setColor(Color{0, 0, 1});
            const Rgba overBlue = screen.draw().at(static_cast<int>(c.x), static_cast<int>(c.y));
            switch (c.shows) {
                case Shows::beneath:
                    EXPECT_PRED2(art::looksLike, overRed, kRed);
                    EXPECT_PRED2(art::looksLike, overBlue, kBlue);
                    break;
                case Shows::both:
                    // Both checks are needed: a changed pixel proves that the colour beneath
                    // counts, and a mismatch with pure red and pure blue proves that the box tints
                    // it.
                    EXPECT_FALSE(same(overRed, overBlue)) << overRed;
                    EXPECT_FALSE(art::looksLike(overRed, kRed)) << overRed;
                    EXPECT_FALSE(art::looksLike(overBlue, kBlue)) << overBlue;
                    break;
                case Shows::box:
                    // An unchanged pixel could not come from beneath, since that colour went from
                    // red to blue. The check against red then rules out a redraw that missed the
                    // change.
                    EXPECT_PRED2(same, overRed, overBlue);
                    EXPECT_FALSE(art::looksLike(overRed, kRed)) << overRed;
                    break;
            }
        }
}

TEST(Placeholders, ASeeThroughBoxTakesTheTapsOfItsWholeBox) {
    engine::testing::HeadlessEngine eng;
    std::string reached = "nothing";
    // Makes a listener that writes its name into the shared string on Began and returns true for
    // every phase. If a tap went on from the box to the rectangle, the later name would overwrite
    // the earlier one.
    auto as = [&reached](const char* name) {
        return [&reached, name](const TouchEvent& e) {
            if (e.phase == TouchPhase::Began) reached = name;
            return true;
        };
    };
    newRect({}, 240, 160, 200, 120, Color{0, 0, 1}).setTouchListener(as("beneath"));
    Object box = newImage({}, "images/gone.png", 100, 60);
    box.setPosition(240, 160);
    box.setTouchListener(as("box"));
    // The centre, then points one unit inside the top left and bottom right corners of the box,
    // which spans x 190 to 290 and y 130 to 190.
    for (const auto& [x, y] : {std::pair{240.f, 160.f}, {191.f, 131.f}, {289.f, 189.f}}) {
        reached = "nothing";
        eng.tap(x, y);
        EXPECT_EQ(reached, "box") << x << ", " << y;
    }
    // Reset so that a tap reaching nobody is not mistaken for an earlier result. The tap at x 292
    // is two units past the box but well within the rectangle, which ends at 340.
    reached = "nothing";
    eng.tap(292, 160);
    EXPECT_EQ(reached, "beneath");
}

// Checks the label twice: first the rectangle the engine reports, against the box and the texts,
// then the pixels drawn, so that a right rectangle with the name painted elsewhere still fails.
TEST(Placeholders, TheNameKeepsToASmallTabInACornerClearOfEveryTextInDarkLetters) {
    using engine::testing::ScreenRect;
    enum class Corner { bottomLeft, topLeft, none };
    struct Words {
        const char* text;
        float x, y;
    };
    struct Case {
        const char* file;
        float w, h;
        int screenW, screenH;  // one or two pixels a point
        std::vector<Words> texts;
        Corner corner;
    };
    // The box lies around (240, 160); a 200 x 100 box spans x 140 to 340, y 110 to 210.
    const Case cases[] = {
        {"images/dialoguebg.jpg", 296, 60, 480, 320, {}, Corner::bottomLeft},
        {"images/dialoguebg.jpg", 296, 60, 960, 640, {{"A line in the middle of the box", 240, 160}}, Corner::bottomLeft},
        {"images/langbtnactivate.png", 106, 55, 960, 640, {}, Corner::bottomLeft},
        {"images/a_name_much_longer_than_its_narrow_box.jpg", 30, 40, 960, 640, {}, Corner::bottomLeft},
        {"images/panel.jpg", 200, 100, 960, 640, {{"Over the corner", 170, 205}}, Corner::topLeft},
        {"images/panel.png", 200, 100, 480, 320, {{"Over the corner", 170, 205}}, Corner::topLeft},
        {"images/panel.jpg", 200, 100, 960, 640,
         {{"Over a corner", 170, 205}, {"Over a corner", 170, 115}, {"Over a corner", 310, 205}, {"Over a corner", 310, 115}},
         Corner::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.screenW) + " with " + std::to_string(c.texts.size()) +
                     " texts");
        engine::testing::HeadlessEngine eng;
        Object box = newImage({}, c.file, c.w, c.h);
        box.setPosition(240, 160);
        for (const Words& t : c.texts) newText({}, t.text, t.x, t.y, 12);
        const auto shown = engine::testing::shownObjects();
        // The box was made first, so it is read at index 0 and the texts after it. The count is
        // asserted before anything is indexed.
        ASSERT_EQ(shown.size(), 1 + c.texts.size());
        const ScreenRect label = shown[0].placeholderLabel, area = shown[0].area;
        std::vector<ScreenRect> texts;
        for (std::size_t i = 1; i < shown.size(); ++i) texts.push_back(shown[i].area);
        if (c.corner == Corner::none) {
            // An empty rectangle stands for no name at all, the outcome when texts cover all four
            // corners.
            EXPECT_LE(label.x1, label.x0);
        } else {
            // Inside the box, at its corner, one small line tall, clear of the texts.
            EXPECT_GE(label.x0, area.x0);
            EXPECT_LE(label.x1, area.x1);
            EXPECT_LT(label.x0, area.x0 + 2);
            if (c.corner == Corner::bottomLeft) {
                EXPECT_LE(label.y1, area.y1);
                EXPECT_GT(label.y1, area.y1 - 2);
            } else {
                EXPECT_GE(label.y0, area.y0);
                EXPECT_LT(label.y0, area.y0 + 2);
            }
            EXPECT_GT(label.y1 - label.y0, 4);
            EXPECT_LE(label.y1 - label.y0, 10);
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // Touching edges count as clear.
            for (const ScreenRect& t : texts)
                EXPECT_TRUE(label.x1 <= t.x0 || t.x1 <= label.x0 || label.y1 <= t.y0 || t.y1 <= label.y0);
        }

        art::Screen screen(art::Screen::Drawer::Compositor, c.screenW, c.screenH);
        screen.draw();
        const float k = static_cast<float>(c.screenW) / 480;  // pixels a point
        // The fill is sampled three points in from the right edge at mid height, away from the
        // left corners where a tab may sit. For a 200 x 100 box at two pixels a point that is
        // pixel (674, 320).
        const Rgba fill = screen.at(static_cast<int>((area.x1 - 3) * k), static_cast<int>((area.y0 + area.y1) / 2 * k));
        auto within = [](const ScreenRect& r, float x, float y) {
            return x >= r.x0 - 1 && x <= r.x1 + 1 && y >= r.y0 - 1 && y <= r.y1 + 1;
        };
        // Within the outline, every pixel neither of the fill nor of a text is the name's.
        const int x0 = static_cast<int>(area.x0 * k) + 2, x1 = static_cast<int>(area.x1 * k) - 2;
        const int y0 = static_cast<int>(area.y0 * k) + 2, y1 = static_cast<int>(area.y1 * k) - 2;
        int inTab = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // The pixel's centre turned back into points, since the rectangles are in points:
                // at k = 2, pixel 281 gives 140.75.
                const float px = (static_cast<float>(x) + 0.5f) / k, py = (static_cast<float>(y) + 0.5f) / k;
                if (std::any_of(texts.begin(), texts.end(), [&](const ScreenRect& t) { return within(t, px, py); })) continue;
                const Rgba p = screen.at(x, y);
                // The letters have to be dark, so a nearly white pixel outside the texts fails
                // even inside the tab.
                EXPECT_FALSE(p.r > 240 && p.g > 240 && p.b > 240) << "white at " << x << ", " << y;
                if (same(p, fill)) continue;
                // With no corner expected, any pixel that differs from the fill counts as stray.
                const bool inLabel = c.corner != Corner::none && within(label, px, py);
                EXPECT_TRUE(inLabel) << "the name drawn at " << x << ", " << y;
                // Ends the whole test at the first stray pixel, since a misplaced name would
                // otherwise report a failure for each of its pixels.
                if (!inLabel) return;
                ++inTab;
            }
        if (c.corner != Corner::none) {
            EXPECT_GT(inTab, 20) << "the name is drawn";
        }
    }
}

// A screen that has already drawn the box must match a new screen drawing the final scene from
// nothing. A tab left in the old corner, or missing from the new one, shows up as a differing
// pixel.
TEST(Placeholders, ANameMovesOnTheNextFrameWhenATextComesOverIt) {
    engine::testing::HeadlessEngine eng;
    newImage({}, "images/panel.png", 200, 100).setPosition(240, 160);
    art::Screen screen;
    screen.draw();
    Object popup = newText({}, "Over the corner", 170, 205, 12);
    // Half transparent, so the text cannot hide a name left behind under it.
    popup.setAlpha(0.5f);
    screen.draw();  // only what changed is drawn again
    art::Screen whole;
    whole.draw();
    // Covers the box, x 140 to 340 and y 110 to 210, with a margin of ten on each side.
    for (int y = 100; y < 220; ++y)
        for (int x = 130; x < 350; ++x) ASSERT_PRED2(same, screen.at(x, y), whole.at(x, y)) << x << ", " << y;
    // The name has left the bottom left corner for the top left.
    EXPECT_FALSE(same(whole.at(143, 114), whole.at(335, 114)));
}
