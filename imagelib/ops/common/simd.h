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

// sum[i] += wa * a[i] + wb * b[i] for i < n.
inline void multiplyAddPairs(int32_t* sum, const int16_t* a, const int16_t* b, int16_t wa, int16_t wb, size_t n) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i weights = _mm_set1_epi32(int32_t(uint16_t(wa)) | (int32_t(uint16_t(wb)) << 16));
  for (; i + 8 <= n; i += 8) {
    __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(va, vb), weights);
    __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(va, vb), weights);
    auto* s = reinterpret_cast<__m128i*>(sum + i);
    _mm_storeu_si128(s, _mm_add_epi32(_mm_loadu_si128(s), lo));
    _mm_storeu_si128(s + 1, _mm_add_epi32(_mm_loadu_si128(s + 1), hi));
  }
#endif
  for (; i < n; ++i) sum[i] += int32_t(wa) * a[i] + int32_t(wb) * b[i];
}

// One row of a symmetric kernel of radius r in a single sweep:
//   v = w[0] * c[i] + sum over t of w[t] * (lo[t][i] + hi[t][i])
// (lo and hi indexed 1..r), then (v + (1 << (shift - 1))) >> shift, stored
// as 16-bit values or, with toBytes, clamped to 0..255 bytes.  Pair sums
// must fit 16 bits.
inline void filterSymmetricRow(const int16_t* c, const int16_t* const* lo, const int16_t* const* hi, const int16_t* w,
                               int32_t r, int32_t shift, bool toBytes, size_t n, void* out) {
  const int32_t round = 1 << (shift - 1);
  size_t i = 0;
#ifdef __SSE2__
  auto load = [](const int16_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  const __m128i rounding = _mm_set1_epi32(round);
  const __m128i count = _mm_cvtsi32_si128(shift);
  for (; i + 8 <= n; i += 8) {
    __m128i centre = load(c + i);
    __m128i w0 = _mm_set1_epi32(int32_t(uint16_t(w[0])));
    __m128i accLo = _mm_madd_epi16(_mm_unpacklo_epi16(centre, _mm_setzero_si128()), w0);
    __m128i accHi = _mm_madd_epi16(_mm_unpackhi_epi16(centre, _mm_setzero_si128()), w0);
    for (int32_t t = 1; t <= r; t += 2) {
      int32_t u = t + 1 <= r ? t + 1 : t;
      int16_t wu = u == t ? 0 : w[u];
      __m128i weights = _mm_set1_epi32(int32_t(uint16_t(w[t])) | (int32_t(uint16_t(wu)) << 16));
      __m128i va = _mm_add_epi16(load(lo[t] + i), load(hi[t] + i));
      __m128i vb = _mm_add_epi16(load(lo[u] + i), load(hi[u] + i));
      accLo = _mm_add_epi32(accLo, _mm_madd_epi16(_mm_unpacklo_epi16(va, vb), weights));
      accHi = _mm_add_epi32(accHi, _mm_madd_epi16(_mm_unpackhi_epi16(va, vb), weights));
    }
    accLo = _mm_sra_epi32(_mm_add_epi32(accLo, rounding), count);
    accHi = _mm_sra_epi32(_mm_add_epi32(accHi, rounding), count);
    __m128i packed = _mm_packs_epi32(accLo, accHi);
    if (toBytes)
      _mm_storel_epi64(reinterpret_cast<__m128i*>(static_cast<uint8_t*>(out) + i), _mm_packus_epi16(packed, packed));
    else
      _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<int16_t*>(out) + i), packed);
  }
#endif
  for (; i < n; ++i) {
    int32_t v = int32_t(w[0]) * c[i];
    for (int32_t t = 1; t <= r; ++t) v += int32_t(w[t]) * int16_t(lo[t][i] + hi[t][i]);
    v = (v + round) >> shift;
    if (toBytes)
      static_cast<uint8_t*>(out)[i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    else
      static_cast<int16_t*>(out)[i] = int16_t(v);
  }
}

}  // namespace imagelib::ops
