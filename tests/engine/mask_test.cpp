// Masks: a masked object shows with its mask's brightness as opacity and
// takes touches only where the mask is bright, so what lies beneath the dark
// part of a frame-shaped mask shows and is reached by a tap there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "art_fixture.h"
#include "engine/display.h"
#include "engine/testing.h"
#include "../../engine/src/render_internal.h"

using namespace engine;
using art::Rgba;

namespace {

// The two colours share no channel, so a blended pixel tells directly how much of the masked red
// object and how much of the blue one beneath it shows: a mask of level 64 gives (64, 0, 191). The
// tests read the same mask twice, once by the name a tap reaches and once by the colour on the
// screen, because hit testing and drawing have to agree about it.
constexpr Rgba kRed{255, 0, 0}, kBlue{0, 0, 255};

// Records which listener a tap reached.
struct Taps {
    // Names in the order their listeners heard the touch begin, so the front is the first object
    // the tap reached.
    std::vector<std::string> log;
    TouchListener as(std::string name) {
        // The listener keeps a pointer to this Taps, so the Taps must stay where it is for as long
        // as a touch can arrive. Logging the Began phase alone keeps the later phases of the same
        // tap from adding the name again.
        return [this, name](const TouchEvent& e) {
            if (e.phase == TouchPhase::Began) log.push_back(name);
            return true;
        };
    }
    std::string tap(engine::testing::HeadlessEngine& eng, float x, float y) {
        // Clearing first makes the answer belong to this tap; otherwise a tap that reached no
        // listener would report the name left by the one before.
        log.clear();
        eng.tap(x, y);
        return log.empty() ? "nothing" : log.front();
    }
};

// A blue target beneath a red masked object, both 40 x 40 at (100, 100).
struct MaskedOverBlue {
    // The folder is declared before the engine, so it is destroyed after it and the pictures
    // outlive the engine that reads them.
    art::Folder folder;
    // A pointer, because the engine can be built only in the constructor's body, once the pictures
    // are written and the folder can give its options.
    std::unique_ptr<engine::testing::HeadlessEngine> eng;
    Taps taps;
    Object beneath;
    // The caller writes the mask, or nothing at all, before the engine starts. The blue target is
    // made here, so an object that a test makes afterwards lies above it, and a tap or a pixel
    // that gets through the mask finds the target.
    explicit MaskedOverBlue(const std::function<void(const art::Folder&)>& writeArt) {
        folder.filled("images/red.png", 40, 40, kRed);
        writeArt(folder);
        eng = std::make_unique<engine::testing::HeadlessEngine>(folder.options());
        beneath = newRect({}, 100, 100, 40, 40, Color{0, 0, 1});
        beneath.setTouchListener(taps.as("beneath"));
    }
};

}  // namespace

TEST(Masks, TheDarkPartOfAFrameShowsAndPassesTapsToWhatLiesBeneath) {
    struct Case {
        const char* name;
        // A function rather than an Object, because an object needs a running engine and each case
        // gets a new one.
        std::function<Object()> make;  // the red object, masked by the frame
    };
    const Case cases[] = {
        {"a picture",
         [] {
             Object o = newImage({}, "images/red.png", 40, 40);
             o.setPosition(100, 100);
             o.setMask("images/frame.png", 40, 40, 100, 100);
             return o;
         }},
        {"a rectangle",
         [] {
             Object o = newRect({}, 100, 100, 40, 40, Color{1, 0, 0});
             o.setMask("images/frame.png", 40, 40, 100, 100);
             return o;
         }},
        {"a group of frames at opacity 0 taking touches, as a door is",
         [] {
             Object g = newGroup();
             g.setPosition(100, 100);
             newImage(g, "images/red.png", 40, 40);
             // A second, hidden picture in the group: the mask and the touches belong to the whole
             // group, not to a single child.
             newImage(g, "images/red.png", 40, 40).setVisible(false);
             g.setMask("images/frame.png", 40, 40, 100, 100);
             g.setAlpha(0);
             // At opacity 0 the group would show nothing, yet it has to take touches; this asks
             // for that explicitly, and the mask must still let the taps in its dark part through.
             g.setHitTestable(true);
             return g;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MaskedOverBlue s([](const art::Folder& f) { f.frameMask("images/frame.png"); });
        Object masked = c.make();
        masked.setTouchListener(s.taps.as("masked"));
        // The masked square spans 80 to 120 both ways. Its dark window holds 100 and 109, while 85
        // and 118 lie on the bright border, so the probes at 109 and 118 close in on the window's
        // right edge from both sides.
        EXPECT_EQ(s.taps.tap(*s.eng, 100, 100), "beneath");
        EXPECT_EQ(s.taps.tap(*s.eng, 85, 85), "masked");
        EXPECT_EQ(s.taps.tap(*s.eng, 118, 100), "masked");
        EXPECT_EQ(s.taps.tap(*s.eng, 109, 100), "beneath");
        // Raised after the taps, so that they were made at opacity 0, and before drawing, because
        // the pixels below need the frame to show.
        if (masked.alpha() == 0) masked.setAlpha(1);
        art::Screen screen;
        screen.draw();
        EXPECT_PRED2(art::looksLike, screen.at(100, 100), kBlue);
        EXPECT_PRED2(art::looksLike, screen.at(109, 109), kBlue);
        EXPECT_PRED2(art::looksLike, screen.at(85, 85), kRed);
        EXPECT_PRED2(art::looksLike, screen.at(118, 100), kRed);
        EXPECT_PRED2(art::looksLike, screen.at(100, 81), kRed);
    }
}

TEST(Masks, BrightnessIsOpacityAndAtLeastHalfTakesTouches) {
    struct Case {
        int level;
        const char* tapReaches;
    };
    // Half of 255 is 127.5, so 127 still lets the tap through and 128 is the first level that
    // takes it. The other levels show that nothing changes away from that step.
    const Case cases[] = {{0, "beneath"}, {64, "beneath"}, {127, "beneath"}, {128, "masked"}, {191, "masked"}, {255, "masked"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // One even colour, so stretching the 8 x 8 picture over the 40 x 40 mask cannot alter the
        // level at the point probed.
        MaskedOverBlue s([&](const art::Folder& f) { f.filled("images/grey.png", 8, 8, Rgba{c.level, c.level, c.level}); });
        Object o = newImage({}, "images/red.png", 40, 40);
        o.setPosition(100, 100);
        o.setMask("images/grey.png", 40, 40, 100, 100);
        o.setTouchListener(s.taps.as("masked"));
        EXPECT_EQ(s.taps.tap(*s.eng, 100, 100), c.tapReaches);
        art::Screen screen;
        // Red weighted by the level over blue weighted by the rest: level 191 gives (191, 0, 64).
        // Opacity has no threshold, so level 64 tints the pixel although taps pass through it.
        EXPECT_PRED2(art::looksLike, screen.draw().at(100, 100), (Rgba{c.level, 0, 255 - c.level}));
    }
}

TEST(Masks, ATranslucentMaskPixelIsItsColoursMeanBrightnessTimesItsOpacity) {
    struct Case {
        Rgba mask;
        int level;  // (r + g + b) / 3 * a / 255, in whole steps
        const char* tapReaches;
    };
    // The first two differ by one step of opacity: the mean of 255, 255 and 0 is 170, and 170 *
    // 192 / 255 is 128, while 170 * 191 / 255 is 127.3 and drops to 127, below the touch limit.
    // With 200 and 160 the result is 125.5, cut to 125.
    const Case cases[] = {
        {{255, 255, 0, 192}, 128, "masked"},    {{255, 255, 0, 191}, 127, "beneath"},
        {{200, 200, 200, 160}, 125, "beneath"}, {{90, 150, 210, 255}, 150, "masked"},
        {{255, 255, 255, 128}, 128, "masked"},  {{255, 255, 255, 0}, 0, "beneath"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        MaskedOverBlue s([&](const art::Folder& f) { f.filled("images/tinted.png", 8, 8, c.mask); });
        Object o = newImage({}, "images/red.png", 40, 40);
        o.setPosition(100, 100);
        o.setMask("images/tinted.png", 40, 40, 100, 100);
        o.setTouchListener(s.taps.as("masked"));
        EXPECT_EQ(s.taps.tap(*s.eng, 100, 100), c.tapReaches);
        // Both ways of drawing must give the same blend, and both must match the one tap result
        // taken before them.
        for (auto drawer : {art::Screen::Drawer::Compositor, art::Screen::Drawer::SdlSoftware}) {
            art::Screen screen(drawer);
            EXPECT_PRED2(art::looksLike, screen.draw().at(100, 100), (Rgba{c.level, 0, 255 - c.level}))
                << (drawer == art::Screen::Drawer::Compositor ? "compositor" : "SDL");
        }
    }
}

TEST(Masks, AMaskWithoutItsPictureShowsAllOfItsRectangle) {
    // The game plays without art: a missing mask hides only what lies outside it.
    MaskedOverBlue s([](const art::Folder&) {});
    // Larger than its mask on purpose: the picture spans 70 to 130 and the mask 80 to 120, so a
    // point such as 125 is inside the picture but outside the mask.
    Object o = newImage({}, "images/red.png", 60, 60);
    o.setPosition(100, 100);
    o.setMask("images/missing_mask.png", 40, 40, 100, 100);
    o.setTouchListener(s.taps.as("masked"));
    EXPECT_EQ(s.taps.tap(*s.eng, 100, 100), "masked");
    EXPECT_EQ(s.taps.tap(*s.eng, 117, 83), "masked");
    // The blue target also ends at 120, so a tap cut off by the mask here finds nothing rather
    // than the target, and the pixel at the same place is black.
    EXPECT_EQ(s.taps.tap(*s.eng, 125, 100), "nothing");
    art::Screen screen;
    screen.draw();
    EXPECT_PRED2(art::looksLike, screen.at(100, 100), kRed);
    EXPECT_PRED2(art::looksLike, screen.at(117, 83), kRed);
    EXPECT_PRED2(art::looksLike, screen.at(125, 100), (Rgba{0, 0, 0}));
}

TEST(Masks, AMissingPictureShowsItsPlaceholderThroughTheMask) {
    MaskedOverBlue s([](const art::Folder& f) { f.frameMask("images/frame.png"); });
    Object o = newImage({}, "images/missing.png", 40, 40);
    o.setPosition(100, 100);
    o.setMask("images/frame.png", 40, 40, 100, 100);
    art::Screen screen;
    screen.draw();
    EXPECT_PRED2(art::looksLike, screen.at(100, 100), kBlue);
    // The placeholder's own colour is left open. On the bright border the pixel must be neither
    // the blue beneath nor the black of an empty screen, so something was drawn there.
    EXPECT_FALSE(art::looksLike(screen.at(84, 100), kBlue));
    EXPECT_FALSE(art::looksLike(screen.at(84, 100), Rgba{0, 0, 0}));
}

TEST(Masks, AMaskedPictureIsMadeOnceAndAgainOnlyWhenItMovesUnderItsMask) {
    MaskedOverBlue s([](const art::Folder& f) { f.frameMask("images/frame.png"); });
    // A lid that slides aside with its mask, inside a group of its own.
    Object lid = newGroup();
    lid.setPosition(100, 100);
    // The mask's place is given in the parent's space, here the group's, so it is centred at 0, 0
    // on the picture. Moving the group then moves picture and mask together.
    newImage(lid, "images/red.png", 40, 40).setMask("images/frame.png", 40, 40, 0, 0);
    // A picture whose mask stays where it is.
    Object pane = newImage({}, "images/red.png", 40, 40);
    pane.setPosition(300, 100);
    pane.setMask("images/frame.png", 40, 40, 300, 100);

    art::Screen screen;
    // The counter is a running total, so the test works with differences from this point.
    const long long before = detail::maskedPicturesMade();
    for (int i = 0; i < 5; ++i) screen.draw();
    // Five draws make two masked pictures, one for the lid and one for the pane; the later four
    // draws reuse them.
    EXPECT_EQ(detail::maskedPicturesMade() - before, 2);

    // Neither moving the group nor changing opacity alters how a picture lies under its mask, so
    // the count has to stay at 2.
    lid.setX(200);
    lid.setAlpha(0.5f);
    pane.setAlpha(0.5f);
    screen.draw();
    EXPECT_EQ(detail::maskedPicturesMade() - before, 2);
    lid.setAlpha(1);
    pane.setAlpha(1);
    // The lid now spans 180 to 220. Its window shows black because the blue target stayed at 100,
    // and its left border is red at 185, so the kept picture was drawn at the new place.
    EXPECT_PRED2(art::looksLike, screen.draw().at(200, 100), (Rgba{0, 0, 0}));
    EXPECT_PRED2(art::looksLike, screen.at(185, 100), kRed);

    // Moved 10 points right under its mask, the pane's left edge leaves the mask's frame.
    pane.setX(310);
    screen.draw();
    EXPECT_EQ(detail::maskedPicturesMade() - before, 3);
    // The mask still spans 280 to 320 and the pane now 290 to 330. At 285 the mask is bright but
    // there is no picture, at 295 there is a picture but the mask is dark, and at 315 both are
    // there, so red shows.
    EXPECT_PRED2(art::looksLike, screen.at(285, 100), (Rgba{0, 0, 0}));
    EXPECT_PRED2(art::looksLike, screen.at(295, 100), (Rgba{0, 0, 0}));
    EXPECT_PRED2(art::looksLike, screen.at(315, 100), kRed);
}

TEST(Masks, ADamagedMaskIsRefusedAndActsAsAMissingOne) {
    // Half a mask once decoded as a shape of its own, and moved what taps hit.
    auto frameJpeg = [](const art::Folder& f, const std::string& file) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, 0xffffffu);
        const SDL_Rect window{10, 10, 20, 20};
        SDL_FillRect(s, &window, 0);
        ASSERT_EQ(IMG_SaveJPG(s, (f.dir() / file).string().c_str(), 90), 0);
        SDL_FreeSurface(s);
    };
    auto cutToHalf = [](const art::Folder& f, const std::string& file) {
        std::filesystem::resize_file(f.dir() / file, std::filesystem::file_size(f.dir() / file) / 2);
    };
    // Cut in its picture data, so the top rows of the window still decode dark.
    auto cutInItsPictureData = [](const art::Folder& f, const std::string& file) {
        std::ifstream in(f.dir() / file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // These two bytes mark the start of the scan in a JPEG. Everything before them is kept, so
        // the header stays readable and the damage lies in the picture data alone.
        const std::size_t data = bytes.find("\xff\xda");
        ASSERT_NE(data, std::string::npos);
        // Keeps three fifths of what follows the marker: of 500 bytes, the first 300.
        f.bytes(file, bytes.substr(0, data + (bytes.size() - data) * 3 / 5));
    };
    struct Case {
        const char* name;
        std::function<void(const art::Folder&)> write;
    };
    const Case cases[] = {
        {"a JPEG cut short",
         [&](const art::Folder& f) {
             frameJpeg(f, "images/frame.png");
             cutInItsPictureData(f, "images/frame.png");
         }},
        {"a PNG cut short",
         [&](const art::Folder& f) {
             f.frameMask("images/frame.png");
             cutToHalf(f, "images/frame.png");
         }},
        {"a text", [](const art::Folder& f) { f.bytes("images/frame.png", "no mask"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MaskedOverBlue s(c.write);
        Object o = newImage({}, "images/red.png", 40, 40);
        o.setPosition(100, 100);
        o.setMask("images/frame.png", 40, 40, 100, 100);
        o.setTouchListener(s.taps.as("masked"));
        ::testing::internal::CaptureStderr();
        // Row 92 is row 12 of the mask, just inside the top of the window, where a partly decoded
        // picture would already be dark. Reaching the masked object here shows that the whole mask
        // was refused.
        EXPECT_EQ(s.taps.tap(*s.eng, 100, 92), "masked") << "dark in the whole mask";
        EXPECT_EQ(s.taps.tap(*s.eng, 100, 100), "masked");
        EXPECT_EQ(s.taps.tap(*s.eng, 125, 100), "nothing");
        art::Screen screen;
        screen.draw();
        EXPECT_PRED2(art::looksLike, screen.at(100, 92), kRed);
        const std::string console = ::testing::internal::GetCapturedStderr();
        // Three taps and a draw use the damaged mask, yet one line is logged, so the refusal is
        // remembered and not repeated at every use.
        EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
    }
}
