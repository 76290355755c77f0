// Decoded art lives while something shows it: released at the scene purge,
// and never more than the budget however many pictures a run shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_fixture.h"
#include "engine/display.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/time.h"
#include "../../engine/src/imagecache.h"
#include "../../engine/src/picture_internal.h"
#include "../../engine/src/render_internal.h"

using namespace engine;

namespace {

// A cache of named pictures that records what it released.
struct Recorder {
    std::vector<std::string> released;
    detail::ImageCache<std::string> cache;
    explicit Recorder(std::size_t budget)
        : cache([this](std::string& p) { released.push_back(p); }, budget) {}
};

}  // namespace

TEST(ImageCache, OverTheBudgetThePictureUsedLongestAgoGoesFirst) {
    Recorder r(300);
    r.cache.keep("a", "A", 100);
    r.cache.nextFrame();
    r.cache.keep("b", "B", 100);
    r.cache.nextFrame();
    r.cache.keep("c", "C", 100);
    r.cache.nextFrame();
    ASSERT_NE(r.cache.find("a"), nullptr);  // a is now the latest used
    r.cache.keep("d", "D", 100);
    EXPECT_EQ(r.released, std::vector<std::string>{"B"});
    EXPECT_EQ(r.cache.bytes(), 300u);
    EXPECT_EQ(r.cache.find("b"), nullptr);
    EXPECT_EQ(*r.cache.find("a"), "A");
}

TEST(ImageCache, APictureLargerThanTheBudgetStaysAloneUntilReplaced) {
    Recorder r(100);
    r.cache.keep("a", "A", 60);
    r.cache.nextFrame();
    std::string& big = r.cache.keep("big", "BIG", 500);
    EXPECT_EQ(big, "BIG");
    EXPECT_EQ(r.released, std::vector<std::string>{"A"});
    EXPECT_EQ(r.cache.size(), 1u);
    r.cache.nextFrame();
    r.cache.keep("b", "B", 10);
    EXPECT_EQ(r.released, (std::vector<std::string>{"A", "BIG"}));
    EXPECT_EQ(r.cache.bytes(), 10u);
}

TEST(ImageCache, WhatTheFrameUsesStaysOverTheBudgetAndGoesInALaterOne) {
    Recorder r(100);
    r.cache.keep("a", "A", 60);
    r.cache.keep("b", "B", 60);
    EXPECT_TRUE(r.released.empty()) << "both are drawn in this frame";
    EXPECT_EQ(r.cache.bytes(), 120u);
    r.cache.nextFrame();
    ASSERT_NE(r.cache.find("a"), nullptr);
    r.cache.keep("c", "C", 60);
    EXPECT_EQ(r.released, std::vector<std::string>{"B"}) << "b is no longer drawn";
    EXPECT_EQ(r.cache.bytes(), 120u);
    r.cache.nextFrame();
    r.cache.keep("d", "D", 10);
    EXPECT_EQ(r.released, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(r.cache.bytes(), 70u);
}

TEST(ImageCache, KeepingAKeyAgainReleasesTheOldPictureOnce) {
    Recorder r(1000);
    r.cache.keep("a", "old", 100);
    r.cache.keep("a", "new", 40);
    EXPECT_EQ(r.released, std::vector<std::string>{"old"});
    EXPECT_EQ(r.cache.bytes(), 40u);
    EXPECT_EQ(*r.cache.find("a"), "new");
}

TEST(ImageCache, KeepOnlyReleasesWhatIsNotShownAndTheEndReleasesTheRest) {
    std::vector<std::string> released;
    {
        detail::ImageCache<std::string> cache([&](std::string& p) { released.push_back(p); }, 1000);
        cache.keep("shown", "S", 10);
        cache.keep("gone", "G", 20);
        cache.keep("missing", "", 0);
        cache.keepOnly([](const std::string& key) { return key == "shown"; });
        EXPECT_EQ(released, (std::vector<std::string>{"G", ""}));
        EXPECT_EQ(cache.bytes(), 10u);
        EXPECT_EQ(cache.size(), 1u);
    }
    EXPECT_EQ(released, (std::vector<std::string>{"G", "", "S"}));
}

TEST(ImageCache, ShownArtIsEveryLiveImageAndMaskUnderTheRoot) {
    engine::testing::HeadlessEngine eng;
    Object group = newGroup();
    newImage(group, "images/a.png", 10, 10);
    Object masked = newImage(group, "images/b.png", 10, 10);
    masked.setMask("images/mask.png", 10, 10, 0, 0);
    Object removed = newImage(group, "images/c.png", 10, 10);
    removed.remove();
    const auto shown = detail::shownArt(*detail::Runtime::get().stage);
    EXPECT_EQ(shown, (std::unordered_set<std::string>{"images/a.png", "images/b.png", "images/mask.png"}));
}

namespace {

// Each scene shows its own full-screen picture; "panel" is an overlay with one of its own.
struct PictureScene : Scene {
    std::string file;
    explicit PictureScene(std::string f) : file(std::move(f)) {}
    void create(Object view) override { newImage(view, file, 480, 320).setPosition(240, 160); }
};

void registerPictureScenes(int count) {
    for (int i = 0; i < count; ++i)
        registerScene("room" + std::to_string(i),
                      [i] { return std::make_unique<PictureScene>("images/room" + std::to_string(i) + ".png"); });
    registerScene("panel", [] { return std::make_unique<PictureScene>("images/panel.png"); });
}

constexpr std::size_t kFullScreen = 480u * 320u * 4u;

// The compositor's premultiplied pictures and SDL's textures live under the same rule.
class ImageCacheOn : public ::testing::TestWithParam<art::Screen::Drawer> {};

}  // namespace

TEST_P(ImageCacheOn, TheScenePurgeReleasesTheArtOfTheSceneLeft) {
    art::Folder folder;
    for (int i = 0; i < 3; ++i) folder.filled("images/room" + std::to_string(i) + ".png", 480, 320, {10 * i, 0, 0});
    folder.filled("images/panel.png", 480, 320, {0, 0, 90});
    engine::testing::HeadlessEngine eng(folder.options());
    registerPictureScenes(3);
    art::Screen screen(GetParam());

    gotoScene("room0");
    screen.draw();
    EXPECT_EQ(detail::rendererArtBytes(), kFullScreen);

    gotoScene("room1");
    EXPECT_EQ(detail::rendererArtBytes(), 0u) << "room0's picture is released as room0 goes";
    screen.draw();
    EXPECT_PRED2(art::looksLike, screen.at(240, 160), (art::Rgba{10, 0, 0}));

    // An overlay's art goes with the overlay; the scene under it keeps its own.
    showOverlay("panel");
    screen.draw();
    EXPECT_EQ(detail::rendererArtBytes(), 2 * kFullScreen);
    hideOverlay();
    EXPECT_EQ(detail::rendererArtBytes(), kFullScreen);
    screen.draw();
    EXPECT_PRED2(art::looksLike, screen.at(240, 160), (art::Rgba{10, 0, 0})) << "room1 still draws";

    // Art shown again after its release is decoded again.
    gotoScene("room0");
    screen.draw();
    EXPECT_PRED2(art::looksLike, screen.at(240, 160), (art::Rgba{0, 0, 0}));
    EXPECT_EQ(detail::rendererArtBytes(), kFullScreen);
}

TEST_P(ImageCacheOn, AShownPictureIsHeldOnceAndItsDecodedPictureGoes) {
    art::Folder folder;
    folder.png("images/prop.png", 60, 40, [](int x, int) { return art::Rgba{200, 120, 40, x < 30 ? 255 : 128}; });
    folder.filled("images/lid.png", 40, 40, {0, 200, 0});
    folder.png("images/frame.png", 40, 40,
               [](int x, int) { return x < 20 ? art::Rgba{255, 255, 255} : art::Rgba{0, 0, 0}; });
    engine::testing::HeadlessEngine eng(folder.options());
    newImage({}, "images/prop.png", 60, 40).setPosition(100, 100);
    art::Screen screen(GetParam());
    screen.draw();
    EXPECT_EQ(detail::rendererArtBytes(), 60u * 40u * 4u) << "one copy, four bytes a pixel";
    EXPECT_EQ(detail::decodedPictureBytes(), 0u);
    EXPECT_PRED2(art::looksLike, screen.at(80, 100), (art::Rgba{200, 120, 40}));
    EXPECT_PRED2(art::looksLike, screen.at(120, 100), (art::Rgba{100, 60, 20})) << "half clear over black";

    // A masked picture keeps its art's pixels once, beside the picture masked for it.
    Object lid = newImage({}, "images/lid.png", 40, 40);
    lid.setPosition(300, 100);
    lid.setMask("images/frame.png", 40, 40, 300, 100);
    lid.setTouchListener([](const TouchEvent&) { return true; });
    screen.draw();
    EXPECT_EQ(detail::rendererArtBytes(), (60u * 40u + 40u * 40u) * 4u);
    EXPECT_PRED2(art::looksLike, screen.at(290, 100), (art::Rgba{0, 200, 0}));
    EXPECT_PRED2(art::looksLike, screen.at(310, 100), (art::Rgba{0, 0, 0}));
    eng.tap(290, 100);  // reads the mask's shape
    EXPECT_EQ(detail::decodedPictureBytes(), 0u);
}

TEST_P(ImageCacheOn, PlaceholdersOfMissingArtAreReleasedAtThePurgeToo) {
    art::Folder folder;
    engine::testing::HeadlessEngine eng(folder.options());
    registerPictureScenes(20);
    art::Screen screen(GetParam());
    for (int i = 0; i < 20; ++i) {
        gotoScene("room" + std::to_string(i));
        screen.draw();
        EXPECT_EQ(detail::rendererArtBytes(), kFullScreen) << "room" << i;
    }
}

TEST_P(ImageCacheOn, ArtOnScreenBeyondTheBudgetStaysAndWhatIsNoLongerShownIsBounded) {
    // More art on screen than the budget was once released and decoded again every frame.
    art::Folder folder;
    const int count = static_cast<int>(detail::kImageBudgetBytes / kFullScreen) + 10;
    engine::testing::HeadlessEngine eng(folder.options());
    std::vector<Object> shown;
    for (int i = 0; i < count; ++i) {
        const std::string file = "images/many" + std::to_string(i) + ".png";
        folder.filled(file, 480, 320, {i % 256, 0, 0});
        shown.push_back(newImage({}, file, 480, 320));
        shown.back().setPosition(240, 160);
    }
    art::Screen screen(GetParam());
    screen.draw();
    const long long decoded = detail::picturesDecoded();
    screen.draw().draw();
    EXPECT_EQ(detail::picturesDecoded(), decoded) << "nothing on screen is decoded again";
    EXPECT_EQ(detail::rendererArtBytes(), static_cast<std::size_t>(count) * kFullScreen);
    EXPECT_EQ(detail::decodedPictureBytes(), 0u);
    // The last picture drawn is on top and drawn right.
    EXPECT_PRED2(art::looksLike, screen.at(240, 160), (art::Rgba{(count - 1) % 256, 0, 0}));

    // Hidden, they are shown no more: the next picture drawn brings what is held within the budget.
    for (Object& o : shown) o.setVisible(false);
    folder.filled("images/after.png", 480, 320, {0, 90, 0});
    newImage({}, "images/after.png", 480, 320).setPosition(240, 160);
    screen.draw();
    EXPECT_LE(detail::rendererArtBytes(), detail::kImageBudgetBytes);
    EXPECT_PRED2(art::looksLike, screen.at(240, 160), (art::Rgba{0, 90, 0}));
}

// Art of the largest size a picture may have, drawn small, once held every
// pixel of its file: a title of such pictures took gigabytes.
TEST_P(ImageCacheOn, AHugePictureIsKeptAtThePixelsItIsDrawnAtAndStillDrawn) {
    art::Folder folder;
    folder.flat("images/huge.png", 4096, 4096, {200, 120, 40});
    folder.flat("images/hugelid.png", 4096, 4096, {0, 200, 0});
    folder.frameMask("images/frame.png");
    engine::testing::HeadlessEngine eng(folder.options());
    Object prop = newImage({}, "images/huge.png", 60, 40);
    prop.setPosition(100, 100);
    art::Screen screen(GetParam());
    screen.draw();
    EXPECT_EQ(detail::rendererArtBytes(), 60u * 40u * 4u) << "the pixels it is drawn at, one a point here";
    EXPECT_PRED2(art::looksLike, screen.at(100, 100), (art::Rgba{200, 120, 40}));
    EXPECT_PRED2(art::looksLike, screen.at(75, 85), (art::Rgba{200, 120, 40}));

    // Drawn three times as large, it is made again with the pixels that takes.
    prop.setScale(3, 3);
    screen.draw();
    EXPECT_EQ(detail::rendererArtBytes(), 180u * 120u * 4u);
    EXPECT_PRED2(art::looksLike, screen.at(15, 45), (art::Rgba{200, 120, 40}));
    EXPECT_PRED2(art::looksLike, screen.at(185, 155), (art::Rgba{200, 120, 40}));

    // Under a mask too.
    Object lid = newImage({}, "images/hugelid.png", 40, 40);
    lid.setPosition(300, 100);
    lid.setMask("images/frame.png", 40, 40, 300, 100);
    screen.draw();
    EXPECT_EQ(detail::rendererArtBytes(), (180u * 120u + 40u * 40u) * 4u);
    EXPECT_PRED2(art::looksLike, screen.at(284, 100), (art::Rgba{0, 200, 0}));
    EXPECT_PRED2(art::looksLike, screen.at(300, 100), (art::Rgba{0, 0, 0})) << "the mask's dark window";
}

// A picture zooming in is decoded again as it grows, but only a few times,
// and ends with the pixels of its largest size.
TEST_P(ImageCacheOn, AGrowingPictureIsDecodedAgainOnlyAFewTimes) {
    art::Folder folder;
    folder.flat("images/huge.png", 4096, 4096, {200, 120, 40});
    engine::testing::HeadlessEngine eng(folder.options());
    Object prop = newImage({}, "images/huge.png", 30, 20);
    prop.setPosition(240, 160);
    art::Screen screen(GetParam());
    screen.draw();
    const long long decoded = detail::picturesDecoded();
    transitionTo(prop, Prop::XScale, 16, 1000);
    transitionTo(prop, Prop::YScale, 16, 1000);
    for (int i = 0; i < 70; ++i) {
        eng.frames(1);
        screen.draw();
    }
    EXPECT_NEAR(prop.xScale(), 16, 1e-3);
    EXPECT_LE(detail::picturesDecoded() - decoded, 4) << "twice as large each time, at least";
    EXPECT_GE(detail::rendererArtBytes(), 480u * 320u * 4u);
    EXPECT_LE(detail::rendererArtBytes(), 960u * 640u * 4u);
    EXPECT_PRED2(art::looksLike, screen.at(10, 10), (art::Rgba{200, 120, 40}));

    // One popping in from nothing is decoded at its own size at once, and not again as it grows.
    folder.flat("images/popup.png", 4096, 4096, {0, 90, 200});
    Object popup = newImage({}, "images/popup.png", 100, 60);
    popup.setPosition(240, 160);
    popup.setScale(0, 0);
    screen.draw();
    const long long popped = detail::picturesDecoded();
    transitionTo(popup, Prop::XScale, 1, 300);
    transitionTo(popup, Prop::YScale, 1, 300);
    for (int i = 0; i < 20; ++i) {
        eng.frames(1);
        screen.draw();
    }
    EXPECT_EQ(detail::picturesDecoded(), popped);
    EXPECT_PRED2(art::looksLike, screen.at(240, 160), (art::Rgba{0, 90, 200}));
}

INSTANTIATE_TEST_SUITE_P(Drawers, ImageCacheOn,
                         ::testing::Values(art::Screen::Drawer::Compositor, art::Screen::Drawer::SdlSoftware),
                         [](const auto& info) {
                             return info.param == art::Screen::Drawer::Compositor ? "Compositor" : "SdlSoftware";
                         });
