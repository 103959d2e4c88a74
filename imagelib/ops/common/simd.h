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

// sum[i] += wa * (a1[i] + a2[i]) + wb * (b1[i] + b2[i]): two tap pairs of a
// symmetric kernel.  The pair sums must fit 16 bits.
inline void multiplyAddMirrored(int32_t* sum, const int16_t* a1, const int16_t* a2, const int16_t* b1,
                                const int16_t* b2, int16_t wa, int16_t wb, size_t n) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i weights = _mm_set1_epi32(int32_t(uint16_t(wa)) | (int32_t(uint16_t(wb)) << 16));
  auto load = [](const int16_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  for (; i + 8 <= n; i += 8) {
    __m128i va = _mm_add_epi16(load(a1 + i), load(a2 + i));
    __m128i vb = _mm_add_epi16(load(b1 + i), load(b2 + i));
    __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(va, vb), weights);
    __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(va, vb), weights);
    auto* s = reinterpret_cast<__m128i*>(sum + i);
    _mm_storeu_si128(s, _mm_add_epi32(_mm_loadu_si128(s), lo));
    _mm_storeu_si128(s + 1, _mm_add_epi32(_mm_loadu_si128(s + 1), hi));
  }
#endif
  for (; i < n; ++i)
    sum[i] += int32_t(wa) * int16_t(a1[i] + a2[i]) + int32_t(wb) * int16_t(b1[i] + b2[i]);
}

}  // namespace imagelib::ops
