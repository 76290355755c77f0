// Mask shapes, shared by every object masked with the same picture.

#include "mask_internal.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/app.h"
#include "picture_internal.h"

namespace engine::detail {

namespace {

std::shared_ptr<const MaskShape> readShape(const std::string& file) {
    SDL_Surface* s = picture(file);
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!c) return nullptr;
    auto shape = std::make_shared<MaskShape>();
    shape->w = c->w;
    shape->h = c->h;
    shape->level.resize(static_cast<std::size_t>(c->w) * static_cast<std::size_t>(c->h));
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch);
        for (int x = 0; x < c->w; ++x) {
            const Uint32 p = row[x];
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
        m.loaded = true;
        // One shape per picture while any object uses it.
        static std::unordered_map<std::string, std::weak_ptr<const MaskShape>> shared;
        const std::string key = assetPath(m.file).string();
        auto& slot = shared[key];
        m.shape = slot.lock();
        if (!m.shape) {
            m.shape = readShape(m.file);
            slot = m.shape;
        }
    }
    return m.shape.get();
}

float maskOpacity(const Node::Mask& m, float x, float y) {
    if (!(m.w > 0) || !(m.h > 0)) return 0;
    const float u = (x - (m.x - m.w / 2)) / m.w, v = (y - (m.y - m.h / 2)) / m.h;
    if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return 0;
    const MaskShape* s = maskShape(m);
    if (!s || s->w <= 0 || s->h <= 0) return 1;
    const int px = std::min(s->w - 1, static_cast<int>(u * static_cast<float>(s->w)));
    const int py = std::min(s->h - 1, static_cast<int>(v * static_cast<float>(s->h)));
    return s->level[static_cast<std::size_t>(py) * static_cast<std::size_t>(s->w) + static_cast<std::size_t>(px)] / 255.0f;
}

}  // namespace engine::detail
