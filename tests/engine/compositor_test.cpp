// The engine's own compositor: its vector kernels give the plain version's
// bytes, its draws land where SDL's software renderer puts them, and whole
// screens look like SDL's picture of them within a small tolerance.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "art_fixture.h"
#include "engine/display.h"
#include "engine/particles.h"
#include "engine/testing.h"
#include "../../engine/src/compositor.h"

using namespace engine;
using engine::detail::Canvas;
using engine::detail::Modulate;
using engine::detail::PmImage;
namespace kernels = engine::detail::kernels;

namespace {

// Premultiplied pixels as art gives them: clear and solid runs, soft edges.
std::vector<std::uint32_t> premultipliedPixels(int n, std::mt19937& rng) {
    // The result keeps the premultiplied rule that no colour channel exceeds its pixel's alpha. n
    // may be zero, which gives an empty run, but not negative, as the cast would turn that into a
    // huge size.
    std::vector<std::uint32_t> v(static_cast<std::size_t>(n));
    for (auto& p : v) {
        const int kind = static_cast<int>(rng() % 4);
        // A quarter of the draws are clear, a quarter solid, and the rest take any alpha from 0 to
        // 255, so the two extremes turn up far more often than an even draw of alpha would give.
        const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
        // The remainder by a + 1 keeps a channel within 0 to a: at alpha 128 it is at most 128. A
        // clear pixel gives 0 without drawing from rng.
        auto c = [&] { return a == 0 ? 0u : static_cast<std::uint32_t>(rng() % (a + 1)); };
        // The language leaves open which c() call runs first, so one seed may fill the channels
        // differently under another compiler. That does no harm here, since the plain and the
        // vector code are fed the same pixels.
        p = a << 24 | c() << 16 | c() << 8 | c();
    }
    return v;
}

// Canvas pixels are left unconstrained: a channel may exceed its alpha, so a blend or a sum can
// run past 255, and the kernels have to agree there too.
std::vector<std::uint32_t> anyPixels(int n, std::mt19937& rng) {
    std::vector<std::uint32_t> v(static_cast<std::size_t>(n));
    for (auto& p : v) p = static_cast<std::uint32_t>(rng());
    return v;
}

}  // namespace

// The plain kernel's output is the reference, so this shows agreement and not correct blending.
// The fixed values in ThePlainKernelBlendsAndAddsAsPremultipliedPixelsDo pin the reference itself.
TEST(Compositor, VectorKernelsGiveThePlainKernelsBytes) {
    struct Case {
        const char* name;
        // Apart from 16, no length is a multiple of a register's width, four pixels for SSE2 and
        // eight for AVX2, so leftover pixels are tested too: 67 leaves 3 over for both, 70 leaves
        // 2 and 6.
        int n;
        Modulate m;
        bool additive;
    };
    const Case cases[] = {
        {"blended, as it is", 67, {}, false},
        {"blended, faded", 35, Modulate::of(0.4f, 1, 1, 1), false},
        {"blended, tinted and faded", 129, Modulate::of(0.75f, 0.2f, 0.9f, 0.5f), false},
        {"blended, fully clear", 16, Modulate::of(0, 1, 1, 1), false},
        {"additive, as it is", 41, {}, true},
        {"additive, tinted", 70, Modulate::of(0.6f, 1, 0.3f, 0.1f), true},
        {"shorter than one vector", 3, Modulate::of(0.5f, 1, 1, 1), false},
        {"one pixel", 1, {}, true},
    };
    // A fixed seed makes a failure come back with the same pixels on the next run. The cases share
    // the generator, so adding or reordering one changes the pixels of those after it.
    std::mt19937 rng(7);
    for (const auto& c : cases) {
        const auto src = premultipliedPixels(c.n, rng);
        const auto dst = anyPixels(c.n, rng);
        // The kernels compose in place, so each one starts from its own copy of dst.
        auto want = dst;
        kernels::composeScalar(want.data(), src.data(), c.n, c.m, c.additive);
        auto sse = dst;
        kernels::composeSse2(sse.data(), src.data(), c.n, c.m, c.additive);
        EXPECT_EQ(sse, want) << c.name << " (SSE2)";
        // SSE2 is part of x86-64 and runs unasked; AVX2 code on a processor without it would end
        // the test program with an illegal instruction.
        if (kernels::haveAvx2()) {
            auto avx = dst;
            kernels::composeAvx2(avx.data(), src.data(), c.n, c.m, c.additive);
            EXPECT_EQ(avx, want) << c.name << " (AVX2)";
        }
    }
}

TEST(Compositor, VectorFetchersGiveThePlainFetchersBytes) {
    namespace fetch = engine::detail::fetch;
    if (!kernels::haveAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(11);
    auto picture = [&](int w, int h) {
        PmImage img{w, h, premultipliedPixels(w * h, rng)};
        return img;
    };
    // Stretched rows: taps as a draw of `width` source pixels over `n` canvas pixels makes them.
    struct Stretch {
        const char* name;
        // width counts source pixels and n canvas pixels. start is the source position of the left
        // canvas edge, above zero when the draw is cut on the left.
        int width, n;
        float start;
    };
    const Stretch stretches[] = {
        {"twice as wide", 40, 80, 0}, {"a little wider", 37, 49, 0}, {"narrower", 90, 33, 0},
        {"one pixel wide", 1, 9, 0},  {"shorter than one vector", 3, 5, 0}, {"cut on the left", 30, 41, 12.3f},
        {"much wider", 5, 200, 0},
    };
    for (const auto& c : stretches) {
        const PmImage line = picture(c.width, 1);
        // Source pixels per canvas pixel: 40 over 80 gives 0.5, a stretch to double width; 90 over
        // 33 gives about 2.7, a shrink.
        const float du = static_cast<float>(c.width) / static_cast<float>(c.n);
        // The eight spare entries give a vector load room to run past the last tap. Whatever such
        // a load picks up there must not change the n pixels.
        std::vector<std::uint32_t> cols(static_cast<std::size_t>(c.n) + 8, 0xffffffffu);  // stale taps past the end
        // Canvas pixel centres are mapped to source pixel centres in 1/256 pixel. With du = 0.5
        // column 0 lies at 0.25 - 0.5 = -0.25, which is -64, and column 1 at 64; floor rounds such
        // negatives down, where a plain cast would go toward zero. With start 12.3 the last of 41
        // columns lies near 41.4, past the 30-pixel row, so positions beyond both ends occur.
        for (int i = 0; i < c.n; ++i)
            cols[static_cast<std::size_t>(i)] =
                fetch::columnTap(static_cast<int>(std::floor((c.start + (static_cast<float>(i) + 0.5f) * du - 0.5f) * 256.0f)), c.width);
        // The three extra entries are guards. Both buffers begin as 7 throughout and are compared
        // whole, so a fetcher that writes past pixel n shows up even when its n pixels are right.
        std::vector<std::uint32_t> want(static_cast<std::size_t>(c.n) + 3, 7), got = want;
        fetch::columnsScalar(want.data(), line.row(0), cols.data(), c.n, c.width);
        fetch::columnsAvx2(got.data(), line.row(0), cols.data(), c.n, c.width);
        EXPECT_EQ(got, want) << c.name;
    }
    // Turned rows: start and step in 1/65536 pixel, some running past the picture's edges.
    struct Turn {
        const char* name;
        int w, h, n;
        // u and v are the source position of the first pixel, su and sv the step to the next. In
        // "past every edge" u runs from -3 to -3 + 29 * 0.5 = 11.5 across a picture 8 wide, so it
        // leaves on both sides.
        double u, v, su, sv;
    };
    const Turn turns[] = {
        {"a quarter turn", 20, 12, 12, 3.2, -0.5, 0, 1},
        {"turned and shrunk", 33, 17, 23, 0.1, 2.7, 1.3, 0.6},
        {"turned and grown", 16, 16, 40, 15.4, 1.1, -0.37, 0.21},
        {"mirrored", 25, 9, 25, 24.4, 4.0, -1, 0},
        {"past every edge", 8, 8, 30, -3.0, -2.0, 0.5, 0.45},
        {"one pixel", 1, 1, 5, 0.2, -0.3, 0.1, 0.1},
        {"shorter than one vector", 12, 12, 3, 5.5, 5.5, 0.7, -0.7},
        {"a large picture, turned", 90, 70, 61, 80.2, 3.3, 0.8, 0.9},
        {"a large picture, past its right edge", 70, 66, 20, 68.6, 64.9, 0.3, 0.05},
    };
    for (const auto& c : turns) {
        const PmImage img = picture(c.w, c.h);
        // Rounds to the nearest 1/65536: 3.2 becomes 209715 and -0.5 becomes -32768. Converting
        // once for both fetchers keeps rounding out of the comparison.
        auto fixed = [](double f) { return static_cast<std::int32_t>(std::llround(f * 65536.0)); };
        std::vector<std::uint32_t> want(static_cast<std::size_t>(c.n) + 3, 7), got = want;
        fetch::turnedScalar(want.data(), img, fixed(c.u), fixed(c.v), fixed(c.su), fixed(c.sv), c.n);
        fetch::turnedAvx2(got.data(), img, fixed(c.u), fixed(c.v), fixed(c.su), fixed(c.sv), c.n);
        EXPECT_EQ(got, want) << c.name;
    }
    // Lengths fall below, on and past one eight-pixel register; 37 is four of them and 5 more.
    // Weight 256 matters because it doesn't fit in a byte, where it would turn into 0.
    for (int n : {1, 7, 8, 37})
        for (std::uint32_t w : {0u, 1u, 128u, 255u, 256u}) {
            const auto a = premultipliedPixels(n, rng), b = premultipliedPixels(n, rng);
            std::vector<std::uint32_t> want(static_cast<std::size_t>(n) + 3, 7), got = want;
            fetch::mixScalar(want.data(), a.data(), b.data(), n, w);
            fetch::mixAvx2(got.data(), a.data(), b.data(), n, w);
            EXPECT_EQ(got, want) << n << " pixels, weight " << w;
        }
}

// Expected values are written out here, since the other kernel test only compares against this
// kernel.
TEST(Compositor, ThePlainKernelBlendsAndAddsAsPremultipliedPixelsDo) {
    struct Case {
        const char* name;
        std::uint32_t dst, src;
        // Modulate::of takes opacity first, then red, green and blue, so (1, 0, 1, 0) is full
        // opacity with green alone kept. The default {} leaves the source as it is.
        Modulate m;
        bool additive;
        // Worked by hand: red at opacity 0.5 becomes 0x80 in alpha and red, leaving 255 - 128 =
        // 127, or 0x7f, of the blue. Adding 0x80 to 0xc0 passes 255 and stops at 0xff. A quarter
        // of 255 is 63.75, rounded to 0x40.
        std::uint32_t want;
    };
    const Case cases[] = {
        {"a solid pixel covers", 0xff102030u, 0xff405060u, {}, false, 0xff405060u},
        {"a clear pixel leaves", 0xff102030u, 0x00000000u, {}, false, 0xff102030u},
        {"half-clear white over black", 0xff000000u, 0x80808080u, {}, false, 0xff808080u},
        {"red at half opacity over blue", 0xff0000ffu, 0xffff0000u, Modulate::of(0.5f, 1, 1, 1), false, 0xff80007fu},
        {"tinted green takes the tint", 0xff000000u, 0xffffffffu, Modulate::of(1, 0, 1, 0), false, 0xff00ff00u},
        {"additive saturates and keeps the canvas alpha", 0x80c0c0c0u, 0xff808080u, {}, true, 0x80ffffffu},
        {"additive at a quarter", 0xff000000u, 0xffffffffu, Modulate::of(0.25f, 1, 1, 1), true, 0xff404040u},
    };
    for (const auto& c : cases) {
        std::uint32_t d = c.dst;
        kernels::composeScalar(&d, &c.src, 1, c.m, c.additive);
        EXPECT_EQ(d, c.want) << c.name << std::hex << ": got " << d;
    }
}

TEST(Compositor, DrawsLandOnThePixelsSdlPutsThemOnAndStayInsideTheClip) {
    // The canvas writes straight into this vector, which therefore must not be resized while the
    // canvas is in use.
    std::vector<std::uint32_t> px(20 * 10, 0xff000000u);
    Canvas canvas(px.data(), 20, 10, 20);
    const PmImage white{1, 1, {0xffffffffu}};
    // Corners cut toward zero: x 2.7 to 2.7 + 4.9 covers pixels 2 to 5.
    canvas.drawStraight(white, 2.7f, 1.2f, 4.9f, 2.9f, {}, false);
    // Set after the first draw, which would otherwise be cut away. The right and bottom bounds are
    // exclusive: the next draw spans x 8 to 17 and keeps 10 to 13.
    canvas.setClip({10, 0, 14, 10});
    canvas.drawStraight(white, 8, 5, 10, 2, {}, false);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // Origin and size are cut separately: 2.7 becomes 2 and width 4.9 becomes 4, so x ends
            // at 5. Cutting the sum 7.6 would reach pixel 6. Likewise y covers rows 1 and 2.
            const bool first = x >= 2 && x < 6 && y >= 1 && y < 3;
            const bool clipped = x >= 10 && x < 14 && y >= 5 && y < 7;
            // The whole canvas is checked, so a stray pixel outside both rectangles fails as well
            // as a missing one inside.
            EXPECT_EQ(px[static_cast<std::size_t>(y * 20 + x)], first || clipped ? 0xffffffffu : 0xff000000u) << x << ", " << y;
        }
}

TEST(Compositor, AStretchedPictureIsFilteredBetweenItsPixels) {
    // Black and white side by side, drawn four times as wide.
    const PmImage img{2, 1, {0xff000000u, 0xffffffffu}};
    // Starts fully clear, so an alpha of 255 afterwards can only come from the picture.
    std::vector<std::uint32_t> px(8, 0);
    Canvas canvas(px.data(), 8, 1, 8);
    canvas.drawStraight(img, 0, 0, 8, 1, {}, false);
    // The outer quarters hold the pixels' own colours; between them grey rises.
    EXPECT_EQ(px[0], 0xff000000u);
    // Each canvas pixel is a quarter of a source pixel, so pixel 1 lies at 1.5 * 0.25 - 0.5 =
    // -0.125, still before the first source centre, and takes the edge colour unmixed.
    EXPECT_EQ(px[1], 0xff000000u);
    EXPECT_EQ(px[6], 0xffffffffu);
    EXPECT_EQ(px[7], 0xffffffffu);
    // Pixels 2 to 5 lie at 0.125, 0.375, 0.625 and 0.875 between the two source centres, so each
    // must be brighter than the one before. Their exact greys are left open.
    for (int x = 2; x < 6; ++x) {
        EXPECT_GT(px[static_cast<std::size_t>(x)] & 0xff, px[static_cast<std::size_t>(x - 1)] & 0xff) << x;
        EXPECT_EQ(px[static_cast<std::size_t>(x)] >> 24, 0xffu) << x;
    }
}

TEST(Compositor, ATurnedPictureLandsTurned) {
    // A 4 x 2 bar, red on its left half, turned a quarter clockwise about its centre at (5, 5).
    PmImage bar{4, 2, {}};
    // Filled row by row, the order in which the drawing code reads px.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) bar.px.push_back(x < 2 ? 0xffff0000u : 0xff0000ffu);
    std::vector<std::uint32_t> px(10 * 10, 0xff000000u);
    Canvas canvas(px.data(), 10, 10, 10);
    // Image point (u, v) to canvas: (5 - (v - 1), 5 + (u - 2)).
    const engine::detail::Affine turn{0, 1, -1, 0, 6, 3};
    // The matrix works out as x = 6 - v and y = 3 + u. The centre of the first red pixel, (0.5,
    // 0.5), lands at (5.5, 3.5) in pixel (5, 3); the last blue one, (3.5, 1.5), at (4.5, 6.5) in
    // pixel (4, 6).
    canvas.drawTransformed(bar, turn, {}, false);
    auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y * 10 + x)]; };
    EXPECT_EQ(at(4, 3), 0xffff0000u);  // the left end now on top
    EXPECT_EQ(at(5, 3), 0xffff0000u);
    EXPECT_EQ(at(4, 6), 0xff0000ffu);  // the right end below
    EXPECT_EQ(at(5, 6), 0xff0000ffu);
    // The turned bar fills x 4 to 5 and y 3 to 6. These four neighbours, one on each side, must
    // stay untouched, so an edge that bleeds outward fails.
    EXPECT_EQ(at(3, 4), 0xff000000u);  // two pixels wide, four tall
    EXPECT_EQ(at(6, 4), 0xff000000u);
    EXPECT_EQ(at(4, 2), 0xff000000u);
    EXPECT_EQ(at(4, 7), 0xff000000u);
}

TEST(Compositor, PremultipliesArtOnceAsItLoads) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    auto* p = static_cast<std::uint32_t*>(s->pixels);
    p[0] = 0xffc08040u;  // solid
    p[1] = 0x80ff0000u;  // half-clear red
    p[2] = 0x00ffffffu;  // clear, with colour left in it
    const auto img = engine::detail::premultiply(s);
    // Freed before the result is read, so the picture has to hold its own copy of the pixels.
    SDL_FreeSurface(s);
    ASSERT_NE(img, nullptr);
    // Half-clear red becomes 255 * 128 / 255 = 0x80. The white left in the clear pixel must go to
    // zero, because a premultiplied blend adds the source colour as it stands and would show it.
    EXPECT_EQ(img->px, (std::vector<std::uint32_t>{0xffc08040u, 0x80800000u, 0x00000000u}));
}

namespace {

// How far two pictures of one screen are apart: the mean difference of a
// colour channel, and the share of pixels off by more than a glance would miss.
struct Difference {
    // meanChannel is on the 0 to 255 scale, visiblePixels a share from 0 to 1.
    double meanChannel = 0, visiblePixels = 0;
};

// Both surfaces must have the same size, at least one pixel, and 32-bit pixels with alpha in the
// top byte: a's width and height also drive the reads from b.
Difference differenceOf(SDL_Surface* a, SDL_Surface* b) {
    long long sum = 0, visible = 0;
    const int n = a->w * a->h;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            // pitch counts bytes and may include padding, so it is divided by 4 to step in pixels,
            // for each surface by its own.
            const auto pa = static_cast<const std::uint32_t*>(a->pixels)[y * (a->pitch / 4) + x];
            const auto pb = static_cast<const std::uint32_t*>(b->pixels)[y * (b->pitch / 4) + x];
            int worst = 0;
            // Shifts 0, 8 and 16 cover the colours; alpha is left out of the comparison.
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = std::abs(static_cast<int>((pa >> shift) & 0xff) - static_cast<int>((pb >> shift) & 0xff));
                sum += d;
                worst = std::max(worst, d);
            }
            // A pixel counts once, by its worst channel, so an error in one colour isn't averaged
            // away by the other two.
            if (worst > 48) ++visible;
        }
    return {static_cast<double>(sum) / (3.0 * n), static_cast<double>(visible) / n};
}

// A soft-edged blob in its own colour, as cut-out art is.
void writeBlob(const art::Folder& f, const std::string& file, int w, int h, art::Rgba c) {
    f.png(file, w, h, [=](int x, int y) {
        // Pixel centres map to -1 to 1 across the picture: in a width of 64, x = 0 gives about
        // -0.98.
        const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2 - 1;
        const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Solid up to distance 0.8 and clear from 1.05, with a linear fall between: at 0.925 alpha
        // is about half, 127.
        const int a = static_cast<int>(std::clamp((1.05f - d) * 4.0f, 0.0f, 1.0f) * 255);
        return art::Rgba{c.r, c.g, c.b, a};
    });
}

}  // namespace

TEST(Compositor, WholeScreensLookAsSdlDrawsThem) {
    struct Case {
        const char* name;
        // Writes the case's art and then creates its objects, so it needs a running engine.
        std::function<void(const art::Folder&)> build;
    };
    const Case cases[] = {
        {"a room: backdrop, props, a caption, a fading panel",
         [](const art::Folder& f) {
             // Multiplying before dividing keeps the integer ramp alive: y = 319 gives 254, while
             // y / 320 alone would be 0 throughout.
             f.png("images/room.png", 480, 320, [](int x, int y) { return art::Rgba{x / 2, y * 255 / 320, 90, 255}; });
             writeBlob(f, "images/prop.png", 64, 48, {200, 120, 40});
             newImage({}, "images/room.png", 480, 320).setPosition(240, 160);
             for (int i = 0; i < 6; ++i) {
                 Object o = newImage({}, "images/prop.png", 64, 48);
                 // Odd props get a half-point y, such as 109.5, so placement between pixels is
                 // compared too.
                 o.setPosition(60.0f + 70.0f * static_cast<float>(i), 100.0f + 9.5f * static_cast<float>(i));
                 o.setAlpha(1.0f - 0.12f * static_cast<float>(i));
             }
             newText({}, "The hangar is dark", 240, 40, 18, Color{1, 1, 0.6f});
             newTextBox({}, "A crate, sealed with a yellow band, stands by the wall.", 240, 250, 300, 60, 12);
             newRect({}, 380, 260, 120, 60, Color{0, 0, 0.3f}).setAlpha(0.6f);
         }},
        {"a terminal: a masked screen, turned and mirrored parts, missing art",
         [](const art::Folder& f) {
             f.png("images/case.png", 200, 150, [](int x, int y) {
                 const bool window = x >= 30 && x < 170 && y >= 25 && y < 125;
                 return window ? art::Rgba{0, 0, 0} : art::Rgba{255, 255, 255};
             });
             writeBlob(f, "images/knob.png", 40, 40, {80, 200, 220});
             newRect({}, 240, 160, 480, 320, Color{0.2f, 0.25f, 0.3f});
             Object screen = newRect({}, 240, 160, 200, 150, Color{0.1f, 0.8f, 0.2f});
             screen.setMask("images/case.png", 200, 150, 240, 160);
             for (int i = 0; i < 4; ++i) {
                 Object k = newImage({}, "images/knob.png", 40, 40);
                 k.setPosition(60.0f + 110.0f * static_cast<float>(i), 280);
                 k.setRotation(30.0f * static_cast<float>(i + 1));
                 // Turns of 60 and 120 degrees are mirrored, those of 30 and 90 stretched, so
                 // turning meets both kinds of scale.
                 k.setScale(i % 2 ? -1.0f : 1.5f, 1.0f);
             }
             // No file is written under this name, so both drawers have to deal with the missing
             // picture alike.
             newImage({}, "images/not_there.png", 90, 40).setPosition(400, 40);
         }},
        {"a glow: additive, tinted particles over a dark floor",
         [](const art::Folder& f) {
             writeBlob(f, "images/spark.png", 16, 16, {255, 255, 255});
             newRect({}, 240, 160, 480, 320, Color{0.05f, 0.05f, 0.1f});
             for (int i = 0; i < 40; ++i) {
                 Object s = newImage({}, "images/spark.png", 16, 16);
                 // Sparks stand 10 points apart and are at least 16 wide, so neighbours can
                 // overlap and their light adds up.
                 s.setPosition(40.0f + 10.0f * static_cast<float>(i), 160.0f + 40.0f * std::sin(static_cast<float>(i)));
                 s.setAdditive(true);
                 s.setAlpha(0.3f + 0.015f * static_cast<float>(i));
                 s.setScale(1.0f + 0.05f * static_cast<float>(i), 1.0f + 0.05f * static_cast<float>(i));
             }
         }},
    };
    for (const auto& c : cases) {
        for (int scale : {1, 2}) {
            // Built anew for each scale, so no objects carry over. Declared before the engine, the
            // folder is also destroyed after it.
            art::Folder folder;
            engine::testing::HeadlessEngine eng(folder.options());
            c.build(folder);
            art::Screen ours(art::Screen::Drawer::Compositor, 480 * scale, 320 * scale);
            art::Screen sdl(art::Screen::Drawer::SdlSoftware, 480 * scale, 320 * scale);
            // No frame passes between the two draws, so both show the same state of the objects.
            ours.draw();
            sdl.draw();
            const Difference d = differenceOf(ours.surface(), sdl.surface());
            EXPECT_LT(d.meanChannel, 3.0) << c.name << " at " << scale << " pixels a point";
            // The mean alone would miss a small part drawn wrongly: a 40 x 40 area off by 100 in
            // each channel moves it by about 1, below 3, yet is 1600 of 153600 pixels, just over
            // this limit.
            EXPECT_LT(d.visiblePixels, 0.01) << c.name << " at " << scale << " pixels a point";
        }
    }
}

TEST(Compositor, OnlyTheDrawsThatChangedAreDrawnAgain) {
    using engine::detail::DrawRecord;
    using engine::detail::PixelRect;
    // bMoved keeps b's number and differs in its rectangle, which is how a moved draw looks from
    // one frame to the next.
    const DrawRecord a{1, {0, 0, 10, 10}}, b{2, {20, 20, 30, 30}}, bMoved{2, {25, 20, 35, 30}}, c{3, {50, 0, 60, 5}};
    struct Case {
        const char* name;
        std::vector<DrawRecord> before, after;
        // One rectangle bounding the changes: 20 to 30 joined with 25 to 35 gives 20 to 35.
        // Swapped draws count as changed although neither moved, since order decides which lies on
        // top.
        PixelRect want;
    };
    const Case cases[] = {
        {"nothing changed", {a, b, c}, {a, b, c}, {0, 0, 0, 0}},
        {"one moved: where it was and where it is", {a, b, c}, {a, bMoved, c}, {20, 20, 35, 30}},
        {"one gone", {a, b, c}, {a, b}, {50, 0, 60, 5}},
        {"one new", {a}, {a, c}, {50, 0, 60, 5}},
        {"two swapped in order", {a, b}, {b, a}, {0, 0, 30, 30}},
    };
    for (const auto& k : cases) {
        const PixelRect got = engine::detail::changedArea(k.before, k.after);
        // An empty area may be given by many corner values, so only its emptiness is compared.
        if (k.want.empty()) {
            EXPECT_TRUE(got.empty()) << k.name;
            continue;
        }
        EXPECT_EQ(got.x0, k.want.x0) << k.name;
        EXPECT_EQ(got.y0, k.want.y0) << k.name;
        EXPECT_EQ(got.x1, k.want.x1) << k.name;
        EXPECT_EQ(got.y1, k.want.y1) << k.name;
    }
}

TEST(Compositor, AFrameDrawnOverTheLastLooksAsOneDrawnWhole) {
    art::Folder folder;
    writeBlob(folder, "images/prop.png", 64, 48, {200, 120, 40});
    engine::testing::HeadlessEngine eng(folder.options());
    newRect({}, 240, 160, 480, 320, Color{0.2f, 0.3f, 0.4f});
    Object prop = newImage({}, "images/prop.png", 64, 48);
    prop.setPosition(100, 100);
    Object caption = newText({}, "Hall A", 240, 40, 18);
    art::Screen kept, fresh;
    // This first draw gives kept a frame to build on; without it the next one would have nothing
    // to reuse and the test would prove nothing.
    kept.draw();
    // The prop moves and fades, the caption changes; then the prop goes.
    prop.setPosition(300, 200);
    prop.setAlpha(0.5f);
    caption.setText("Hall B");
    kept.draw();
    fresh.draw();
    // Exact zero is a fair demand: the sum is made of whole differences, so it is 0 only if the
    // colours match in each pixel.
    EXPECT_EQ(differenceOf(kept.surface(), fresh.surface()).meanChannel, 0.0);
    // Nothing is drawn any more where the prop stood, so its old area has to be repainted from
    // what lies beneath.
    prop.remove();
    kept.draw();
    // fresh already holds a frame, so a new screen is needed for a picture drawn whole.
    art::Screen fresh2;
    fresh2.draw();
    EXPECT_EQ(differenceOf(kept.surface(), fresh2.surface()).meanChannel, 0.0);
}
