// The vector kernels the filters share: sums of two weighted 16-bit inputs
// into 32-bit accumulators, SSE2's pmaddwd doing two products per lane.
// Plain loops where SSE2 is missing, with the same results to the bit.
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace imagelib::ops {

// sum[i] (+)= wa * a[i] + wb * b[i] for i < n; `fresh` overwrites sum.
inline void multiplyAddPairsInto(int32_t* sum, const int16_t* a, const int16_t* b, int16_t wa, int16_t wb, size_t n,
                                 bool fresh) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i weights = _mm_set1_epi32(int32_t(uint16_t(wa)) | (int32_t(uint16_t(wb)) << 16));
  for (; i + 8 <= n; i += 8) {
    __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(va, vb), weights);
    __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(va, vb), weights);
    auto* s = reinterpret_cast<__m128i*>(sum + i);
    if (!fresh) {
      lo = _mm_add_epi32(_mm_loadu_si128(s), lo);
      hi = _mm_add_epi32(_mm_loadu_si128(s + 1), hi);
    }
    _mm_storeu_si128(s, lo);
    _mm_storeu_si128(s + 1, hi);
  }
#endif
  for (; i < n; ++i) sum[i] = (fresh ? 0 : sum[i]) + int32_t(wa) * a[i] + int32_t(wb) * b[i];
}

// sum[i] += wa * a[i] + wb * b[i] for i < n.
inline void multiplyAddPairs(int32_t* sum, const int16_t* a, const int16_t* b, int16_t wa, int16_t wb, size_t n) {
  multiplyAddPairsInto(sum, a, b, wa, wb, n, false);
}

// sum[i] += wa * (a1[i] + a2[i]) + wb * (b1[i] + b2[i]): two tap pairs of a
// symmetric kernel.  The pair sums must fit 16 bits.
inline void multiplyAddMirroredInto(int32_t* sum, const int16_t* a1, const int16_t* a2, const int16_t* b1,
                                    const int16_t* b2, int16_t wa, int16_t wb, size_t n) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i weights = _mm_set1_epi32(int32_t(uint16_t(wa)) | (int32_t(uint16_t(wb)) << 16));
  auto load = [](const int16_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  for (; i + 8 <= n; i += 8) {
    __m128i va = _mm_add_epi16(load(a1 + i), load(a2 + i));
    __m128i vb = _mm_add_epi16(load(b1 + i), load(b2 + i));
    auto* s = reinterpret_cast<__m128i*>(sum + i);
    _mm_storeu_si128(s, _mm_add_epi32(_mm_loadu_si128(s), _mm_madd_epi16(_mm_unpacklo_epi16(va, vb), weights)));
    _mm_storeu_si128(s + 1, _mm_add_epi32(_mm_loadu_si128(s + 1), _mm_madd_epi16(_mm_unpackhi_epi16(va, vb), weights)));
  }
#endif
  for (; i < n; ++i) sum[i] += int32_t(wa) * int16_t(a1[i] + a2[i]) + int32_t(wb) * int16_t(b1[i] + b2[i]);
}

// One row of a symmetric kernel of radius r:
//   v = w[0] * c[i] + sum over t of w[t] * (lo[t][i] + hi[t][i])
// (lo and hi indexed 1..r), then (v + (1 << (shift - 1))) >> shift, stored
// as 16-bit values or, with toBytes, clamped to 0..255 bytes.  Pair sums
// must fit 16 bits.  Works in blocks whose sums stay in the first-level
// cache, with each tap pair's weights and rows held in registers.
inline void filterSymmetricRow(const int16_t* c, const int16_t* const* lo, const int16_t* const* hi, const int16_t* w,
                               int32_t r, int32_t shift, bool toBytes, size_t n, void* out) {
  constexpr size_t kBlock = 512;
  alignas(16) int32_t sum[kBlock];
  const int32_t round = 1 << (shift - 1);
  for (size_t start = 0; start < n; start += kBlock) {
    const size_t count = n - start < kBlock ? n - start : kBlock;
    multiplyAddPairsInto(sum, c + start, c + start, w[0], 0, count, true);
    for (int32_t t = 1; t <= r; t += 2) {
      int32_t u = t + 1 <= r ? t + 1 : t;
      multiplyAddMirroredInto(sum, lo[t] + start, hi[t] + start, lo[u] + start, hi[u] + start, w[t],
                              u == t ? int16_t(0) : w[u], count);
    }
    size_t i = 0;
#ifdef __SSE2__
    const __m128i rounding = _mm_set1_epi32(round);
    const __m128i bits = _mm_cvtsi32_si128(shift);
    for (; i + 8 <= count; i += 8) {
      __m128i a = _mm_sra_epi32(_mm_add_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(sum + i)), rounding), bits);
      __m128i b =
          _mm_sra_epi32(_mm_add_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(sum + i + 4)), rounding), bits);
      __m128i packed = _mm_packs_epi32(a, b);
      if (toBytes)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(static_cast<uint8_t*>(out) + start + i),
                         _mm_packus_epi16(packed, packed));
      else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<int16_t*>(out) + start + i), packed);
    }
#endif
    for (; i < count; ++i) {
      int32_t v = (sum[i] + round) >> shift;
      if (toBytes)
        static_cast<uint8_t*>(out)[start + i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
      else
        static_cast<int16_t*>(out)[start + i] = int16_t(v);
    }
  }
}

}  // namespace imagelib::ops
