#pragma once
// The engine's own software drawing: pictures held as premultiplied 32-bit
// pixels (B, G, R, A bytes in memory, as ARGB8888 lies on this machine),
// composed into a canvas with one span kernel for blended and additive draws,
// chosen at start for the best vector unit the processor has.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::detail {

struct Affine;

// A picture ready to draw: premultiplied, converted once when it is loaded.
struct PmImage {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;  // w * h, row after row
    const std::uint32_t* row(int y) const { return px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w); }
};

// Any surface SDL can convert, premultiplied; null when SDL cannot convert it.
std::shared_ptr<const PmImage> premultiply(SDL_Surface* s);

// Per-channel factors applied to a source pixel before it is composed:
// 256 leaves a channel as it is, 0 takes it away.
struct Modulate {
    std::uint16_t b = 256, g = 256, r = 256, a = 256;
    bool identity() const { return b == 256 && g == 256 && r == 256 && a == 256; }
    // Opacity `alpha` and tint `r g b` (each 0 to 1).
    static Modulate of(float alpha, float r, float g, float b);
};

// The span kernel: composes `n` premultiplied source pixels over `dst`.
// Blended: dst = src + dst * (255 - src alpha) / 255. Additive: the colour
// channels add up to white and the canvas's alpha stays.
using SpanKernel = void (*)(std::uint32_t* dst, const std::uint32_t* src, int n, Modulate m, bool additive);

namespace kernels {
void composeScalar(std::uint32_t* dst, const std::uint32_t* src, int n, Modulate m, bool additive);
void composeSse2(std::uint32_t* dst, const std::uint32_t* src, int n, Modulate m, bool additive);
void composeAvx2(std::uint32_t* dst, const std::uint32_t* src, int n, Modulate m, bool additive);
bool haveAvx2();
// The one this processor runs best.
SpanKernel best();
}  // namespace kernels

// Integer pixel rectangle, x0 <= x < x1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect intersect(const PixelRect& o) const;
};

// Premultiplied pixels to draw into, owned by whoever made it (a window's
// surface, a screenshot's surface).
class Canvas {
public:
    Canvas(std::uint32_t* pixels, int w, int h, int stridePixels) : px_(pixels), w_(w), h_(h), stride_(stridePixels) {}
    // Draws into an ARGB8888 or XRGB8888 surface (locked by the caller when it must be).
    static Canvas of(SDL_Surface* s);

    int width() const { return w_; }
    int height() const { return h_; }
    std::uint32_t* row(int y) const { return px_ + static_cast<std::ptrdiff_t>(y) * stride_; }

    void fill(std::uint32_t argb);
    void setClip(const PixelRect& r);
    void clearClip() { clip_ = {0, 0, w_, h_}; }
    const PixelRect& clip() const { return clip_; }

    // `img` drawn over the canvas rectangle (x, y, w, h) as SDL's software
    // renderer places a straight copy (its corners cut to whole pixels),
    // filtered when it is scaled.
    void drawStraight(const PmImage& img, float x, float y, float w, float h, Modulate m, bool additive);
    // `img` drawn through `toCanvas` (image pixel space to canvas pixels),
    // turned or mirrored, filtered.
    void drawTransformed(const PmImage& img, const Affine& toCanvas, Modulate m, bool additive);

    // The kernel every draw goes through; tests set the scalar one.
    void setKernel(SpanKernel k) { kernel_ = k; }

private:
    void stretchRows(const PmImage& img, const PixelRect& dst, float sx0, float sy0, float du, float dv, Modulate m,
                     bool additive);
    std::uint32_t* px_;
    int w_, h_, stride_;
    PixelRect clip_{0, 0, w_, h_};
    SpanKernel kernel_ = kernels::best();
    // Row buffers reused from draw to draw, so drawing allocates only while they grow.
    std::vector<std::uint32_t> fetched_;
    std::vector<std::uint32_t> columns_;
};

}  // namespace engine::detail
