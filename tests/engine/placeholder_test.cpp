// The boxes that stand in for missing art: a JPEG's box hides what lies
// beneath it as the picture would, a PNG's or a masked picture's lets it show,
// the box keeps the picture's size and place and takes its taps, and the name
// keeps to a small tab in the box's bottom left corner, clear of the texts a
// screen draws over the middle of its pictures.

#include <gtest/gtest.h>

#include <string>

#include "art_fixture.h"
#include "engine/display.h"
#include "engine/testing.h"

using namespace engine;
using art::Rgba;

namespace {

constexpr Rgba kRed{255, 0, 0}, kBlue{0, 0, 255};

// A case 40 x 40 around a dark window of 20 x 20.
void writeFrameMask(const art::Folder& f, const std::string& file) {
    f.png(file, 40, 40, [](int x, int y) {
        const bool window = x >= 10 && x < 30 && y >= 10 && y < 30;
        return window ? Rgba{0, 0, 0} : Rgba{255, 255, 255};
    });
}

bool same(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

TEST(Placeholders, WhatLiesBeneathShowsThroughTheBoxOfArtThatWouldLetItShow) {
    // What a pixel of the screen shows, drawn once over red and once over blue.
    enum class Shows { beneath, both, box };
    struct Case {
        const char* name;
        const char* file;
        const char* mask;  // a 40 x 40 mask over the box's centre, or none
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
            writeFrameMask(folder, "images/frame.png");
            engine::testing::HeadlessEngine eng(folder.options());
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
                    EXPECT_FALSE(same(overRed, overBlue)) << overRed;
                    EXPECT_FALSE(art::looksLike(overRed, kRed)) << overRed;
                    EXPECT_FALSE(art::looksLike(overBlue, kBlue)) << overBlue;
                    break;
                case Shows::box:
                    EXPECT_PRED2(same, overRed, overBlue);
                    EXPECT_FALSE(art::looksLike(overRed, kRed)) << overRed;
                    break;
            }
        }
}

TEST(Placeholders, ASeeThroughBoxTakesTheTapsOfItsWholeBox) {
    engine::testing::HeadlessEngine eng;
    std::string reached = "nothing";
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
    for (const auto& [x, y] : {std::pair{240.f, 160.f}, {191.f, 131.f}, {289.f, 189.f}}) {
        reached = "nothing";
        eng.tap(x, y);
        EXPECT_EQ(reached, "box") << x << ", " << y;
    }
    reached = "nothing";
    eng.tap(292, 160);
    EXPECT_EQ(reached, "beneath");
}

TEST(Placeholders, TheNameKeepsToASmallTabInTheBottomLeftCornerInDarkLetters) {
    struct Case {
        const char* file;
        float w, h;
        int screenW, screenH;  // one or two pixels a point
    };
    const Case cases[] = {
        {"images/dialoguebg.jpg", 296, 60, 480, 320},
        {"images/dialoguebg.jpg", 296, 60, 960, 640},
        {"images/langbtnactivate.png", 106, 55, 960, 640},
        {"images/a_name_much_longer_than_its_narrow_box.jpg", 30, 40, 960, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.screenW));
        engine::testing::HeadlessEngine eng;
        Object box = newImage({}, c.file, c.w, c.h);
        box.setPosition(240, 160);
        const auto shown = engine::testing::shownObjects();
        ASSERT_EQ(shown.size(), 1u);
        const engine::testing::ScreenRect label = shown[0].placeholderLabel, area = shown[0].area;
        // Inside the box, at its bottom left corner, one small line tall.
        EXPECT_GE(label.x0, area.x0);
        EXPECT_LE(label.x1, area.x1);
        EXPECT_LE(label.y1, area.y1);
        EXPECT_GT(label.y1, area.y1 - 2);
        EXPECT_LT(label.x0, area.x0 + 2);
        EXPECT_GT(label.y1 - label.y0, 4);
        EXPECT_LE(label.y1 - label.y0, 10);

        art::Screen screen(art::Screen::Drawer::Compositor, c.screenW, c.screenH);
        screen.draw();
        const float k = static_cast<float>(c.screenW) / 480;  // pixels a point
        const int fx = static_cast<int>((area.x1 - 3) * k), fy = static_cast<int>((area.y0 + 3) * k);
        const Rgba fill = screen.at(fx, fy);
        // Within the outline, every pixel not of the fill is the name's.
        const int x0 = static_cast<int>(area.x0 * k) + 2, x1 = static_cast<int>(area.x1 * k) - 2;
        const int y0 = static_cast<int>(area.y0 * k) + 2, y1 = static_cast<int>(area.y1 * k) - 2;
        int inTab = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba p = screen.at(x, y);
                EXPECT_FALSE(p.r > 240 && p.g > 240 && p.b > 240) << "white at " << x << ", " << y;
                if (same(p, fill)) continue;
                const float px = (static_cast<float>(x) + 0.5f) / k, py = (static_cast<float>(y) + 0.5f) / k;
                const bool inLabel = px >= label.x0 - 1 && px <= label.x1 + 1 && py >= label.y0 - 1 && py <= label.y1 + 1;
                EXPECT_TRUE(inLabel) << "the name drawn at " << x << ", " << y;
                if (!inLabel) return;
                ++inTab;
            }
        EXPECT_GT(inTab, 20) << "the name is drawn";
    }
}
