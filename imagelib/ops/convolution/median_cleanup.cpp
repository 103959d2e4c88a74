// ImgDespeckle: removes isolated specks while keeping detail.  Each sample
// is compared with the median of its 3 x 3 neighbourhood (same channel);
// when it differs from that median by more than `amount` levels (8-bit
// levels, scaled by 257 for 16-bit images) it is replaced by the median,
// otherwise kept.  amount 0 is a plain 3 x 3 median filter; negative
// amounts fail.  Edges clamped (neighbourhood.h).  Exact: no rounding.
#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "filter_support.h"
#include "imagelib/ops.h"
#include "neighbourhood.h"

namespace imagelib {
namespace {

using namespace ops;

inline uint16_t lower(uint16_t a, uint16_t b) { return std::min(a, b); }
inline uint16_t upper(uint16_t a, uint16_t b) { return std::max(a, b); }
inline uint8_t lower(uint8_t a, uint8_t b) { return std::min(a, b); }
inline uint8_t upper(uint8_t a, uint8_t b) { return std::max(a, b); }
#ifdef __SSE2__
inline __m128i lower(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
inline __m128i upper(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
#endif

template <typename T>
inline void order(T& a, T& b) {
  T lo = lower(a, b);
  b = upper(a, b);
  a = lo;
}

// Median of nine by the classic 19-exchange network.
template <typename T>
inline T median9(T p0, T p1, T p2, T p3, T p4, T p5, T p6, T p7, T p8) {
  order(p1, p2), order(p4, p5), order(p7, p8), order(p0, p1), order(p3, p4), order(p6, p7);
  order(p1, p2), order(p4, p5), order(p7, p8), order(p0, p3), order(p5, p8), order(p4, p7);
  order(p3, p6), order(p1, p4), order(p2, p5), order(p4, p7), order(p4, p2), order(p6, p4);
  order(p4, p2);
  return p4;
}

// 16 byte samples at once: the same network on vectors, then the same
// threshold test through saturating differences.  Returns how many
// samples it did (a multiple of 16).
size_t despeckleBytes(const uint8_t* a, const uint8_t* b, const uint8_t* c, size_t s, int32_t threshold, size_t n,
                      uint8_t* out) {
  size_t i = 0;
#ifdef __SSE2__
  auto load = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  const __m128i limit = _mm_set1_epi8(char(uint8_t(threshold)));
  for (; i + 16 <= n; i += 16) {
    __m128i centre = load(b + i);
    __m128i m = median9(load(a + i - s), load(a + i), load(a + i + s), load(b + i - s), centre, load(b + i + s),
                        load(c + i - s), load(c + i), load(c + i + s));
    __m128i difference = _mm_or_si128(_mm_subs_epu8(centre, m), _mm_subs_epu8(m, centre));
    __m128i keep = _mm_cmpeq_epi8(_mm_subs_epu8(difference, limit), _mm_setzero_si128());
    __m128i result = _mm_or_si128(_mm_and_si128(keep, centre), _mm_andnot_si128(keep, m));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
  }
#endif
  return i;
}

template <typename Sample>
void despeckleBand(const ImageView& src, const ImageView& dst, int32_t samples, int32_t amount, int32_t y0,
                   int32_t y1) {
  const size_t n = size_t(src.width()) * samples, s = size_t(samples);
  PaddedRows<Sample> rows(src, samples, sizeof(Sample) == 2, 1, 3);
  const int32_t threshold = sizeof(Sample) == 2 ? amount * 257 : amount;
  for (int32_t y = y0; y < y1; ++y) {
    const Sample* a = rows.centred(y - 1);
    const Sample* b = rows.centred(y);
    const Sample* c = rows.centred(y + 1);
    auto* out = reinterpret_cast<Sample*>(dst.row(y));
    size_t i = 0;
    if constexpr (sizeof(Sample) == 1) i = despeckleBytes(a, b, c, s, threshold, n, out);
    // Signed offsets: the left neighbours of the first samples sit in the
    // padding before them.
    const ptrdiff_t left = -ptrdiff_t(s), right = ptrdiff_t(s);
    for (; i < n; ++i) {
      const Sample *pa = a + i, *pb = b + i, *pc = c + i;
      Sample m = median9(pa[left], pa[0], pa[right], pb[left], pb[0], pb[right], pc[left], pc[0], pc[right]);
      int32_t difference = int32_t(pb[0]) - int32_t(m);
      out[i] = (difference > threshold || -difference > threshold) ? m : pb[0];
    }
  }
}

}  // namespace

ImageHandle ImgDespeckle(ImageHandle image, int32_t amount, uint32_t flags, ProgressCallback callback,
                         int32_t reserved) {
  return guarded([&]() -> ImageHandle {
    if (amount < 0 || amount > 255) return nullptr;
    return runFilter(image, callback, 24, [amount](Kind kind) {
      return typedKernel(kind, [amount](auto sample, const ImageView& src, const ImageView& dst, int32_t samples,
                                        int32_t y0, int32_t y1) {
        despeckleBand<decltype(sample)>(src, dst, samples, amount, y0, y1);
      });
    });
  });
}

}  // namespace imagelib
