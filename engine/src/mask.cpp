// Mask shapes, shared by every object masked with the same picture.

#include "mask_internal.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/app.h"
#include "picture_internal.h"

namespace engine::detail {

namespace {

// The brightness plane is all a mask keeps of its picture.
std::shared_ptr<const MaskShape> readShape(const std::string& file) {
    SDL_Surface* c = nullptr;
    // Converting gives each pixel as one 32-bit value with alpha in the top byte, whatever the
    // file's format. The result is a surface of its own, so it outlives `s` and must be freed
    // here.
    if (DecodedPicture s = decodePicture(file)) c = SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0);
    if (!c) return nullptr;
    auto shape = std::make_shared<MaskShape>();
    shape->w = c->w;
    shape->h = c->h;
    shape->level.resize(static_cast<std::size_t>(c->w) * static_cast<std::size_t>(c->h));
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y) {
        // The pitch is in bytes and may exceed four times the width, so each row is found by bytes
        // before the cast.
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch);
        for (int x = 0; x < c->w; ++x) {
            const Uint32 p = row[x];
            // The plain mean of the three channels, then scaled by alpha: 0x80C86432 gives (200 +
            // 100 + 50) / 3 = 116, then 116 * 128 / 255 = 58.
            const unsigned lum = (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
            shape->level[static_cast<std::size_t>(y) * static_cast<std::size_t>(c->w) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(lum * (p >> 24) / 255);
        }
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return shape;
}

}  // namespace

const MaskShape* maskShape(const Node::Mask& m) {
    if (!m.loaded) {
        // Set before the read, so a picture that fails is not tried again on every call for this
        // mask.
        m.loaded = true;
        // One shape per picture while any object uses it.
        static std::unordered_map<std::string, std::weak_ptr<const MaskShape>> shared;
        const std::string key = assetPath(m.file).string();
        auto& slot = shared[key];
        // The table holds only weak pointers; the masks own the shape. A new or expired slot locks
        // to null and the file is read again.
        m.shape = slot.lock();
        if (!m.shape) {
            m.shape = readShape(m.file);
            slot = m.shape;
        }
    }
    return m.shape.get();
}

void multiplyMaskRow(const Node::Mask& m, const Affine& toMask, float x, float y, float dx, int n, float* opacity) {
    if (!(m.w > 0) || !(m.h > 0)) {
        std::fill(opacity, opacity + n, 0.0f);
        return;
    }
    // Without its picture a mask is one bright pixel stretched over its rectangle.
    static constexpr std::uint8_t kBright = 255;
    const MaskShape* s = maskShape(m);
    const bool whole = s && s->w > 0 && s->h > 0;
    const int sw = whole ? s->w : 1, sh = whole ? s->h : 1;
    const std::uint8_t* level = whole ? s->level.data() : &kBright;
    float mx, my;
    toMask.apply(x, y, mx, my);
    const float u0 = (mx - (m.x - m.w / 2)) / m.w, v0 = (my - (m.y - m.h / 2)) / m.h;
    // An affine map moves equal steps to equal steps, so only the row's first point is
    // transformed. With `a` 1, `dx` 1 and a mask 200 wide, `du` is 0.005.
    const float du = toMask.a * dx / m.w, dv = toMask.b * dx / m.h;
    for (int i = 0; i < n; ++i) {
        const float u = u0 + static_cast<float>(i) * du, v = v0 + static_cast<float>(i) * dv;
        // Written as a negation so that NaN also counts as outside, and tested before the casts
        // below.
        if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) {
            opacity[i] = 0;
            continue;
        }
        // Just under 1, the product can round up to `sw`; the min keeps it on the last pixel.
        const int px = std::min(sw - 1, static_cast<int>(u * static_cast<float>(sw)));
        const int py = std::min(sh - 1, static_cast<int>(v * static_cast<float>(sh)));
        opacity[i] *= level[static_cast<std::size_t>(py) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(px)] / 255.0f;
    }
}

float maskOpacity(const Node::Mask& m, float x, float y) {
    if (!(m.w > 0) || !(m.h > 0)) return 0;
    const float u = (x - (m.x - m.w / 2)) / m.w, v = (y - (m.y - m.h / 2)) / m.h;
    if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return 0;
    // Fetched only after the bounds test, so a point outside never loads the picture.
    const MaskShape* s = maskShape(m);
    if (!s || s->w <= 0 || s->h <= 0) return 1;
    const int px = std::min(s->w - 1, static_cast<int>(u * static_cast<float>(s->w)));
    const int py = std::min(s->h - 1, static_cast<int>(v * static_cast<float>(s->h)));
    // Level 128 gives 0.502 and takes a touch; 127 gives 0.498 and does not.
    return s->level[static_cast<std::size_t>(py) * static_cast<std::size_t>(s->w) + static_cast<std::size_t>(px)] / 255.0f;
}

}  // namespace engine::detail
