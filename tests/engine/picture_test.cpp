// Reading art: a picture is decoded only from a plain file of a size art can
// have, when its header claims a size that art can have and its bytes hold
// together; anything else is refused with one console line, once a run, and
// shows as its labelled placeholder. No damaged file hangs the decoder, makes
// it read past the file's end or draws partly grey.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "art_fixture.h"
#include "engine/display.h"
#include "engine/testing.h"
#include "../../engine/src/picture_internal.h"

using namespace engine;
using art::Rgba;
namespace fs = std::filesystem;

namespace {

std::string bigEndian(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return out;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc = ::crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return bigEndian(static_cast<std::uint32_t>(data.size()), 4) + body + bigEndian(static_cast<std::uint32_t>(crc), 4);
}

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::string ihdr(std::uint32_t w, std::uint32_t h, int depth = 8, int colourType = 6, bool interlaced = false) {
    return pngChunk("IHDR", bigEndian(w, 4) + bigEndian(h, 4) + static_cast<char>(depth) + static_cast<char>(colourType) +
                                std::string("\0\0", 2) + static_cast<char>(interlaced ? 1 : 0));
}

// A well-formed PNG header claiming w x h, with a scrap of image data: what a
// damaged file that a decoder would believe looks like.
std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    return kPngSignature + ihdr(w, h) + pngChunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) +
           pngChunk("IEND", "");
}

struct PngKind {
    const char* name;
    int colourType;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int depth;
    bool interlaced = false;
    bool transparent = false;  // a palette's colour half clear; a grey's or RGB's colour clear
};

std::string deflated(const std::string& raw) {
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf size = static_cast<uLongf>(packed.size());
    EXPECT_EQ(compress(packed.data(), &size, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size())),
              Z_OK);
    return std::string(reinterpret_cast<const char*>(packed.data()), size);
}

// A 6 x 4 RGBA PNG (or the header given) whose chunks and checksums hold
// together around `pictureData`, whatever that holds.
std::string pngAround(const std::string& pictureData, const std::string& header = ihdr(6, 4)) {
    return kPngSignature + header + pngChunk("IDAT", pictureData) + pngChunk("IEND", "");
}

// `rows` rows of a 6 pixel wide RGBA picture, each behind the filter byte given.
std::string rgbaRows(int rows, char filter = '\0') {
    std::string out;
    for (int y = 0; y < rows; ++y) out += filter + std::string(24, '\x80');
    return out;
}

// A PNG of w x h of one colour, written sample by sample in any colour type
// and bit depth: grey 170 (white at one bit), or colour (200, 120, 40); half
// clear where the type has alpha, all clear when `transparent` names its colour. Returns the colour it shows over black.
std::string uniformPng(int w, int h, const PngKind& k, const std::string& before = "") {
    const int channels = k.colourType == 2 ? 3 : k.colourType == 4 ? 2 : k.colourType == 6 ? 4 : 1;
    std::vector<unsigned> samples;  // of one pixel, at the PNG's depth
    const unsigned max = (1u << k.depth) - 1;
    auto at = [&](unsigned eight) { return eight * max / 255; };
    const unsigned grey = k.depth == 1 ? 1 : at(170);
    switch (k.colourType) {
        case 0: samples = {grey}; break;
        case 2: samples = {at(200), at(120), at(40)}; break;
        case 3: samples = {1}; break;
        case 4: samples = {grey, at(128)}; break;
        default: samples = {at(200), at(120), at(40), at(128)}; break;
    }
    // Rows of `pw` pixels, each behind its filter byte (none).
    auto rows = [&](int pw, int ph) {
        std::string out;
        for (int y = 0; y < ph; ++y) {
            out.push_back('\0');
            std::string row;
            unsigned acc = 0;
            int bits = 0;
            for (int x = 0; x < pw; ++x)
                for (int c = 0; c < channels; ++c) {
                    if (k.depth == 16) {
                        row += bigEndian(samples[static_cast<std::size_t>(c)], 2);
                        continue;
                    }
                    acc = (acc << k.depth) | samples[static_cast<std::size_t>(c)];
                    bits += k.depth;
                    if (bits == 8) {
                        row.push_back(static_cast<char>(acc));
                        acc = 0;
                        bits = 0;
                    }
                }
            if (bits > 0) row.push_back(static_cast<char>(acc << (8 - bits)));
            out += row;
        }
        return out;
    };
    std::string raw;
    if (!k.interlaced) {
        raw = rows(w, h);
    } else {
        static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : kPasses) {
            const int pw = w > p[0] ? (w - p[0] + p[2] - 1) / p[2] : 0, ph = h > p[1] ? (h - p[1] + p[3] - 1) / p[3] : 0;
            if (pw > 0 && ph > 0) raw += rows(pw, ph);
        }
    }
    std::string png = kPngSignature + ihdr(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), k.depth,
                                           k.colourType, k.interlaced);
    png += before;
    if (k.colourType == 3) {
        png += pngChunk("PLTE", std::string("\0\0\0\xc8\x78\x28", 6));
        if (k.transparent) png += pngChunk("tRNS", std::string("\xff\x80", 2));
    } else if (k.transparent) {
        std::string clear;  // the picture's own colour, two bytes a sample
        for (unsigned sample : samples) clear += bigEndian(sample, 2);
        png += pngChunk("tRNS", clear);
    }
    png += pngChunk("IDAT", deflated(raw));
    return png + pngChunk("IEND", "");
}

Rgba expectedOf(const PngKind& k) {
    const bool grey = k.colourType == 0 || k.colourType == 4;
    const bool half = k.colourType == 4 || k.colourType == 6 || (k.colourType == 3 && k.transparent);
    Rgba c = grey ? (k.depth == 1 ? Rgba{255, 255, 255} : Rgba{170, 170, 170}) : Rgba{200, 120, 40};
    c.a = k.transparent && !half ? 0 : half ? 128 : 255;
    return c;
}

// A start splash as a packager might leave it: a text chunk before the picture data.
std::string pngWithText() {
    return uniformPng(6, 4, {"RGBA", 6, 8}, pngChunk("tEXt", std::string("Comment\0drawn for the start splash", 34)));
}

struct JpegKind {
    bool progressive = false, arithmetic = false, cmyk = false, grey = false;
};

// A JPEG of w x h whose pixel (x, y) is `at(x, y)`, written by the JPEG
// library itself. CMYK is written inverted, as nearly every CMYK file is.
std::string jpegOf(int w, int h, const JpegKind& k, const std::function<Rgba(int, int)>& at) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = k.grey ? 1 : k.cmyk ? 4 : 3;
    c.in_color_space = k.grey ? JCS_GRAYSCALE : k.cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (k.progressive) jpeg_simple_progression(&c);
    c.arith_code = k.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w * c.input_components));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba p = at(x, y);
            JSAMPLE* s = row.data() + x * c.input_components;
            if (k.grey) {
                s[0] = static_cast<JSAMPLE>(p.r);
            } else if (k.cmyk) {
                // No black ink; the inverted inks are the colour's own channels.
                s[0] = static_cast<JSAMPLE>(p.r), s[1] = static_cast<JSAMPLE>(p.g), s[2] = static_cast<JSAMPLE>(p.b), s[3] = 255;
            } else {
                s[0] = static_cast<JSAMPLE>(p.r), s[1] = static_cast<JSAMPLE>(p.g), s[2] = static_cast<JSAMPLE>(p.b);
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

Rgba noise(int x, int y) {
    const unsigned h = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
    return {static_cast<int>(h & 255), static_cast<int>((h >> 8) & 255), static_cast<int>((h >> 16) & 255)};
}

std::string noisyJpeg() { return jpegOf(64, 64, {}, noise); }

// A JPEG start with its frame header claiming w x h, after `before` (segments
// or stray bytes the decoder skips).
std::string jpegClaiming(std::uint32_t w, std::uint32_t h, const std::string& before = "") {
    const std::string app0 = std::string("\xff\xe0", 2) + bigEndian(16, 2) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    const std::string sof = std::string("\xff\xc0", 2) + bigEndian(17, 2) + "\x08" + bigEndian(h, 2) + bigEndian(w, 2) +
                            std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return std::string("\xff\xd8", 2) + app0 + before + sof + std::string("\xff\xd9", 2);
}

// A progressive JPEG whose last scan comes again `times` more times.
std::string jpegRepeatingItsLastScan(int times) {
    const std::string jpeg = jpegOf(16, 16, {.progressive = true}, noise);
    const std::size_t last = jpeg.rfind("\xff\xda"), end = jpeg.size() - 2;
    std::string out = jpeg.substr(0, end);
    for (int i = 0; i < times; ++i) out += jpeg.substr(last, end - last);
    return out + "\xff\xd9";
}

std::string flipped(std::string bytes, std::size_t at, unsigned char mask) {
    bytes[at] = static_cast<char>(bytes[at] ^ mask);
    return bytes;
}

std::size_t lines(const std::string& console) {
    return static_cast<std::size_t>(std::count(console.begin(), console.end(), '\n'));
}

// Decodes images/art.png as a renderer would, twice, with what each said.
struct Decoded {
    bool picture = false;
    std::string console, again;
};
Decoded decodeTwice(const art::Folder& folder) {
    engine::testing::HeadlessEngine eng(folder.options());
    Decoded d;
    ::testing::internal::CaptureStderr();
    d.picture = detail::decodePicture("images/art.png") != nullptr;
    d.console = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    detail::decodePicture("images/art.png");
    d.again = ::testing::internal::GetCapturedStderr();
    return d;
}

// The pixel at the middle of a decoded picture.
Rgba middleOf(const SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(s), SDL_PIXELFORMAT_ARGB8888, 0);
    if (!c) return {};
    Uint8 r, g, b, a;
    SDL_GetRGBA(static_cast<const Uint32*>(c->pixels)[(c->h / 2) * (c->pitch / 4) + c->w / 2], c->format, &r, &g, &b, &a);
    SDL_FreeSurface(c);
    return {r, g, b, a};
}

// `bytes` as a picture file decode in silence to w x h (asked for no more
// than `limit`), showing `want` in the middle.
void expectDecoded(const std::string& bytes, int w, int h, Rgba want, detail::PictureLimit limit = {}) {
    art::Folder folder;
    folder.bytes("images/art.png", bytes);
    engine::testing::HeadlessEngine eng(folder.options());
    ::testing::internal::CaptureStderr();
    const detail::DecodedPicture s = detail::decodePicture("images/art.png", limit);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, w);
    EXPECT_EQ(s->h, h);
    const Rgba got = middleOf(s.get());
    EXPECT_PRED2(art::looksLike, got, want);
    EXPECT_NEAR(got.a, want.a, 1);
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
        {"an empty file", [](auto& f, auto& file) { f.bytes(file, ""); }, false, "is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        art::Folder folder;
        c.write(folder, "images/art.png");
        const Decoded d = decodeTwice(folder);
        EXPECT_EQ(d.picture, c.decoded);
        if (*c.line) {
            EXPECT_NE(d.console.find(c.line), std::string::npos) << d.console;
            EXPECT_EQ(lines(d.console), 1u) << d.console;
        } else {
            EXPECT_EQ(d.console, "");
        }
    }
}

// Each of these once hung the game, drew partly grey without a word, took
// minutes, or showed a placeholder without saying why.
TEST(Pictures, ADamagedOrOddFileIsRefusedWithOneLineOnce) {
    struct Case {
        const char* name;
        std::function<void(const art::Folder&, const fs::path&)> make;
        const char* line;
    };
    const Case cases[] = {
        {"a PNG whose text chunk claims 2 GiB",
         [](auto& f, auto&) {
             f.bytes("images/art.png", kPngSignature + ihdr(6, 4) + bigEndian(0x7fffffffu, 4) + "tEXt" +
                                           std::string(294, 'a'));
         },
         "is cut short in its tEXt chunk"},
        {"a PNG with a damaged checksum",
         [](auto& f, auto&) {
             const std::string png = pngWithText();
             f.bytes("images/art.png", flipped(png, png.find("start splash"), 0x20));
         },
         "has a damaged tEXt chunk"},
        {"a PNG without its end",
         [](auto& f, auto&) {
             const std::string png = pngWithText();
             f.bytes("images/art.png", png.substr(0, png.size() - 12));
         },
         "is cut short"},
        {"a PNG with no picture data",
         [](auto& f, auto&) { f.bytes("images/art.png", kPngSignature + ihdr(6, 4) + pngChunk("IEND", "")); },
         "has no picture data"},
        // Chunks and checksums that hold together around bad contents: once
        // the decoder's own line came first, two lines for one file.
        {"a PNG whose picture data is no zlib stream",
         [](auto& f, auto&) { f.bytes("images/art.png", pngAround(std::string("\x78\x9c\xff\xff\xff\xff", 6))); },
         "is damaged (IDAT: invalid"},
        {"a PNG whose picture data checksum is wrong",
         [](auto& f, auto&) {
             const std::string data = deflated(rgbaRows(4));
             f.bytes("images/art.png", pngAround(flipped(data, data.size() - 1, 0x01)));
         },
         "is damaged (IDAT: incorrect data check)"},
        {"a PNG with too little picture data",
         [](auto& f, auto&) { f.bytes("images/art.png", pngAround(deflated(rgbaRows(2)))); },
         "is damaged (Not enough image data)"},
        {"a PNG with a row of an unknown filter",
         [](auto& f, auto&) { f.bytes("images/art.png", pngAround(deflated(rgbaRows(4, '\x09')))); },
         "is damaged (bad adaptive filter value)"},
        {"a PNG whose header claims 7 bits a sample",
         [](auto& f, auto&) { f.bytes("images/art.png", pngAround(deflated(rgbaRows(4)), ihdr(6, 4, 7, 6))); },
         "is damaged (Invalid bit depth in IHDR)"},
        {"a PNG whose header claims colour type 5",
         [](auto& f, auto&) { f.bytes("images/art.png", pngAround(deflated(rgbaRows(4)), ihdr(6, 4, 8, 5))); },
         "is damaged (Invalid color type in IHDR)"},
        {"a palette PNG without its palette",
         [](auto& f, auto&) { f.bytes("images/art.png", pngAround(deflated(std::string(28, '\0')), ihdr(6, 4, 8, 3))); },
         "is damaged (IDAT: Missing PLTE before IDAT)"},
        {"a JPEG cut in its picture data",
         [](auto& f, auto&) {
             const std::string jpeg = noisyJpeg();
             f.bytes("images/art.png", jpeg.substr(0, jpeg.size() / 2));
         },
         "is damaged (Premature end of JPEG file)"},
        {"a JPEG whose picture data ends early",
         [](auto& f, auto&) {
             const std::string jpeg = noisyJpeg();
             f.bytes("images/art.png", jpeg.substr(0, jpeg.size() / 2) + "\xff\xd9");
         },
         "is damaged (Corrupt JPEG data"},
        {"a JPEG with a flipped byte",
         [](auto& f, auto&) {
             const std::string jpeg = noisyJpeg();
             f.bytes("images/art.png", flipped(jpeg, jpeg.size() / 2, 0xff));
         },
         "is damaged (Corrupt JPEG data"},
        {"a progressive JPEG repeating a scan 2,000 times",
         [](auto& f, auto&) { f.bytes("images/art.png", jpegRepeatingItsLastScan(2000)); }, "has more than 100 scans"},
        {"a JPEG beyond the size a picture may have",
         [](auto& f, auto& p) {
             f.bytes("images/art.png", std::string("\xff\xd8\xff\xe0", 4));
             fs::resize_file(p, detail::kMaxPictureFileBytes + 1);
         },
         "is 96 MB, beyond the 96 MB"},
        {"a directory", [](auto&, auto& p) { fs::create_directory(p); }, "is not a plain file"},
        {"a FIFO", [](auto&, auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is not a plain file"},
        {"a symlink loop", [](auto&, auto& p) { fs::create_symlink(p.filename(), p); }, "cannot be read"},
        {"a symlink to /dev/zero", [](auto&, auto& p) { fs::create_symlink("/dev/zero", p); }, "is not a plain file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        art::Folder folder;
        c.make(folder, folder.dir() / "images/art.png");
        const Decoded d = decodeTwice(folder);
        EXPECT_FALSE(d.picture);
        EXPECT_EQ(lines(d.console), 1u) << d.console;
        EXPECT_NE(d.console.find(c.line), std::string::npos) << d.console;
        EXPECT_NE(d.console.find("; a placeholder shows instead"), std::string::npos) << d.console;
        EXPECT_EQ(d.again, "");
    }
}

TEST(Pictures, APngCutAnywhereIsRefusedAtOnce) {
    const std::string png = pngWithText();
    for (std::size_t cut = 1; cut < png.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(png.size()) + " bytes");
        art::Folder folder;
        folder.bytes("images/art.png", png.substr(0, cut));
        const Decoded d = decodeTwice(folder);
        EXPECT_FALSE(d.picture);
        EXPECT_EQ(lines(d.console), 1u) << d.console;
    }
    art::Folder folder;
    folder.bytes("images/art.png", png);
    EXPECT_TRUE(decodeTwice(folder).picture) << "uncut, it is a picture";
}

TEST(Pictures, EveryKindOfPngDecodes) {
    const PngKind kinds[] = {
        {"grey 1 bit", 0, 1},          {"grey 2 bits", 0, 2},
        {"grey 4 bits", 0, 4},         {"grey 8 bits", 0, 8},
        {"grey 16 bits", 0, 16},       {"RGB 8 bits", 2, 8},
        {"RGB 16 bits", 2, 16},        {"palette 1 bit", 3, 1},
        {"palette 2 bits", 3, 2},      {"palette 4 bits", 3, 4},
        {"palette 8 bits", 3, 8},      {"palette with transparency", 3, 8, false, true},
        {"grey and alpha 8 bits", 4, 8}, {"grey and alpha 16 bits", 4, 16},
        {"RGBA 8 bits", 6, 8},         {"RGBA 16 bits", 6, 16},
        {"interlaced RGBA", 6, 8, true}, {"interlaced palette 2 bits", 3, 2, true},
        {"interlaced grey 16 bits", 0, 16, true},
        // A clear shade once made a grey picture read as colour of two bytes a pixel.
        {"grey with a clear shade", 0, 8, false, true}, {"grey 2 bits with a clear shade", 0, 2, false, true},
        {"grey 16 bits with a clear shade", 0, 16, false, true}, {"RGB with a clear colour", 2, 8, false, true},
        {"RGB 16 bits with a clear colour", 2, 16, false, true},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        expectDecoded(uniformPng(9, 7, k), 9, 7, expectedOf(k));
    }
}

// A 16-bit clear colour is the colour at 16 bits: once only its low bytes
// were kept, and matched other colours once cut to 8 bits.
TEST(Pictures, ASixteenBitClearColourClearsThatColourOnly) {
    const std::string clear("\x12\x34\x56\x78\x9a\xbc", 6), other("\x34\x00\x78\x00\xbc\x00", 6);
    art::Folder folder;
    folder.bytes("images/art.png", kPngSignature + ihdr(2, 1, 16, 2) + pngChunk("tRNS", clear) +
                                       pngChunk("IDAT", deflated('\0' + clear + other)) + pngChunk("IEND", ""));
    engine::testing::HeadlessEngine eng(folder.options());
    const detail::DecodedPicture s = detail::decodePicture("images/art.png");
    ASSERT_NE(s, nullptr);
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(c, nullptr);
    const Uint32* px = static_cast<const Uint32*>(c->pixels);
    EXPECT_EQ(px[0] >> 24, 0u) << "the clear colour";
    EXPECT_EQ(px[1], 0xff3478bcu) << "another colour";
    SDL_FreeSurface(c);
}

// Real art often carries a chunk the decoder warns about but whose pixels are
// fine: it is drawn, in silence, every time.
TEST(Pictures, APngWithAnOddChunkBesideItsPixelsDecodesInSilence) {
    const std::string profile = std::string("ICC profile\0\0", 13) + deflated(std::string(132, '\x11'));
    const std::string gamma = pngChunk("gAMA", bigEndian(45455, 4));
    const struct {
        const char* name;
        std::string chunks;  // after the header
    } cases[] = {
        {"a colour profile the decoder distrusts", pngChunk("iCCP", profile)},
        {"a chunk of no known kind", pngChunk("prVt", "a drawing program's own notes")},
        {"a gamma given twice", gamma + gamma},
        {"a transparent colour in a picture with alpha", pngChunk("tRNS", std::string(6, '\0'))},
        {"a compressed text that would take 16 MB",
         pngChunk("zTXt", std::string("Comment\0\0", 9) + deflated(std::string(std::size_t{16} << 20, 'a')))},
        {"a thousand and one texts", [] {
             std::string texts;
             for (int i = 0; i < 1001; ++i) texts += pngChunk("tEXt", std::string("Comment\0", 8) + std::to_string(i));
             return texts;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectDecoded(uniformPng(9, 7, {"RGBA", 6, 8}, c.chunks), 9, 7, {200, 120, 40, 128});
    }
}

TEST(Pictures, EveryKindOfJpegDecodes) {
    struct Kind {
        const char* name;
        JpegKind kind;
        Rgba shows;
    };
    const Kind kinds[] = {
        {"baseline", {}, {200, 120, 40}},
        {"progressive", {.progressive = true}, {200, 120, 40}},
        {"arithmetic", {.arithmetic = true}, {200, 120, 40}},
        {"progressive arithmetic", {.progressive = true, .arithmetic = true}, {200, 120, 40}},
        {"greyscale", {.grey = true}, {200, 200, 200}},
        {"CMYK", {.cmyk = true}, {200, 120, 40}},
        {"progressive CMYK", {.progressive = true, .cmyk = true}, {200, 120, 40}},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        expectDecoded(jpegOf(24, 10, k.kind, [](int, int) { return Rgba{200, 120, 40}; }), 24, 10, k.shows);
    }
}

TEST(Pictures, AJpegIsDecodedAtTheSizeItsHeaderGives) {
    art::Folder folder;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 24, 10, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(src, nullptr);
    ASSERT_EQ(IMG_SaveJPG(src, (folder.dir() / "images/photo.jpg").string().c_str(), 90), 0);
    SDL_FreeSurface(src);
    engine::testing::HeadlessEngine eng(folder.options());
    std::ifstream in(folder.dir() / "images/photo.jpg", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto header = detail::readPictureHeader(
        std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->kind, detail::PictureKind::Jpeg);
    EXPECT_EQ(header->w, 24);
    EXPECT_EQ(header->h, 10);
    const detail::DecodedPicture s = detail::decodePicture("images/photo.jpg");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 24);
    EXPECT_EQ(s->h, 10);
}

// Art with more pixels than it is drawn at is decoded smaller, in every kind
// a file can be, its colour and opacity kept.
TEST(Pictures, EveryKindOfPictureDecodesSmallerWhenAskedForFewerPixels) {
    const PngKind pngs[] = {
        {"grey 2 bits", 0, 2},
        {"grey 16 bits", 0, 16},
        {"RGB 8 bits", 2, 8},
        {"palette 4 bits", 3, 4},
        {"palette with transparency", 3, 8, false, true},
        {"grey and alpha 8 bits", 4, 8},
        {"RGBA 16 bits", 6, 16},
        {"interlaced RGBA", 6, 8, true},
        {"interlaced palette 2 bits", 3, 2, true},
        {"grey with a clear shade", 0, 8, false, true},
        {"RGB with a clear colour", 2, 8, false, true},
    };
    for (const auto& k : pngs) {
        SCOPED_TRACE(k.name);
        // What is wholly clear has no colour left to average.
        const Rgba shows = expectedOf(k).a == 0 ? Rgba{0, 0, 0, 0} : expectedOf(k);
        expectDecoded(uniformPng(90, 70, k), 9, 7, shows, {9, 7});
        expectDecoded(uniformPng(90, 70, k), 90, 7, shows, {500, 7});
    }
    const JpegKind jpegs[] = {{}, {.progressive = true}, {.cmyk = true}, {.grey = true}};
    for (const auto& k : jpegs) {
        SCOPED_TRACE(k.cmyk ? "CMYK JPEG" : k.grey ? "grey JPEG" : k.progressive ? "progressive JPEG" : "JPEG");
        const std::string jpeg = jpegOf(400, 300, k, [](int, int) { return Rgba{200, 120, 40}; });
        const Rgba shows = k.grey ? Rgba{200, 200, 200} : Rgba{200, 120, 40};
        expectDecoded(jpeg, 30, 20, shows, {30, 20});  // by the library at an eighth, then averaged
        expectDecoded(jpeg, 200, 150, shows, {200, 150});  // by the library at a half alone
        expectDecoded(jpeg, 400, 300, shows, {400, 300});
    }
}

// Each pixel of a smaller picture is the average of those it covers: fine
// lines turn to their mean shade rather than to stripes of one or the other,
// and clear pixels do not darken the colour beside them.
TEST(Pictures, APictureMadeSmallerAveragesThePixelsEachOfItsPixelsCovers) {
    art::Folder folder;
    folder.png("images/lines.png", 400, 300,
               [](int x, int y) { return (x + y) % 2 ? Rgba{255, 255, 255} : Rgba{0, 0, 0}; });
    folder.png("images/edge.png", 30, 30,
               [](int x, int) { return x < 14 ? Rgba{255, 0, 0} : Rgba{0, 0, 255, 0}; });
    engine::testing::HeadlessEngine eng(folder.options());
    const detail::DecodedPicture lines = detail::decodePicture("images/lines.png", {123, 71});
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->w, 123);
    ASSERT_EQ(lines->h, 71);
    SDL_Surface* c = SDL_ConvertSurfaceFormat(lines.get(), SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(c, nullptr);
    int darkest = 255, lightest = 0;
    for (int y = 0; y < c->h; ++y)
        for (int x = 0; x < c->w; ++x) {
            const int g = static_cast<int>((static_cast<const Uint32*>(c->pixels)[y * (c->pitch / 4) + x] >> 8) & 0xff);
            darkest = std::min(darkest, g);
            lightest = std::max(lightest, g);
        }
    SDL_FreeSurface(c);
    EXPECT_GE(darkest, 118);
    EXPECT_LE(lightest, 138);

    // Three pixels become one: the fifth covers two red and one clear.
    const detail::DecodedPicture edge = detail::decodePicture("images/edge.png", {10, 10});
    ASSERT_NE(edge, nullptr);
    c = SDL_ConvertSurfaceFormat(edge.get(), SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(c, nullptr);
    const Uint32* row = static_cast<const Uint32*>(c->pixels) + 5 * (c->pitch / 4);
    EXPECT_EQ(row[0], 0xffff0000u);
    EXPECT_EQ(row[4], 0xaaff0000u) << "red, two thirds opaque";
    EXPECT_EQ(row[5] >> 24, 0u);
    SDL_FreeSurface(c);
}

TEST(Pictures, ARefusedPictureShowsItsPlaceholderAndIsReportedOnceARun) {
    art::Folder folder;
    folder.bytes("images/huge.png", pngClaiming(30000, 30000));
    engine::testing::HeadlessEngine eng(folder.options());
    Object o = newImage({}, "images/huge.png", 60, 40);
    o.setPosition(100, 100);
    ::testing::internal::CaptureStderr();
    {
        art::Screen screen;
        screen.draw().draw();
        EXPECT_FALSE(art::looksLike(screen.at(100, 100), art::Rgba{0, 0, 0}));
        EXPECT_PRED2(art::looksLike, screen.at(135, 100), (art::Rgba{0, 0, 0}));
    }
    // Each screenshot draws with pictures of its own, and the file is read again.
    for (auto drawer : {art::Screen::Drawer::Compositor, art::Screen::Drawer::SdlSoftware}) {
        art::Screen shot(drawer);
        shot.draw();
    }
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(console), 1u) << console;
}
