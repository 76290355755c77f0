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
    std::uint64_t serial = 0;       // new for every picture made, so a frame can tell pictures apart
    // Pictures of at most 64 x 64 pixels drawn turned (particles, mostly)
    // also keep each pixel with its right, lower and lower-right neighbours
    // (the edge repeated past the edge), four in a row, so a filtered sample
    // reads one place: made at the first turned draw, at most 64 KiB, gone
    // with the picture.
    mutable std::vector<std::uint32_t> neighbours{};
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

// Filtered sampling of a picture's pixels, in a plain form and an AVX2 form
// that give the same bytes. Positions are fixed point with centres on whole
// numbers; a sample between pixels mixes its two (or four) neighbours, and
// one past the edge takes the edge pixel.
namespace fetch {
// One tap of a stretched row or column at `p` (1/256 pixel,
// centres on whole numbers): first pixel << 16 | (0 or 1 to the second) << 8
// | the second's weight of 256. Before the first centre or past the last it
// takes the edge pixel.
inline std::uint32_t columnTap(int p, int width) {
    if (p <= 0) return 0;
    const int i = p >> 8;
    if (i >= width - 1) return static_cast<std::uint32_t>(width - 1) << 16;
    return static_cast<std::uint32_t>(i) << 16 | 1u << 8 | static_cast<std::uint32_t>(p & 0xff);
}
// floor(f * 256) for the positions of a draw (far inside an int).
inline int position256(float f) {
    const float scaled = f * 256.0f;
    const int i = static_cast<int>(scaled);
    return i - (static_cast<float>(i) > scaled ? 1 : 0);
}
// `n` pixels of `line` (`width` pixels long) sampled at the taps `cols`.
void columnsScalar(std::uint32_t* out, const std::uint32_t* line, const std::uint32_t* cols, int n, int width);
void columnsAvx2(std::uint32_t* out, const std::uint32_t* line, const std::uint32_t* cols, int n, int width);
// `n` pixels along a line through `img`, starting at (u, v) and stepping
// (su, sv), all in 1/65536 pixel.
void turnedScalar(std::uint32_t* out, const PmImage& img, std::int32_t u, std::int32_t v, std::int32_t su, std::int32_t sv, int n);
void turnedAvx2(std::uint32_t* out, const PmImage& img, std::int32_t u, std::int32_t v, std::int32_t su, std::int32_t sv, int n);
// Row a mixed with row b, `w` of 256 of the way to b.
void mixScalar(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, int n, std::uint32_t w);
void mixAvx2(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, int n, std::uint32_t w);

// The forms this processor runs best.
struct Fetchers {
    void (*columns)(std::uint32_t*, const std::uint32_t*, const std::uint32_t*, int, int);
    void (*turned)(std::uint32_t*, const PmImage&, std::int32_t, std::int32_t, std::int32_t, std::int32_t, int);
    void (*mix)(std::uint32_t*, const std::uint32_t*, const std::uint32_t*, int, std::uint32_t);
};
Fetchers best();
Fetchers plain();
}  // namespace fetch

// Integer pixel rectangle, x0 <= x < x1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect intersect(const PixelRect& o) const;
};

// What one draw would touch, told apart from other draws by its hash.
struct DrawRecord {
    std::uint64_t hash = 0;
    PixelRect box;
    bool operator==(const DrawRecord& o) const {
        return hash == o.hash && box.x0 == o.box.x0 && box.y0 == o.box.y0 && box.x1 == o.box.x1 && box.y1 == o.box.y1;
    }
};

// The smallest rectangle holding every pixel where two frames' draw lists
// differ, draw by draw in order.
PixelRect changedArea(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after);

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

    // Fills the clip rectangle.
    void fill(std::uint32_t argb);
    // Draws stay inside the clip, and the clip inside the limit.
    void setClip(const PixelRect& r);
    void clearClip() { clip_ = limit_; }
    void setLimit(const PixelRect& r);
    const PixelRect& clip() const { return clip_; }

    // `img` drawn over the canvas rectangle (x, y, w, h) as SDL's software
    // renderer places a straight copy (its corners cut to whole pixels),
    // filtered when it is scaled.
    void drawStraight(const PmImage& img, float x, float y, float w, float h, Modulate m, bool additive);
    // `img` drawn through `toCanvas` (image pixel space to canvas pixels),
    // turned or mirrored, filtered.
    void drawTransformed(const PmImage& img, const Affine& toCanvas, Modulate m, bool additive);

    // The kernel and fetchers every draw goes through; tests set the plain ones.
    void setKernel(SpanKernel k) { kernel_ = k; }
    void setFetchers(fetch::Fetchers f) { fetch_ = f; }

    // Between these two, draws change no pixel: they only note what they
    // would draw, so that only what changed since the last frame is drawn.
    void beginRecording(std::vector<DrawRecord>* out) { recording_ = out; }
    void endRecording() { recording_ = nullptr; }

private:
    void stretchRows(const PmImage& img, const PixelRect& dst, float sx0, float sy0, float du, float dv, Modulate m,
                     bool additive);
    template <class... T>
    void record(const PixelRect& box, const T&... what);
    std::uint32_t* px_;
    int w_, h_, stride_;
    std::vector<DrawRecord>* recording_ = nullptr;
    PixelRect limit_{0, 0, w_, h_};
    PixelRect clip_{0, 0, w_, h_};
    SpanKernel kernel_ = kernels::best();
    fetch::Fetchers fetch_ = fetch::best();
    // Row buffers reused from draw to draw, so drawing allocates only while they grow.
    std::vector<std::uint32_t> fetched_;
    std::vector<std::uint32_t> columns_;
    std::vector<std::uint32_t> sampledRows_;  // two source rows sampled across, for stretched draws
};

}  // namespace engine::detail
