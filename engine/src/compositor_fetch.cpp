// Filtered sampling of premultiplied pictures for stretched and turned
// draws, in plain C++ and in AVX2 (gathers), giving the same bytes. Every mix
// of two pixels goes channel by channel as a + (b - a) * w, rounded, which
// the vector forms take in one rounding multiplication of 16-bit channels.

#include <immintrin.h>

#include <algorithm>

#include "compositor.h"
#include "compositor_simd.h"

namespace engine::detail::fetch {

namespace {

// A weight `w` (of 256) as the rounding multiplication's factor: w / 256 in
// 15 bits. All of b (256) becomes the largest factor there is, which still
// gives b exactly for channel differences up to 255.
inline std::int32_t factor15(std::uint32_t w) { return std::min<std::int32_t>(static_cast<std::int32_t>(w) * 128, 32767); }

// Between two premultiplied pixels, `w` of 256 of the way from a to b.
inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::int32_t f = factor15(w);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::int32_t ca = static_cast<std::int32_t>((a >> shift) & 0xff), cb = static_cast<std::int32_t>((b >> shift) & 0xff);
        out |= static_cast<std::uint32_t>(ca + (((cb - ca) * f + 16384) >> 15)) << shift;
    }
    return out;
}

// Eight lanes, or the first `left` of them when fewer are left: loads give 0
// in the lanes left out, stores leave them alone.
struct Lanes8 {
    bool whole;
    __m256i keep;
    TALVEX_AVX2 explicit Lanes8(int left)
        : whole(left >= 8),
          keep(_mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))) {}
    TALVEX_AVX2 __m256i load(const std::uint32_t* p) const {
        return whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
                     : _mm256_maskload_epi32(reinterpret_cast<const int*>(p), keep);
    }
    TALVEX_AVX2 void store(std::uint32_t* p, __m256i v) const {
        if (whole)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(p), keep, v);
    }
};

// Eight weights (one a pixel, 32-bit lanes) as factors for every 16-bit
// channel of the pixels that unpacking the low and the high bytes spreads out.
struct Factors8 {
    __m256i lo, hi;
    TALVEX_AVX2 explicit Factors8(__m256i w) {
        const __m256i f = _mm256_min_epi32(_mm256_slli_epi32(w, 7), _mm256_set1_epi32(32767));
        const __m256i both = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
        lo = _mm256_unpacklo_epi32(both, both);
        hi = _mm256_unpackhi_epi32(both, both);
    }
};

// Eight pixels with a channel in each 16 bits, in two registers.
struct Wide8 {
    __m256i lo, hi;
    TALVEX_AVX2 explicit Wide8(__m256i px)
        : lo(_mm256_unpacklo_epi8(px, _mm256_setzero_si256())), hi(_mm256_unpackhi_epi8(px, _mm256_setzero_si256())) {}
    TALVEX_AVX2 Wide8(__m256i l, __m256i h) : lo(l), hi(h) {}
    TALVEX_AVX2 __m256i packed() const { return _mm256_packus_epi16(lo, hi); }
};

TALVEX_AVX2 inline __m256i lerp16(__m256i a, __m256i b, __m256i f) {
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), f));
}
TALVEX_AVX2 inline Wide8 lerp8(const Wide8& a, const Wide8& b, const Factors8& f) {
    return {lerp16(a.lo, b.lo, f.lo), lerp16(a.hi, b.hi, f.hi)};
}
TALVEX_AVX2 inline __m256i lerp8(__m256i a, __m256i b, __m256i w) { return lerp8(Wide8(a), Wide8(b), Factors8(w)).packed(); }

// columnTap() for eight positions: first pixels, second pixels, weights.
TALVEX_AVX2 inline void taps8(__m256i p, int n, __m256i& i0, __m256i& i1, __m256i& w) {
    const __m256i i = _mm256_srai_epi32(p, 8);
    const __m256i edge = _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(1), p), _mm256_cmpgt_epi32(i, _mm256_set1_epi32(n - 2)));
    i0 = _mm256_max_epi32(_mm256_min_epi32(i, _mm256_set1_epi32(n - 1)), _mm256_setzero_si256());
    i1 = _mm256_add_epi32(i0, _mm256_andnot_si256(edge, _mm256_set1_epi32(1)));
    w = _mm256_andnot_si256(edge, _mm256_and_si256(p, _mm256_set1_epi32(0xff)));
}

// Pixels at and after eight places of `base` (both inside it), gathered as
// four pairs twice: the firsts in `a`, the seconds in `b`.
TALVEX_AVX2 inline void pairs8(const int* base, __m256i at, __m256i& a, __m256i& b) {
    const auto* pairs = reinterpret_cast<const long long*>(base);
    const __m256 lo = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_castsi256_si128(at), 4));
    const __m256 hi = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_extracti128_si256(at, 1), 4));
    // Within each half: a0 a1 a4 a5 | a2 a3 a6 a7, put back in order a 64-bit pair at a time.
    a = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))), _MM_SHUFFLE(3, 1, 2, 0));
    b = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))), _MM_SHUFFLE(3, 1, 2, 0));
}

// The neighbours table of a small picture, made on first use; null for larger ones.
const std::uint32_t* neighboursOf(const PmImage& img) {
    constexpr int kLargest = 64 * 64;
    if (img.w * img.h > kLargest) return nullptr;
    if (img.neighbours.empty()) {
        img.neighbours.resize(static_cast<std::size_t>(img.w) * static_cast<std::size_t>(img.h) * 4);
        std::uint32_t* q = img.neighbours.data();
        for (int y = 0; y < img.h; ++y) {
            const std::uint32_t* r0 = img.row(y);
            const std::uint32_t* r1 = img.row(std::min(y + 1, img.h - 1));
            for (int x = 0; x < img.w; ++x, q += 4) {
                const int x1 = std::min(x + 1, img.w - 1);
                q[0] = r0[x];
                q[1] = r0[x1];
                q[2] = r1[x];
                q[3] = r1[x1];
            }
        }
    }
    return img.neighbours.data();
}

}  // namespace

void columnsScalar(std::uint32_t* out, const std::uint32_t* line, const std::uint32_t* cols, int n, int) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t c = cols[i], x0 = c >> 16;
        out[i] = lerp(line[x0], line[x0 + ((c >> 8) & 1)], c & 0xff);
    }
}

TALVEX_AVX2 void columnsAvx2(std::uint32_t* out, const std::uint32_t* line, const std::uint32_t* cols, int n,
                             int width) {
    const auto* base = reinterpret_cast<const int*>(line);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int i = 0; i < n; i += 8) {
        // The last few lanes are loaded and stored under a mask; a lane left
        // out reads tap 0, the row's first pixel.
        const Lanes8 keep(n - i);
        const __m256i c = keep.load(cols + i);
        const __m256i x0 = _mm256_srli_epi32(c, 16);
        const __m256i w = _mm256_and_si256(c, _mm256_set1_epi32(0xff));
        const int first = _mm256_cvtsi256_si32(x0), last = _mm256_extract_epi32(x0, 7);
        __m256i a, b;
        if (keep.whole && last - first <= 7) {
            // Drawn wider than it is: eight pixels read nine neighbours, taken
            // in two loads and picked out by lane. Where the second pixel is the
            // first again (the right edge) its weight is 0, so either will do.
            const __m256i pick = _mm256_sub_epi32(x0, _mm256_set1_epi32(first));
            __m256i here, next;
            if (first + 9 <= width) {
                here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + first));
                next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + first + 1));
            } else {
                // Near the row's end only the pixels in it are read.
                here = _mm256_maskload_epi32(base + first, _mm256_cmpgt_epi32(_mm256_set1_epi32(width - first), lanes));
                next = _mm256_maskload_epi32(base + first + 1, _mm256_cmpgt_epi32(_mm256_set1_epi32(width - first - 1), lanes));
            }
            a = _mm256_permutevar8x32_epi32(here, pick);
            b = _mm256_permutevar8x32_epi32(next, pick);
        } else {
            const __m256i x1 = _mm256_add_epi32(x0, _mm256_and_si256(_mm256_srli_epi32(c, 8), _mm256_set1_epi32(1)));
            a = _mm256_i32gather_epi32(base, x0, 4);
            b = _mm256_i32gather_epi32(base, x1, 4);
        }
        keep.store(out + i, lerp8(a, b, w));
    }
}

void turnedScalar(std::uint32_t* out, const PmImage& img, std::int32_t u, std::int32_t v, std::int32_t su, std::int32_t sv,
                  int n) {
    for (int x = 0; x < n; ++x) {
        const std::uint32_t tu = columnTap(u >> 8, img.w), tv = columnTap(v >> 8, img.h);
        const std::uint32_t u0 = tu >> 16, u1 = u0 + ((tu >> 8) & 1), wu = tu & 0xff;
        const std::uint32_t* r0 = img.row(static_cast<int>(tv >> 16));
        const std::uint32_t* r1 = r0 + ((tv >> 8) & 1) * static_cast<std::uint32_t>(img.w);
        out[x] = lerp(lerp(r0[u0], r0[u1], wu), lerp(r1[u0], r1[u1], wu), tv & 0xff);
        // Past the row's last pixel a position may leave 32 bits; it is never read.
        u = static_cast<std::int32_t>(static_cast<std::uint32_t>(u) + static_cast<std::uint32_t>(su));
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(sv));
    }
}

TALVEX_AVX2 void turnedAvx2(std::uint32_t* out, const PmImage& img, std::int32_t u, std::int32_t v, std::int32_t su,
                            std::int32_t sv, int n) {
    if (img.w >= 32768 || img.h >= 32768) return turnedScalar(out, img, u, v, su, sv, n);
    const auto* base = reinterpret_cast<const int*>(img.px.data());
    const std::uint32_t* quads = neighboursOf(img);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), width = _mm256_set1_epi32(img.w);
    const __m256i lastColumn = _mm256_set1_epi32(img.w - 1);
    __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(su)));
    __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(sv)));
    const __m256i stepU = _mm256_slli_epi32(_mm256_set1_epi32(su), 3), stepV = _mm256_slli_epi32(_mm256_set1_epi32(sv), 3);
    for (int x = 0; x < n; x += 8) {
        // Lanes past the end sample positions clamped into the picture and are not stored.
        __m256i u0, u1, wu, v0, v1, wv;
        taps8(_mm256_srai_epi32(uu, 8), img.w, u0, u1, wu);
        taps8(_mm256_srai_epi32(vv, 8), img.h, v0, v1, wv);
        // A row's start is one 16-bit product (sides below 32768 pixels, checked above).
        const __m256i row0 = _mm256_madd_epi16(v0, width);
        const __m256i row1 = _mm256_add_epi32(row0, _mm256_and_si256(_mm256_cmpgt_epi32(v1, v0), width));
        Wide8 top(_mm256_setzero_si256()), bottom(_mm256_setzero_si256());
        if (quads) {
            // Eight places, each read whole: the pixel, its right, lower and lower-right neighbours.
            alignas(32) int at[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_slli_epi32(_mm256_add_epi32(row0, u0), 2));
            auto quad = [quads, &at](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(quads + at[k])); };
            const __m256i r0 = _mm256_inserti128_si256(_mm256_castsi128_si256(quad(0)), quad(4), 1);
            const __m256i r1 = _mm256_inserti128_si256(_mm256_castsi128_si256(quad(1)), quad(5), 1);
            const __m256i r2 = _mm256_inserti128_si256(_mm256_castsi128_si256(quad(2)), quad(6), 1);
            const __m256i r3 = _mm256_inserti128_si256(_mm256_castsi128_si256(quad(3)), quad(7), 1);
            // Turned about, four places a half: the pixels, the right ones, the lower ones, the lower-right ones.
            const __m256i t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpacklo_epi32(r2, r3);
            const __m256i t2 = _mm256_unpackhi_epi32(r0, r1), t3 = _mm256_unpackhi_epi32(r2, r3);
            const Factors8 across(wu);
            top = lerp8(Wide8(_mm256_unpacklo_epi64(t0, t1)), Wide8(_mm256_unpackhi_epi64(t0, t1)), across);
            bottom = lerp8(Wide8(_mm256_unpacklo_epi64(t2, t3)), Wide8(_mm256_unpackhi_epi64(t2, t3)), across);
        } else if (img.w >= 2) {
            // Each sample's two neighbours in a row are read as one pair. A
            // sample on the last column reads the pair before it, all of its second.
            const __m256i onLast = _mm256_cmpeq_epi32(u0, lastColumn);
            const __m256i left = _mm256_add_epi32(u0, onLast);
            const Factors8 across(_mm256_blendv_epi8(wu, _mm256_set1_epi32(256), onLast));
            __m256i a, b;
            pairs8(base, _mm256_add_epi32(row0, left), a, b);
            top = lerp8(Wide8(a), Wide8(b), across);
            pairs8(base, _mm256_add_epi32(row1, left), a, b);
            bottom = lerp8(Wide8(a), Wide8(b), across);
        } else {
            const Factors8 across(wu);
            top = lerp8(Wide8(_mm256_i32gather_epi32(base, _mm256_add_epi32(row0, u0), 4)),
                        Wide8(_mm256_i32gather_epi32(base, _mm256_add_epi32(row0, u1), 4)), across);
            bottom = lerp8(Wide8(_mm256_i32gather_epi32(base, _mm256_add_epi32(row1, u0), 4)),
                           Wide8(_mm256_i32gather_epi32(base, _mm256_add_epi32(row1, u1), 4)), across);
        }
        Lanes8(n - x).store(out + x, lerp8(top, bottom, Factors8(wv)).packed());
        uu = _mm256_add_epi32(uu, stepU);
        vv = _mm256_add_epi32(vv, stepV);
    }
}

void mixScalar(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, int n, std::uint32_t w) {
    for (int i = 0; i < n; ++i) out[i] = lerp(a[i], b[i], w);
}

TALVEX_AVX2 void mixAvx2(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, int n, std::uint32_t w) {
    const __m256i ww = _mm256_set1_epi32(static_cast<int>(w));
    for (int i = 0; i < n; i += 8) {
        const Lanes8 keep(n - i);
        keep.store(out + i, lerp8(keep.load(a + i), keep.load(b + i), ww));
    }
}

Fetchers plain() { return {columnsScalar, turnedScalar, mixScalar}; }

Fetchers best() {
    return kernels::haveAvx2() ? Fetchers{columnsAvx2, turnedAvx2, mixAvx2} : plain();
}

}  // namespace engine::detail::fetch
