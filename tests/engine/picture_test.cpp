// Reading art: a picture is decoded only when its header claims a size that
// art can have; anything else is refused with one console line and shows as
// its labelled placeholder.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "art_fixture.h"
#include "engine/display.h"
#include "engine/testing.h"
#include "../../engine/src/picture_internal.h"

using namespace engine;

namespace {

std::string bigEndian(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return out;
}

std::uint32_t crc32(const std::string& data) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : data) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<std::uint32_t>(data.size()), 4) + type + data + bigEndian(crc32(type + data), 4);
}

// A well-formed PNG header claiming w x h, with a scrap of image data: what a
// damaged file that a decoder would believe looks like.
std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    const std::string ihdr = bigEndian(w, 4) + bigEndian(h, 4) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + pngChunk("IEND", "");
}

// A JPEG start with its frame header claiming w x h, after `before` (segments
// or stray bytes the decoder skips).
std::string jpegClaiming(std::uint32_t w, std::uint32_t h, const std::string& before = "") {
    const std::string app0 = std::string("\xff\xe0", 2) + bigEndian(16, 2) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    const std::string sof = std::string("\xff\xc0", 2) + bigEndian(17, 2) + "\x08" + bigEndian(h, 2) + bigEndian(w, 2) +
                            std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return std::string("\xff\xd8", 2) + app0 + before + sof + std::string("\xff\xd9", 2);
}

}  // namespace

TEST(Pictures, ADamagedHeaderClaimingAHugeSizeIsRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::function<void(const art::Folder&, const std::string& file)> write;
        bool decoded;
        const char* line;  // in the console line, "" for none
    };
    const Case cases[] = {
        {"a PNG claiming 30000 x 30000", [](auto& f, auto& file) { f.bytes(file, pngClaiming(30000, 30000)); }, false,
         "claims 30000 x 30000 pixels"},
        {"a PNG claiming 65535 x 65535", [](auto& f, auto& file) { f.bytes(file, pngClaiming(65535, 65535)); }, false,
         "claims 65535 x 65535 pixels"},
        {"a PNG claiming 4294967295 x 1", [](auto& f, auto& file) { f.bytes(file, pngClaiming(0xffffffffu, 1)); }, false,
         "pixels, beyond 4096 x 4096"},
        {"a JPEG claiming 30000 x 30000", [](auto& f, auto& file) { f.bytes(file, jpegClaiming(30000, 30000)); }, false,
         "claims 30000 x 30000 pixels"},
        {"a JPEG hiding its frame behind a comment and stray bytes",
         [](auto& f, auto& file) {
             f.bytes(file, jpegClaiming(20000, 100, std::string("\xff\xfe\x00\x05\xff\xc0\x01junk\xff\xff", 14)));
         },
         false, "claims 20000 x 100 pixels"},
        {"a picture one pixel too wide", [](auto& f, auto& file) { f.filled(file, 4097, 1, {}); }, false,
         "claims 4097 x 1 pixels"},
        {"a picture at the limit", [](auto& f, auto& file) { f.filled(file, 4096, 1, {}); }, true, ""},
        {"a small PNG", [](auto& f, auto& file) { f.filled(file, 8, 4, {}); }, true, ""},
        {"a text in a picture's place", [](auto& f, auto& file) { f.bytes(file, "not a picture at all"); }, false,
         "is not a PNG or JPEG picture"},
        {"an empty file", [](auto& f, auto& file) { f.bytes(file, ""); }, false, "is not a PNG or JPEG picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        art::Folder folder;
        c.write(folder, "images/art.png");
        engine::testing::HeadlessEngine eng(folder.options());
        ::testing::internal::CaptureStderr();
        const detail::DecodedPicture s = detail::decodePicture("images/art.png");
        const std::string console = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(s != nullptr, c.decoded);
        if (*c.line) {
            EXPECT_NE(console.find(c.line), std::string::npos) << console;
            EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
        } else {
            EXPECT_EQ(console, "");
        }
    }
}

TEST(Pictures, AJpegIsDecodedAtTheSizeItsHeaderGives) {
    art::Folder folder;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 24, 10, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(src, nullptr);
    ASSERT_EQ(IMG_SaveJPG(src, (folder.dir() / "images/photo.jpg").string().c_str(), 90), 0);
    SDL_FreeSurface(src);
    engine::testing::HeadlessEngine eng(folder.options());
    SDL_RWops* rw = SDL_RWFromFile((folder.dir() / "images/photo.jpg").string().c_str(), "rb");
    ASSERT_NE(rw, nullptr);
    const auto header = detail::readPictureHeader(rw);
    EXPECT_EQ(SDL_RWtell(rw), 0);
    SDL_RWclose(rw);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->kind, detail::PictureKind::Jpeg);
    EXPECT_EQ(header->w, 24);
    EXPECT_EQ(header->h, 10);
    const detail::DecodedPicture s = detail::decodePicture("images/photo.jpg");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 24);
    EXPECT_EQ(s->h, 10);
}

TEST(Pictures, ARefusedPictureShowsItsPlaceholder) {
    art::Folder folder;
    folder.bytes("images/huge.png", pngClaiming(30000, 30000));
    engine::testing::HeadlessEngine eng(folder.options());
    Object o = newImage({}, "images/huge.png", 60, 40);
    o.setPosition(100, 100);
    ::testing::internal::CaptureStderr();
    art::Screen screen;
    screen.draw().draw();
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
    EXPECT_FALSE(art::looksLike(screen.at(100, 100), art::Rgba{0, 0, 0}));
    EXPECT_PRED2(art::looksLike, screen.at(135, 100), (art::Rgba{0, 0, 0}));
}
