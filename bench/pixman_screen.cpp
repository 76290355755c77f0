// pixman told to do what the compositor does: premultiplied a8r8g8b8 pictures
// over the compositor's own pixels, OVER and ADD, opacity and tint as solid
// masks, stretched and turned draws through a bilinear-filtered transform,
// each draw cut to its clip by the rectangle it composes.

#include "pixman_screen.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "compositor.h"
#include "workloads.h"

namespace bench {

namespace detail = engine::detail;
using detail::CanvasOp;
using detail::Modulate;
using detail::PixelRect;
using detail::PmImage;

namespace {

struct Unref {
    void operator()(pixman_image_t* i) const { pixman_image_unref(i); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, Unref>;

// A compositor factor (256 is 1) as one of pixman's 16-bit channels.
std::uint16_t channel(std::uint16_t f) { return static_cast<std::uint16_t>(std::min(65535, f * 256)); }

pixman_transform_t transformOf(double a, double b, double c, double d, double tx, double ty) {
    // Rows of canvas-to-image: u = a x + c y + tx, v = b x + d y + ty.
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(a);
    t.matrix[0][1] = pixman_double_to_fixed(c);
    t.matrix[0][2] = pixman_double_to_fixed(tx);
    t.matrix[1][0] = pixman_double_to_fixed(b);
    t.matrix[1][1] = pixman_double_to_fixed(d);
    t.matrix[1][2] = pixman_double_to_fixed(ty);
    return t;
}

}  // namespace

struct PixmanScreen::Impl {
    SurfacePtr surface;
    PixmanImage canvas;
    std::vector<CanvasOp> log;

    // Each picture wrapped once, over its own pixels; a picture freed and
    // another made at its address is told apart by its serial and pixels.
    struct Wrapped {
        std::uint64_t serial;
        const std::uint32_t* pixels;
        PixmanImage image;
    };
    std::unordered_map<const PmImage*, Wrapped> pictures;
    // Solid masks and one-pixel pictures as solid sources, made once each.
    std::unordered_map<std::uint64_t, PixmanImage> solids;

    pixman_image_t* picture(const PmImage& img) {
        auto it = pictures.find(&img);
        if (it != pictures.end() && it->second.serial == img.serial && it->second.pixels == img.px.data())
            return it->second.image.get();
        PixmanImage wrapped{pixman_image_create_bits(PIXMAN_a8r8g8b8, img.w, img.h, const_cast<std::uint32_t*>(img.px.data()),
                                                     img.w * 4)};
        pixman_image_t* raw = wrapped.get();
        pictures.insert_or_assign(&img, Wrapped{img.serial, img.px.data(), std::move(wrapped)});
        return raw;
    }

    pixman_image_t* solid(std::uint64_t key, pixman_color_t colour, bool componentAlpha) {
        auto it = solids.find(key);
        if (it != solids.end()) return it->second.get();
        // Fading particles pass through every opacity; the set stays small but is bounded anyway.
        if (solids.size() > 8192) solids.clear();
        PixmanImage s{pixman_image_create_solid_fill(&colour)};
        if (componentAlpha) pixman_image_set_component_alpha(s.get(), 1);
        return solids.emplace(key, std::move(s)).first->second.get();
    }
    pixman_image_t* opacityMask(std::uint16_t a) {
        return solid(std::uint64_t{1} << 40 | a, pixman_color_t{0, 0, 0, channel(a)}, false);
    }
    pixman_image_t* tintMask(const Modulate& m) {
        const std::uint64_t key = std::uint64_t{2} << 40 | std::uint64_t{m.r} << 27 | std::uint64_t{m.g} << 18 |
                                  std::uint64_t{m.b} << 9 | m.a;
        return solid(key, pixman_color_t{channel(m.r), channel(m.g), channel(m.b), channel(m.a)}, true);
    }
    pixman_image_t* pixelSource(std::uint32_t p) {
        auto c = [p](int shift) { return static_cast<std::uint16_t>(((p >> shift) & 0xffu) * 257u); };
        return solid(std::uint64_t{3} << 40 | p, pixman_color_t{c(16), c(8), c(0), c(24)}, false);
    }

    // `src` composed into `box` of the canvas, sampled at source position
    // (sx, sy) for the box's top-left pixel.
    void compose(pixman_image_t* src, const Modulate& m, bool additive, const PixelRect& box, int sx, int sy) {
        const int w = box.x1 - box.x0, h = box.y1 - box.y0;
        const pixman_op_t op = additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
        auto run = [&](pixman_op_t o, pixman_image_t* mask) {
            pixman_image_composite32(o, src, mask, canvas.get(), sx, sy, 0, 0, box.x0, box.y0, w, h);
        };
        if (m.identity()) return run(op, nullptr);
        if (m.r == m.a && m.g == m.a && m.b == m.a) return run(op, opacityMask(m.a));
        if (additive) return run(PIXMAN_OP_ADD, tintMask(m));
        // Tinted and blended: the canvas is covered by the picture's opacity,
        // not by its tinted colours, so OVER with a tint mask would let the
        // canvas through where the tint is dark. Cover first, then add the tinted colours.
        run(PIXMAN_OP_OUT_REVERSE, opacityMask(m.a));
        run(PIXMAN_OP_ADD, tintMask(m));
    }

    void fill(const CanvasOp& op) {
        const PixelRect& c = op.box;
        if (c.empty()) return;
        auto* bits = static_cast<std::uint32_t*>(surface->pixels);
        pixman_fill(bits, surface->pitch / 4, 32, c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0, op.argb);
    }

    void straight(const CanvasOp& op) {
        const PmImage& img = *op.img;
        // The compositor's placement: corners cut toward zero.
        const int dx = static_cast<int>(op.rect[0]), dy = static_cast<int>(op.rect[1]), dw = static_cast<int>(op.rect[2]),
                  dh = static_cast<int>(op.rect[3]);
        if (dw <= 0 || dh <= 0) return;
        const PixelRect& box = op.box;
        if (img.w == 1 && img.h == 1) return compose(pixelSource(img.px[0]), op.m, op.additive, box, 0, 0);
        pixman_image_t* src = picture(img);
        if (dw == img.w && dh == img.h) {
            pixman_image_set_transform(src, nullptr);
            pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
            pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
            return compose(src, op.m, op.additive, box, box.x0 - dx, box.y0 - dy);
        }
        // Canvas to image, sampled at pixel centres as the compositor samples;
        // its edge pixels repeat outwards, as its filter clamps at the edge.
        const double du = static_cast<double>(static_cast<float>(img.w) / static_cast<float>(dw)),
                     dv = static_cast<double>(static_cast<float>(img.h) / static_cast<float>(dh));
        const pixman_transform_t t = transformOf(du, 0, 0, dv, -dx * du, -dy * dv);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
        compose(src, op.m, op.additive, box, box.x0, box.y0);
    }

    void transformed(const CanvasOp& op) {
        const PmImage& img = *op.img;
        const float* f = op.affine;
        const double a = f[0], b = f[1], c = f[2], d = f[3], tx = f[4], ty = f[5];
        const double det = a * d - b * c;
        if (std::fabs(det) < 1e-12) return;
        const PixelRect& box = op.box;
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        const pixman_transform_t t = transformOf(ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty));
        pixman_image_t* src = picture(img);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
        compose(src, op.m, op.additive, box, box.x0, box.y0);
    }
};

PixmanScreen::PixmanScreen(int w, int h) : impl_(std::make_unique<Impl>()) {
    impl_->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!impl_->surface) {
        std::fprintf(stderr, "cannot make a surface: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_Surface* s = impl_->surface.get();
    impl_->canvas.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, static_cast<std::uint32_t*>(s->pixels), s->pitch));
    impl_->log.reserve(8192);
}

PixmanScreen::~PixmanScreen() {
    // pixman's wrappers go before the pictures they point into.
    impl_->pictures.clear();
    detail::dropRendererCache(this);
}

SDL_Surface* PixmanScreen::surface() const { return impl_->surface.get(); }

void PixmanScreen::record(detail::Runtime& rt) {
    SDL_Surface* s = impl_->surface.get();
    impl_->log.clear();
    detail::Canvas canvas = detail::Canvas::of(s);
    canvas.setDrawLog(&impl_->log, false);
    detail::composeFrame(canvas, this, rt, detail::Viewport::fit(s->w, s->h), true);
}

void PixmanScreen::replay() {
    for (const CanvasOp& op : impl_->log) {
        switch (op.kind) {
        case CanvasOp::Kind::Fill: impl_->fill(op); break;
        case CanvasOp::Kind::Straight: impl_->straight(op); break;
        case CanvasOp::Kind::Transformed: impl_->transformed(op); break;
        }
    }
}

}  // namespace bench
