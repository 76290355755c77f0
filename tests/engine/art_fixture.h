#pragma once
// Art made by a test: a temporary folder of pictures drawn pixel by pixel,
// and the whole stage drawn by the software renderer, one pixel a point.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/testing.h"
#include "../../engine/src/compositor.h"
#include "../../engine/src/runtime.h"

namespace art {

namespace fs = std::filesystem;

struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

class Folder {
public:
    Folder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        static int counter = 0;
        dir_ = fs::temp_directory_path() / ("engine-art-" + std::to_string(::getpid()) + "-" + info->test_suite_name() +
                                            "-" + info->name() + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "images");
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const fs::path& dir() const { return dir_; }
    engine::testing::Options options() const {
        engine::testing::Options o;
        o.assetsDir = dir_;
        return o;
    }

    // A PNG of w x h whose pixel (x, y) is `at(x, y)`.
    void png(const std::string& file, int w, int h, const std::function<Rgba(int, int)>& at) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba c = at(x, y);
                static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
                    SDL_MapRGBA(s->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g), static_cast<Uint8>(c.b),
                                static_cast<Uint8>(c.a));
            }
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / file).string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    void filled(const std::string& file, int w, int h, Rgba c) const {
        png(file, w, h, [c](int, int) { return c; });
    }
    // One opaque colour over a picture of any size up to the largest art has,
    // written in a moment: a palette of that colour, its rows all zero.
    void flat(const std::string& file, int w, int h, Rgba c) const {
        auto be32 = [](std::uint32_t v) {
            return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                               static_cast<char>(v)};
        };
        auto chunk = [&](const std::string& type, const std::string& data) {
            const std::string body = type + data;
            return be32(static_cast<std::uint32_t>(data.size())) + body +
                   be32(static_cast<std::uint32_t>(
                       crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
        };
        const std::string rows(static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h), '\0');
        std::string packed(compressBound(static_cast<uLong>(rows.size())), '\0');
        uLongf size = static_cast<uLongf>(packed.size());
        ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
                            static_cast<uLong>(rows.size()), 1),
                  Z_OK);
        packed.resize(size);
        const std::string header = be32(static_cast<std::uint32_t>(w)) + be32(static_cast<std::uint32_t>(h)) +
                                   std::string("\x08\x03\0\0\0", 5);
        const std::string colour{static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
        std::ofstream(dir_ / file, std::ios::binary)
            << std::string("\x89PNG\r\n\x1a\n", 8) << chunk("IHDR", header) << chunk("PLTE", colour)
            << chunk("IDAT", packed) << chunk("IEND", "");
    }
    // A mask: a case 40 x 40 around a dark window of 20 x 20, like a terminal's.
    void frameMask(const std::string& file) const {
        png(file, 40, 40, [](int x, int y) {
            const bool window = x >= 10 && x < 30 && y >= 10 && y < 30;
            return window ? Rgba{0, 0, 0} : Rgba{255, 255, 255};
        });
    }
    void bytes(const std::string& file, const std::string& content) const {
        std::ofstream(dir_ / file, std::ios::binary) << content;
    }

private:
    fs::path dir_;
};

// The stage as the window would show it, at one pixel a point (or the size
// given), drawn by the engine's compositor or by SDL's software renderer; the
// pictures made for it live as long as the screen, as a window's do.
class Screen {
public:
    enum class Drawer { Compositor, SdlSoftware };
    explicit Screen(Drawer drawer = Drawer::Compositor, int w = 480, int h = 320) : drawer_(drawer) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (drawer_ == Drawer::SdlSoftware) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    ~Screen() {
        engine::detail::dropRendererCache(owner());
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    Screen& draw() {
        const auto vp = engine::detail::Viewport::fit(surface_->w, surface_->h);
        if (renderer_) {
            engine::detail::renderFrame(renderer_, engine::detail::Runtime::get(), vp);
            SDL_RenderPresent(renderer_);
        } else {
            engine::detail::Canvas canvas = engine::detail::Canvas::of(surface_);
            engine::detail::composeFrame(canvas, owner(), engine::detail::Runtime::get(), vp);
        }
        return *this;
    }
    SDL_Surface* surface() const { return surface_; }

    Rgba at(int x, int y) const {
        Uint8 r, g, b, a;
        SDL_GetRGBA(static_cast<const Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x], surface_->format, &r, &g,
                    &b, &a);
        return {r, g, b, a};
    }

private:
    const void* owner() const { return renderer_ ? static_cast<const void*>(renderer_) : this; }
    Drawer drawer_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// The same colour, give or take rounding.
inline bool looksLike(Rgba got, Rgba want) {
    auto close = [](int a, int b) { return a - b <= 3 && b - a <= 3; };
    return close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b);
}

inline std::ostream& operator<<(std::ostream& o, const Rgba& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace art
