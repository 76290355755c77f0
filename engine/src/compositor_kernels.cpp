// The span kernel in three forms that give the same bytes: plain C++, SSE2
// (every x86-64 processor) and AVX2 (chosen at run time where it exists).

#include <immintrin.h>

#include <algorithm>

#include "compositor.h"
#include "compositor_simd.h"

namespace engine::detail::kernels {

namespace {

// x / 255 rounded, for x up to 255 * 255.
inline std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline std::uint32_t channel(std::uint32_t p, int shift) { return (p >> shift) & 0xffu; }

inline std::uint32_t modulated(std::uint32_t c, std::uint32_t m) { return (c * m + 128) >> 8; }

inline std::uint32_t composeOne(std::uint32_t d, std::uint32_t s, Modulate m, bool additive) {
    const std::uint32_t sb = modulated(channel(s, 0), m.b), sg = modulated(channel(s, 8), m.g),
                        sr = modulated(channel(s, 16), m.r), sa = modulated(channel(s, 24), m.a);
    if (additive) {
        const std::uint32_t b = std::min<std::uint32_t>(255, channel(d, 0) + sb),
                            g = std::min<std::uint32_t>(255, channel(d, 8) + sg),
                            r = std::min<std::uint32_t>(255, channel(d, 16) + sr);
        return (d & 0xff000000u) | (r << 16) | (g << 8) | b;
    }
    const std::uint32_t ia = 255 - sa;
    const std::uint32_t b = std::min<std::uint32_t>(255, sb + div255(channel(d, 0) * ia)),
                        g = std::min<std::uint32_t>(255, sg + div255(channel(d, 8) * ia)),
                        r = std::min<std::uint32_t>(255, sr + div255(channel(d, 16) * ia)),
                        a = std::min<std::uint32_t>(255, sa + div255(channel(d, 24) * ia));
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

void composeScalar(std::uint32_t* dst, const std::uint32_t* src, int n, Modulate m, bool additive) {
    for (int i = 0; i < n; ++i) dst[i] = composeOne(dst[i], src[i], m, additive);
}

// Both vector forms work on pixels widened to 16 bits a channel; `mod` holds
// the four factors once per pixel.
void composeSse2(std::uint32_t* dst, const std::uint32_t* src, int n, Modulate m, bool additive) {
    const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128), c255 = _mm_set1_epi16(255);
    const __m128i mod = _mm_setr_epi16(static_cast<short>(m.b), static_cast<short>(m.g), static_cast<short>(m.r),
                                       static_cast<short>(m.a), static_cast<short>(m.b), static_cast<short>(m.g),
                                       static_cast<short>(m.r), static_cast<short>(m.a));
    const __m128i colourOnly = _mm_set1_epi32(0x00ffffff);
    const bool plain = m.identity();
    auto scale = [&](__m128i v) { return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(v, mod), c128), 8); };
    auto div = [&](__m128i v) {
        v = _mm_add_epi16(v, c128);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    auto alphas = [](__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xff), 0xff); };
    // Four pixels at `sp` composed over four at `dp`.
    auto step = [&](const std::uint32_t* sp, std::uint32_t* dp) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp));
        // Clear pixels change nothing however they are composed.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) return;
        if (!additive && plain) {
            // Solid runs cover, as most of a cut-out picture does.
            const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(s, colourOnly), _mm_set1_epi32(-1)));
            if (opaque == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), s);
                return;
            }
        }
        __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        if (!plain) {
            slo = scale(slo);
            shi = scale(shi);
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
        __m128i out;
        if (additive) {
            out = _mm_adds_epu8(d, _mm_and_si128(_mm_packus_epi16(slo, shi), colourOnly));
        } else {
            __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
            dlo = _mm_add_epi16(slo, div(_mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alphas(slo)))));
            dhi = _mm_add_epi16(shi, div(_mm_mullo_epi16(dhi, _mm_sub_epi16(c255, alphas(shi)))));
            out = _mm_packus_epi16(dlo, dhi);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), out);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) step(src + i, dst + i);
    if (i < n) {
        // The last few through the same step, from and back into a padded copy.
        std::uint32_t sp[4] = {}, dp[4] = {};
        std::copy(src + i, src + n, sp);
        std::copy(dst + i, dst + n, dp);
        step(sp, dp);
        std::copy(dp, dp + (n - i), dst + i);
    }
}

namespace {
TALVEX_AVX2 inline __m256i scale256(__m256i v, __m256i mod) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(v, mod), _mm256_set1_epi16(128)), 8);
}
TALVEX_AVX2 inline __m256i div256(__m256i v) {
    v = _mm256_add_epi16(v, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
}
TALVEX_AVX2 inline __m256i alphas256(__m256i v) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xff), 0xff); }

// One form for each way of composing, so the loop tests nothing but its pixels.
template <bool Additive, bool Plain>
TALVEX_AVX2 void composeAvx2As(std::uint32_t* dst, const std::uint32_t* src, int n, __m256i mod) {
    const __m256i zero = _mm256_setzero_si256(), c255 = _mm256_set1_epi16(255);
    const __m256i colourOnly = _mm256_set1_epi32(0x00ffffff);
    // The last few pixels go through the same steps, loaded and stored under a mask.
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int i = 0; i < n; i += 8) {
        const bool whole = i + 8 <= n;
        const __m256i keep = whole ? _mm256_set1_epi32(-1) : _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lanes);
        auto* sp = reinterpret_cast<const int*>(src + i);
        const __m256i s = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp)) : _mm256_maskload_epi32(sp, keep);
        // Clear pixels change nothing however they are composed, and most of a
        // cut-out picture or a particle's corners are clear.
        if (_mm256_testz_si256(s, s)) continue;
        auto store = [whole, keep](std::uint32_t* at, __m256i v) TALVEX_AVX2 {
            if (whole)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
            else
                _mm256_maskstore_epi32(reinterpret_cast<int*>(at), keep, v);
        };
        if constexpr (!Additive && Plain) {
            // Solid runs cover.
            if (static_cast<unsigned>(_mm256_movemask_epi8(
                    _mm256_cmpeq_epi32(_mm256_or_si256(s, colourOnly), _mm256_set1_epi32(-1)))) == 0xffffffffu) {
                store(dst + i, s);
                continue;
            }
        }
        // Unpacking and packing both work within 128-bit halves, so the pixel order survives.
        __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
        if constexpr (!Plain) {
            slo = scale256(slo, mod);
            shi = scale256(shi, mod);
        }
        const __m256i d = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i))
                                : _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), keep);
        __m256i out;
        if constexpr (Additive) {
            out = _mm256_adds_epu8(d, _mm256_and_si256(_mm256_packus_epi16(slo, shi), colourOnly));
        } else {
            __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
            dlo = _mm256_add_epi16(slo, div256(_mm256_mullo_epi16(dlo, _mm256_sub_epi16(c255, alphas256(slo)))));
            dhi = _mm256_add_epi16(shi, div256(_mm256_mullo_epi16(dhi, _mm256_sub_epi16(c255, alphas256(shi)))));
            out = _mm256_packus_epi16(dlo, dhi);
        }
        store(dst + i, out);
    }
}

}  // namespace

TALVEX_AVX2 void composeAvx2(std::uint32_t* dst, const std::uint32_t* src, int n, Modulate m, bool additive) {
    const short mb = static_cast<short>(m.b), mg = static_cast<short>(m.g), mr = static_cast<short>(m.r),
                ma = static_cast<short>(m.a);
    const __m256i mod = _mm256_setr_epi16(mb, mg, mr, ma, mb, mg, mr, ma, mb, mg, mr, ma, mb, mg, mr, ma);
    const bool plain = m.identity();
    if (additive)
        plain ? composeAvx2As<true, true>(dst, src, n, mod) : composeAvx2As<true, false>(dst, src, n, mod);
    else
        plain ? composeAvx2As<false, true>(dst, src, n, mod) : composeAvx2As<false, false>(dst, src, n, mod);
}

bool haveAvx2() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return have;
}

SpanKernel best() { return haveAvx2() ? composeAvx2 : composeSse2; }

}  // namespace engine::detail::kernels
