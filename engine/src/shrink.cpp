// Area-averaged shrinking, a source row at a time.

#include "shrink.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::detail {

std::vector<Shrinker::Tap> Shrinker::taps(int from, int to) {
    // Source pixel i spans [i * to, (i + 1) * to) and result pixel d spans
    // [d * from, (d + 1) * from), in whole numbers; as to <= from, a source
    // pixel falls in one result pixel or across the border of two.
    std::vector<Tap> t(static_cast<std::size_t>(from));
    for (int i = 0; i < from; ++i) {
        const long long start = static_cast<long long>(i) * to, end = start + to;
        const int d = static_cast<int>(start / from);
        const long long border = static_cast<long long>(d + 1) * from;
        t[static_cast<std::size_t>(i)] = {d, end <= border ? 1.0f : static_cast<float>(border - start) / static_cast<float>(to)};
    }
    return t;
}

Shrinker::Shrinker(int sw, int sh, int dw, int dh, bool alpha)
    : sw_(sw), sh_(sh), dw_(std::clamp(dw, 1, sw)), dh_(std::clamp(dh, 1, sh)), alpha_(alpha) {
    out_ = SDL_CreateRGBSurfaceWithFormat(0, dw_, dh_, 32, alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    columns_ = taps(sw_, dw_);
    rows_ = taps(sh_, dh_);
    // One result pixel more: a source pixel's share beyond the last falls there, unused.
    across_.assign(static_cast<std::size_t>(dw_ + 1) * 4, 0.0f);
    for (auto& s : sums_) s.assign(static_cast<std::size_t>(dw_) * 4, 0.0);
}

Shrinker::~Shrinker() {
    if (out_) SDL_FreeSurface(out_);
}

void Shrinker::setPalette(const SDL_Color* colours, int count, int clearIndex) {
    for (int i = 0; i < std::min(count, 256); ++i) {
        const bool clear = i == clearIndex;
        palette_[i] = clear ? Pixel{} : Pixel{static_cast<float>(colours[i].r), static_cast<float>(colours[i].g),
                                              static_cast<float>(colours[i].b), 255};
    }
}

namespace {

// Sums `pixel(x)` (premultiplied R, G, B, A) of a source row into the result
// pixels each falls in.
template <class PixelAt>
void sumAcross(int sw, const Shrinker::Tap* taps, float* across, PixelAt&& pixel) {
    for (int x = 0; x < sw; ++x) {
        const auto [r, g, b, a] = pixel(x);
        const Shrinker::Tap& t = taps[x];
        float* p = across + static_cast<std::size_t>(t.to) * 4;
        if (t.share == 1) {
            p[0] += r, p[1] += g, p[2] += b, p[3] += a;
            continue;
        }
        const float rest = 1 - t.share;
        p[0] += r * t.share, p[1] += g * t.share, p[2] += b * t.share, p[3] += a * t.share;
        p[4] += r * rest, p[5] += g * rest, p[6] += b * rest, p[7] += a * rest;
    }
}

}  // namespace

void Shrinker::addRow(const std::uint8_t* row, Layout layout) {
    if (!out_ || next_ >= sh_) return;
    std::fill(across_.begin(), across_.end(), 0.0f);
    switch (layout) {
        case Layout::Rgb:
            sumAcross(sw_, columns_.data(), across_.data(), [row](int x) {
                const std::uint8_t* p = row + 3 * x;
                return Pixel{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), 255};
            });
            break;
        case Layout::Rgba:
            sumAcross(sw_, columns_.data(), across_.data(), [row](int x) {
                const std::uint8_t* p = row + 4 * x;
                const float a = p[3], f = a / 255;
                return Pixel{p[0] * f, p[1] * f, p[2] * f, a};
            });
            break;
        case Layout::Indexed:
            sumAcross(sw_, columns_.data(), across_.data(), [row, this](int x) { return palette_[row[x]]; });
            break;
    }
    const Tap& t = rows_[static_cast<std::size_t>(next_++)];
    while (current_ < t.to) {
        emit(current_++);
        std::swap(sums_[0], sums_[1]);
        std::fill(sums_[1].begin(), sums_[1].end(), 0.0);
    }
    const double share = t.share, rest = t.to + 1 < dh_ ? 1 - share : 0;
    const std::size_t n = static_cast<std::size_t>(dw_) * 4;
    for (std::size_t i = 0; i < n; ++i) {
        sums_[0][i] += across_[i] * share;
        sums_[1][i] += across_[i] * rest;
    }
}

void Shrinker::emit(int row) {
    // Each result pixel covers this many source pixels.
    const double area = (static_cast<double>(sw_) / dw_) * (static_cast<double>(sh_) / dh_);
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out_->pixels) + row * out_->pitch);
    const double* s = sums_[0].data();
    for (int x = 0; x < dw_; ++x, s += 4) {
        const double a = s[3] / area;
        if (a < 0.5) {
            out[x] = alpha_ ? 0 : 0xff000000u;
            continue;
        }
        // Back to straight colour, as the renderers take it.
        auto channel = [&](double premultiplied) {
            return static_cast<std::uint32_t>(std::clamp(std::lround(premultiplied * 255 / s[3]), 0L, 255L));
        };
        const std::uint32_t alpha = alpha_ ? static_cast<std::uint32_t>(std::min(255L, std::lround(a))) : 255u;
        out[x] = alpha << 24 | channel(s[0]) << 16 | channel(s[1]) << 8 | channel(s[2]);
    }
}

SDL_Surface* Shrinker::finish() {
    if (!out_) return nullptr;
    // Rows the source lacked (a picture cut short) stay clear.
    while (current_ < dh_) {
        emit(current_++);
        std::swap(sums_[0], sums_[1]);
        std::fill(sums_[1].begin(), sums_[1].end(), 0.0);
    }
    return std::exchange(out_, nullptr);
}

}  // namespace engine::detail
