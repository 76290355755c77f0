// Placing pictures on the canvas: straight copies, filtered stretches and
// turned draws, each fetching a row of source pixels and handing it to the
// span kernel.

#include "compositor.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "runtime.h"

namespace engine::detail {

namespace {

inline std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Between two premultiplied pixels, `w` of 256 of the way from a to b.
inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t rb = ((((a & 0xff00ffu) * (256 - w)) + ((b & 0xff00ffu) * w)) >> 8) & 0xff00ffu;
    const std::uint32_t ag = ((((a >> 8) & 0xff00ffu) * (256 - w)) + (((b >> 8) & 0xff00ffu) * w)) & 0xff00ff00u;
    return rb | ag;
}

// Row a mixed with row b, `w` of 256 of the way to b, pixel by pixel, as lerp() does.
void mixRows(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, int n, std::uint32_t w) {
    const __m128i zero = _mm_setzero_si128(), wb = _mm_set1_epi16(static_cast<short>(w)),
                  wa = _mm_set1_epi16(static_cast<short>(256 - w));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa), _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb)), 8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa), _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i) out[i] = lerp(a[i], b[i], w);
}

std::uint16_t factor(float v) { return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256.0f)); }

// Where a filtered sample at source position `p` (in 1/256 pixel, centres on
// whole numbers) reads in a line of `n` pixels: first pixel and weight of the next.
struct Tap {
    int i0, i1;
    std::uint32_t w;
};
inline Tap tapAt(int p, int n) {
    if (p <= 0) return {0, 0, 0};
    const int i = p >> 8;
    if (i >= n - 1) return {n - 1, n - 1, 0};
    return {i, i + 1, static_cast<std::uint32_t>(p & 0xff)};
}

}  // namespace

Modulate Modulate::of(float alpha, float r, float g, float b) {
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    return Modulate{factor(b * a), factor(g * a), factor(r * a), factor(a)};
}

PixelRect PixelRect::intersect(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

std::shared_ptr<const PmImage> premultiply(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Surface* c = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!c) return nullptr;
    static std::uint64_t made = 0;
    auto img = std::make_shared<PmImage>();
    img->serial = ++made;
    img->w = c->w;
    img->h = c->h;
    img->px.resize(static_cast<std::size_t>(c->w) * static_cast<std::size_t>(c->h));
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch);
        std::uint32_t* out = img->px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(c->w);
        for (int x = 0; x < c->w; ++x) {
            const std::uint32_t p = in[x], a = p >> 24;
            if (a == 255) {
                out[x] = p;
            } else {
                out[x] = (a << 24) | (div255(((p >> 16) & 0xff) * a) << 16) | (div255(((p >> 8) & 0xff) * a) << 8) |
                         div255((p & 0xff) * a);
            }
        }
    }
    SDL_UnlockSurface(c);
    if (c != s) SDL_FreeSurface(c);
    return img;
}

Canvas Canvas::of(SDL_Surface* s) { return Canvas(static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4); }

void Canvas::fill(std::uint32_t argb) {
    if (log_) log_->push_back({CanvasOp::Kind::Fill, nullptr, {}, {}, {}, false, argb, clip_, clip_});
    for (int y = clip_.y0; y < clip_.y1; ++y) std::fill(row(y) + clip_.x0, row(y) + clip_.x1, argb);
}

void Canvas::setLimit(const PixelRect& r) {
    limit_ = r.intersect({0, 0, w_, h_});
    clip_ = limit_;
}

void Canvas::setClip(const PixelRect& r) { clip_ = r.intersect(limit_); }

template <class... T>
void Canvas::record(const PixelRect& box, const T&... what) {
    if (box.empty()) return;
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const auto& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (std::size_t i = 0; i < sizeof v; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    (mix(what), ...);
    recording_->push_back({h, box});
}

PixelRect changedArea(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after) {
    PixelRect area{0, 0, 0, 0};
    auto add = [&area](const PixelRect& r) {
        area = area.empty() ? r : PixelRect{std::min(area.x0, r.x0), std::min(area.y0, r.y0), std::max(area.x1, r.x1), std::max(area.y1, r.y1)};
    };
    const std::size_t common = std::min(before.size(), after.size());
    for (std::size_t i = 0; i < common; ++i)
        if (!(before[i] == after[i])) {
            add(before[i].box);
            add(after[i].box);
        }
    for (std::size_t i = common; i < before.size(); ++i) add(before[i].box);
    for (std::size_t i = common; i < after.size(); ++i) add(after[i].box);
    return area;
}

void Canvas::drawStraight(const PmImage& img, float x, float y, float w, float h, Modulate m, bool additive) {
    if (img.w <= 0 || img.h <= 0 || m.a == 0) return;
    // Cut to whole pixels toward zero, as SDL's software renderer does.
    const int dx = static_cast<int>(x), dy = static_cast<int>(y), dw = static_cast<int>(w), dh = static_cast<int>(h);
    if (dw <= 0 || dh <= 0) return;
    const PixelRect r = PixelRect{dx, dy, dx + dw, dy + dh}.intersect(clip_);
    if (recording_) return record(r, img.serial, dx, dy, dw, dh, m, additive);
    if (r.empty()) return;
    if (log_) log_->push_back({CanvasOp::Kind::Straight, &img, {x, y, w, h}, {}, m, additive, 0, clip_, r});
    if (dw == img.w && dh == img.h) {
        for (int yy = r.y0; yy < r.y1; ++yy) kernel_(row(yy) + r.x0, img.row(yy - dy) + (r.x0 - dx), r.x1 - r.x0, m, additive);
        return;
    }
    const float du = static_cast<float>(img.w) / static_cast<float>(dw), dv = static_cast<float>(img.h) / static_cast<float>(dh);
    // The source position of canvas pixel (x, y)'s centre, less half a pixel.
    stretchRows(img, r, (static_cast<float>(r.x0 - dx) + 0.5f) * du - 0.5f, (static_cast<float>(r.y0 - dy) + 0.5f) * dv - 0.5f,
                du, dv, m, additive);
}

void Canvas::stretchRows(const PmImage& img, const PixelRect& r, float sx0, float sy0, float du, float dv, Modulate m,
                         bool additive) {
    const int n = r.x1 - r.x0;
    if (columns_.size() < static_cast<std::size_t>(n)) columns_.resize(static_cast<std::size_t>(n));
    if (fetched_.size() < static_cast<std::size_t>(n)) fetched_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Tap t = tapAt(static_cast<int>(std::floor((sx0 + du * static_cast<float>(i)) * 256.0f)), img.w);
        columns_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(t.i0) << 16 | static_cast<std::uint32_t>(t.i1 - t.i0) << 8 | t.w;
    }
    const std::uint32_t* cols = columns_.data();
    std::uint32_t* out = fetched_.data();
    const int first = static_cast<int>(cols[0] >> 16), last = static_cast<int>(cols[n - 1] >> 16) + 2 > img.w ? img.w : static_cast<int>(cols[n - 1] >> 16) + 2;
    if (mixed_.size() < static_cast<std::size_t>(img.w)) mixed_.resize(static_cast<std::size_t>(img.w));
    for (int yy = r.y0; yy < r.y1; ++yy) {
        const Tap ty = tapAt(static_cast<int>(std::floor((sy0 + dv * static_cast<float>(yy - r.y0)) * 256.0f)), img.h);
        const std::uint32_t* line = img.row(ty.i0);
        if (ty.w != 0) {
            // The two source rows mixed once over the columns this draw reads, then mixed across.
            mixRows(mixed_.data() + first, img.row(ty.i0) + first, img.row(ty.i1) + first, last - first, ty.w);
            line = mixed_.data();
        }
        for (int i = 0; i < n; ++i) {
            const std::uint32_t c = cols[i], x0 = c >> 16;
            out[i] = lerp(line[x0], line[x0 + ((c >> 8) & 1)], c & 0xff);
        }
        kernel_(row(yy) + r.x0, out, n, m, additive);
    }
}

void Canvas::drawTransformed(const PmImage& img, const Affine& toCanvas, Modulate m, bool additive) {
    if (img.w <= 0 || img.h <= 0 || m.a == 0) return;
    Affine inv;
    if (!toCanvas.invert(inv)) return;
    const float fw = static_cast<float>(img.w), fh = static_cast<float>(img.h);
    float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
    const float cu[4] = {0, fw, fw, 0}, cv[4] = {0, 0, fh, fh};
    for (int i = 0; i < 4; ++i) {
        float ox, oy;
        toCanvas.apply(cu[i], cv[i], ox, oy);
        bx0 = std::min(bx0, ox);
        by0 = std::min(by0, oy);
        bx1 = std::max(bx1, ox);
        by1 = std::max(by1, oy);
    }
    const PixelRect r = PixelRect{static_cast<int>(std::floor(std::max(bx0, -1.0f))), static_cast<int>(std::floor(std::max(by0, -1.0f))),
                                  static_cast<int>(std::ceil(std::min(bx1, 1e6f))), static_cast<int>(std::ceil(std::min(by1, 1e6f)))}
                            .intersect(clip_);
    if (recording_) return record(r, img.serial, toCanvas, m, additive);
    if (r.empty()) return;
    if (log_)
        log_->push_back({CanvasOp::Kind::Transformed, &img, {}, {toCanvas.a, toCanvas.b, toCanvas.c, toCanvas.d, toCanvas.tx, toCanvas.ty},
                         m, additive, 0, clip_, r});
    if (fetched_.size() < static_cast<std::size_t>(r.x1 - r.x0)) fetched_.resize(static_cast<std::size_t>(r.x1 - r.x0));
    std::uint32_t* out = fetched_.data();
    for (int yy = r.y0; yy < r.y1; ++yy) {
        // u(x) = u0 + inv.a * x and v(x) = v0 + inv.b * x at the centre of pixel x of this row.
        const float cy = static_cast<float>(yy) + 0.5f;
        const float u0 = inv.a * 0.5f + inv.c * cy + inv.tx, v0 = inv.b * 0.5f + inv.d * cy + inv.ty;
        float lo = static_cast<float>(r.x0), hi = static_cast<float>(r.x1);
        auto within = [&](float start, float step, float limit) {
            // start + step * x in [0, limit)
            if (std::fabs(step) < 1e-9f) {
                if (start < 0 || start >= limit) hi = lo;
                return;
            }
            float a = (0 - start) / step, b = (limit - start) / step;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a);
            hi = std::min(hi, b);
        };
        within(u0, inv.a, fw);
        within(v0, inv.b, fh);
        const int xs = std::max(r.x0, static_cast<int>(std::ceil(lo))), xe = std::min(r.x1, static_cast<int>(std::ceil(hi)));
        if (xe <= xs) continue;
        // Fixed point, 1/65536 pixel, centres on whole numbers; the taps take 1/256.
        auto fixed = [](float f) { return static_cast<std::int64_t>(std::llround(static_cast<double>(f) * 65536.0)); };
        std::int64_t u = fixed(u0 + inv.a * static_cast<float>(xs) - 0.5f), v = fixed(v0 + inv.b * static_cast<float>(xs) - 0.5f);
        const std::int64_t su = fixed(inv.a), sv = fixed(inv.b);
        for (int x = xs; x < xe; ++x) {
            const Tap tu = tapAt(static_cast<int>(u >> 8), img.w), tv = tapAt(static_cast<int>(v >> 8), img.h);
            const std::uint32_t* r0 = img.row(tv.i0);
            const std::uint32_t* r1 = img.row(tv.i1);
            out[x - xs] = lerp(lerp(r0[tu.i0], r0[tu.i1], tu.w), lerp(r1[tu.i0], r1[tu.i1], tu.w), tv.w);
            u += su;
            v += sv;
        }
        kernel_(row(yy) + xs, out, xe - xs, m, additive);
    }
}

}  // namespace engine::detail
