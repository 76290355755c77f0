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

// Rounded x / 255 without a division, for products of two bytes (0 to 65025). 128 * 100 = 12800
// becomes 12928, then (12928 + 50) >> 8 = 50, where the true quotient is about 50.2.
inline std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Clamped first, so the result stays within 0 to 256: 0.5 gives 128, and 1 gives exactly 256, the
// value that leaves a channel unchanged.
std::uint16_t factor(float v) { return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256.0f)); }

}  // namespace

// The pixels are premultiplied, so fading has to scale the colours together with alpha: opacity
// 0.5 with a white tint gives 128 in all four factors. The tint itself is clamped in factor(),
// after the multiplication.
Modulate Modulate::of(float alpha, float r, float g, float b) {
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    return Modulate{factor(b * a), factor(g * a), factor(r * a), factor(a)};
}

// Rectangles that don't meet give an inverted result, which empty() reports: x ranges 0 to 4 and 6
// to 9 give x0 = 6, x1 = 4.
PixelRect PixelRect::intersect(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// The caller keeps ownership of `s`; only a surface converted here is freed.
std::shared_ptr<const PmImage> premultiply(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Surface* c = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!c) return nullptr;
    // Counts from 1 for the whole process, so 0 stays the mark of a default PmImage. Recorded
    // draws hash this number, not an address, which a later picture could take over.
    static std::uint64_t made = 0;
    auto img = std::make_shared<PmImage>();
    img->serial = ++made;
    img->w = c->w;
    img->h = c->h;
    img->px.resize(static_cast<std::size_t>(c->w) * static_cast<std::size_t>(c->h));
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y) {
        // The pitch is in bytes and may include padding, so each source row is located by it,
        // while the output rows are packed without gaps.
        const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch);
        std::uint32_t* out = img->px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(c->w);
        for (int x = 0; x < c->w; ++x) {
            const std::uint32_t p = in[x], a = p >> 24;
            if (a == 255) {
                out[x] = p;
            } else {
                // Half-transparent red 0x80FF0000 becomes 0x80800000, since 255 * 128 / 255 = 128.
                // Alpha 0 clears the colour too.
                out[x] = (a << 24) | (div255(((p >> 16) & 0xff) * a) << 16) | (div255(((p >> 8) & 0xff) * a) << 8) |
                         div255((p & 0xff) * a);
            }
        }
    }
    SDL_UnlockSurface(c);
    if (c != s) SDL_FreeSurface(c);
    return img;
}

// Wraps the surface's memory without copying, so the surface must outlive the canvas. The pitch
// turns from bytes into pixels here.
Canvas Canvas::of(SDL_Surface* s) { return Canvas(static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4); }

void Canvas::fill(std::uint32_t argb) {
    const __m128i four = _mm_set1_epi32(static_cast<int>(argb));
    for (int y = clip_.y0; y < clip_.y1; ++y) {
        std::uint32_t* p = row(y) + clip_.x0;
        std::uint32_t* const end = row(y) + clip_.x1;
        // Unaligned stores, because the clip may begin at any pixel; the loop below finishes the
        // last one to three.
        for (; p + 4 <= end; p += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), four);
        for (; p < end; ++p) *p = argb;
    }
}

// Also resets the clip, so a narrower clip has to be set after the limit.
void Canvas::setLimit(const PixelRect& r) {
    limit_ = r.intersect({0, 0, w_, h_});
    clip_ = limit_;
}

// Cuts against the limit, not the previous clip, so clips replace one another and don't nest.
void Canvas::setClip(const PixelRect& r) { clip_ = r.intersect(limit_); }

// Hashes the raw bytes of each argument in order, so argument types must have no padding, whose
// bytes could differ between equal values.
template <class... T>
void Canvas::record(const PixelRect& box, const T&... what) {
    // A draw clipped away entirely leaves no record, so it can't count as a change.
    if (box.empty()) return;
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const auto& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (std::size_t i = 0; i < sizeof v; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    (mix(what), ...);
    recording_->push_back({h, box});
}

// Draws are paired by position in the list, so one inserted early shifts those after it and may
// mark them as changed. Equal lists give an empty rectangle.
PixelRect changedArea(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after) {
    PixelRect area{0, 0, 0, 0};
    auto add = [&area](const PixelRect& r) {
        // An empty area is replaced, not joined, or the starting zeros would stretch the result to
        // the canvas origin.
        area = area.empty() ? r : PixelRect{std::min(area.x0, r.x0), std::min(area.y0, r.y0), std::max(area.x1, r.x1), std::max(area.y1, r.y1)};
    };
    const std::size_t common = std::min(before.size(), after.size());
    for (std::size_t i = 0; i < common; ++i)
        if (!(before[i] == after[i])) {
            // Both places need redrawing, the one left and the one entered: x 10 to 20 moving to
            // 15 to 25 gives 10 to 25.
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
    // The unclipped placement is hashed, so a picture sliding beneath a fixed clip still counts as
    // changed though its box stays the same.
    if (recording_) return record(r, img.serial, dx, dy, dw, dh, m, additive);
    if (r.empty()) return;
    if (dw == img.w && dh == img.h) {
        // Clipping on the left or top skips source pixels: with dx = -3 and r.x0 = 0, each row
        // starts at source pixel 3.
        for (int yy = r.y0; yy < r.y1; ++yy) kernel_(row(yy) + r.x0, img.row(yy - dy) + (r.x0 - dx), r.x1 - r.x0, m, additive);
        return;
    }
    // Source pixels per canvas pixel. 32 drawn 64 wide gives 0.5: the first centre lies at -0.25
    // and takes the edge pixel, the second at 0.25 and takes a quarter of pixel 1.
    const float du = static_cast<float>(img.w) / static_cast<float>(dw), dv = static_cast<float>(img.h) / static_cast<float>(dh);
    // The source position of canvas pixel (x, y)'s centre, less half a pixel.
    stretchRows(img, r, (static_cast<float>(r.x0 - dx) + 0.5f) * du - 0.5f, (static_cast<float>(r.y0 - dy) + 0.5f) * dv - 0.5f,
                du, dv, m, additive);
}

void Canvas::stretchRows(const PmImage& img, const PixelRect& r, float sx0, float sy0, float du, float dv, Modulate m,
                         bool additive) {
    const std::size_t n = static_cast<std::size_t>(r.x1 - r.x0);
    if (columns_.size() < n) columns_.resize(n);
    if (fetched_.size() < n) fetched_.resize(n);
    if (sampledRows_.size() < 2 * n) sampledRows_.resize(2 * n);
    for (std::size_t i = 0; i < n; ++i)
        columns_[i] = fetch::columnTap(fetch::position256(sx0 + du * static_cast<float>(i)), img.w);
    // Each source row is sampled across once and kept while the rows drawn
    // from it last: a picture drawn twice its height samples every row once.
    std::uint32_t* held[2] = {sampledRows_.data(), sampledRows_.data() + n};
    int heldRow[2] = {-1, -1};
    // `keep` is the other source row this canvas row may need, and its buffer is not overwritten.
    // With rows 4 and 5 held and 5 and 6 wanted, row 6 replaces row 4.
    auto sampled = [&](int want, int keep) {
        for (int k = 0; k < 2; ++k)
            if (heldRow[k] == want) return held[k];
        const int k = heldRow[0] == keep ? 1 : 0;
        fetch_.columns(held[k], img.row(want), columns_.data(), static_cast<int>(n), img.w);
        heldRow[k] = want;
        return held[k];
    };
    for (int yy = r.y0; yy < r.y1; ++yy) {
        const std::uint32_t tap = fetch::columnTap(fetch::position256(sy0 + dv * static_cast<float>(yy - r.y0)), img.h);
        const int y0 = static_cast<int>(tap >> 16), y1 = y0 + static_cast<int>((tap >> 8) & 1);
        const std::uint32_t weight = tap & 0xff;
        const std::uint32_t* line = sampled(y0, y1);
        // At weight 0 one source row suffices and is used directly. Otherwise the mix goes to a
        // separate buffer, leaving both held rows intact for later canvas rows.
        if (weight != 0) {
            fetch_.mix(fetched_.data(), line, sampled(y1, y0), static_cast<int>(n), weight);
            line = fetched_.data();
        }
        kernel_(row(yy) + r.x0, line, static_cast<int>(n), m, additive);
    }
}

void Canvas::drawTransformed(const PmImage& img, const Affine& toCanvas, Modulate m, bool additive) {
    if (img.w <= 0 || img.h <= 0 || m.a == 0) return;
    Affine inv;
    // A transform that can't be inverted draws nothing, since each canvas pixel is traced back to
    // its source position.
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
    // The bounds are limited before the casts because converting a float outside int's range is
    // undefined. Rounding outwards keeps partly covered pixels in the box.
    const PixelRect r = PixelRect{static_cast<int>(std::floor(std::max(bx0, -1.0f))), static_cast<int>(std::floor(std::max(by0, -1.0f))),
                                  static_cast<int>(std::ceil(std::min(bx1, 1e6f))), static_cast<int>(std::ceil(std::min(by1, 1e6f)))}
                            .intersect(clip_);
    if (recording_) return record(r, img.serial, toCanvas, m, additive);
    if (r.empty()) return;
    if (fetched_.size() < static_cast<std::size_t>(r.x1 - r.x0)) fetched_.resize(static_cast<std::size_t>(r.x1 - r.x0));
    std::uint32_t* out = fetched_.data();
    // Where along a row `start + step * x` lies in [0, limit): the bounds
    // come from one multiplication each, the reciprocal taken once a draw.
    struct Span {
        float step, reciprocal, limit;
        // Reciprocal 0 marks a step too small to divide by; the position then counts as constant
        // and narrow() keeps or drops the whole row.
        explicit Span(float s, float l) : step(s), reciprocal(std::fabs(s) < 1e-9f ? 0 : 1 / s), limit(l) {}
        void narrow(float start, float& lo, float& hi) const {
            if (reciprocal == 0) {
                if (start < 0 || start >= limit) hi = lo;
                return;
            }
            // The x where the position crosses 0 and where it crosses the limit. A negative step
            // swaps their order, hence the min and max below.
            const float a = -start * reciprocal, b = (limit - start) * reciprocal;
            lo = std::max(lo, std::min(a, b));
            hi = std::min(hi, std::max(a, b));
        }
    };
    const Span alongU(inv.a, fw), alongV(inv.b, fh);
    // Fixed point, 1/65536 pixel, centres on whole numbers; a row lies inside
    // the picture, so its positions stay far inside 32 bits.
    auto fixed = [](float f) {
        // The clamp keeps the product inside 32 bits: 30000 * 65536 = 1966080000.
        return _mm_cvtsd_si32(_mm_set_sd(std::clamp(static_cast<double>(f), -30000.0, 30000.0) * 65536.0));
    };
    // The cast truncates toward zero, so only a positive fraction needs the extra one: 2.25 gives
    // 3, -2.5 gives -2.
    auto ceilOf = [](float f) {
        const int i = static_cast<int>(f);
        return i + (static_cast<float>(i) < f ? 1 : 0);
    };
    const std::int32_t su = fixed(inv.a), sv = fixed(inv.b);
    for (int yy = r.y0; yy < r.y1; ++yy) {
        // u(x) = u0 + inv.a * x and v(x) = v0 + inv.b * x at the centre of pixel x of this row.
        const float cy = static_cast<float>(yy) + 0.5f;
        const float u0 = inv.a * 0.5f + inv.c * cy + inv.tx, v0 = inv.b * 0.5f + inv.d * cy + inv.ty;
        float lo = static_cast<float>(r.x0), hi = static_cast<float>(r.x1);
        alongU.narrow(u0, lo, hi);
        alongV.narrow(v0, lo, hi);
        if (hi <= lo) continue;
        // Rounding both ends up selects the whole x with lo <= x < hi: 3.2 to 7.5 gives pixels 4
        // to 7.
        const int xs = std::max(r.x0, ceilOf(lo)), xe = std::min(r.x1, ceilOf(hi));
        if (xe <= xs) continue;
        const float x = static_cast<float>(xs);
        // The span was found with pixel 0 covering 0 to 1; subtracting half a pixel moves to the
        // fetcher's scale, where centres are whole numbers.
        fetch_.turned(out, img, fixed(u0 + inv.a * x - 0.5f), fixed(v0 + inv.b * x - 0.5f), su, sv, xe - xs);
        kernel_(row(yy) + xs, out, xe - xs, m, additive);
    }
}

}  // namespace engine::detail
