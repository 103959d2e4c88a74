/*
 * Computes output pixels from fixed-point source positions. sampleRow picks a path by format:
 * palette kinds take the nearest index, others go to sampleInterleaved, instantiated for the
 * sample width and count. There each position splits into a whole pixel and a fraction, the
 * fraction gives the weights, and Grid supplies neighbours with the background beyond the edges.
 * The cubic weights come from one shared table built on first use.
 */
#include "sampler.h"

#include <algorithm>
#include <cmath>

namespace imagelib::ops {

bool interpolationFromCode(uint32_t code, Interpolation fallback, Interpolation* out) {
  switch (code) {
    case 0: *out = fallback; return true;
    case kInterpolateNearest: *out = Interpolation::Nearest; return true;
    case kInterpolateBilinear: *out = Interpolation::Bilinear; return true;
    case kInterpolateBicubic: *out = Interpolation::Bicubic; return true;
    default: return false;
  }
}

uint16_t backgroundSample(Kind kind, int32_t s) {
  if (kind == Kind::Cmyk) return s == 3 ? 255 : 0;
  // Lab stores a and b offset by 128, so 128 is neutral.
  if (kind == Kind::Lab) return s == 0 ? 0 : 128;
  return 0;
}

namespace {

// Keys cubic weights for 256 fraction steps, in 1/4096, each set summing to
// exactly 4096.
struct CubicTable {
  int16_t w[256][4];
  CubicTable() {
    auto keys = [](double t) {
      t = std::fabs(t);
      if (t < 1) return 1.5 * t * t * t - 2.5 * t * t + 1;
      if (t < 2) return -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2;
      return 0.0;
    };
    for (int f = 0; f < 256; ++f) {
      double t = f / 256.0;
      int sum = 0;
      for (int k = 0; k < 4; ++k) {
        // Tap k lies at pixel offset k - 1, hence the distance t + 1 - k. Half way, at f = 128,
        // the weights are -256, 2304, 2304, -256.
        w[f][k] = int16_t(std::lround(keys(t + 1 - k) * 4096));
        sum += w[f][k];
      }
      // The rounding leftover goes into the second tap, so a flat area keeps its exact value.
      w[f][1] = int16_t(w[f][1] + 4096 - sum);
    }
  }
};
const CubicTable& cubicTable() {
  static const CubicTable table;
  return table;
}

template <typename Sample>
struct Grid {
  const ImageView& source;
  Kind kind;
  int32_t samples;
  // Sample s of pixel (px, py), the background outside the image.
  uint32_t at(int32_t px, int32_t py, int32_t s) const {
    if (px < 0 || py < 0 || px >= source.width() || py >= source.height()) return backgroundSample(kind, s);
    return reinterpret_cast<const Sample*>(source.row(py))[px * samples + s];
  }
  // With margin 0 the right and lower neighbours must exist too: for width 10, px may be 0 to 8.
  bool inside(int32_t px, int32_t py, int32_t margin) const {
    return px >= margin && py >= margin && px < source.width() - 1 - margin &&
           py < source.height() - 1 - margin;
  }
};

template <typename Sample, int Samples>
void sampleInterleaved(const ImageView& source, Kind kind, Interpolation mode, const int32_t* xs,
                       const int32_t* ys, int32_t count, uint8_t* dstRow) {
  constexpr int32_t samples = Samples;
  const uint32_t maxValue = uint32_t(sampleLayout(kind).maxValue);
  Grid<Sample> grid{source, kind, samples};
  auto* out = reinterpret_cast<Sample*>(dstRow);
  for (int32_t i = 0; i < count; ++i, out += samples) {
    int32_t x = xs[i], y = ys[i];
    if (mode == Interpolation::Nearest) {
      int32_t px = (x + kPositionOne / 2) >> kPositionBits, py = (y + kPositionOne / 2) >> kPositionBits;
      for (int32_t s = 0; s < samples; ++s) out[s] = Sample(grid.at(px, py, s));
      continue;
    }
    // The shift rounds down for negative positions too, so the fraction stays positive: -4096
    // (-0.25) gives px = -1 and fx = 12288 >> 6 = 192.
    int32_t px = x >> kPositionBits, py = y >> kPositionBits;
    uint32_t fx = uint32_t(x & (kPositionOne - 1)) >> 6, fy = uint32_t(y & (kPositionOne - 1)) >> 6;
    if (mode == Interpolation::Bilinear) {
      // The four weights add up to 65536. Even with 65535 in every sample, the sum plus 32768 is
      // 4294934528, which still fits uint32_t.
      uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
      if (grid.inside(px, py, 0)) {
        const Sample* r0 = reinterpret_cast<const Sample*>(source.row(py)) + px * samples;
        const Sample* r1 = reinterpret_cast<const Sample*>(source.row(py + 1)) + px * samples;
        for (int32_t s = 0; s < samples; ++s)
          out[s] = Sample((r0[s] * w00 + r0[s + samples] * w10 + r1[s] * w01 + r1[s + samples] * w11 + 32768) >> 16);
        continue;
      }
      // At -1 the right or lower neighbour can still be inside the image, so only positions
      // further out are pure background.
      if (px < -1 || py < -1 || px >= source.width() || py >= source.height()) {
        for (int32_t s = 0; s < samples; ++s) out[s] = Sample(backgroundSample(kind, s));
        continue;
      }
      for (int32_t s = 0; s < samples; ++s)
        out[s] = Sample((grid.at(px, py, s) * w00 + grid.at(px + 1, py, s) * w10 + grid.at(px, py + 1, s) * w01 +
                         grid.at(px + 1, py + 1, s) * w11 + 32768) >> 16);
      continue;
    }
    const int16_t* wx = cubicTable().w[fx];
    const int16_t* wy = cubicTable().w[fy];
    // The taps span px - 1 to px + 2, so px = -2 still reaches column 0 and px = width still
    // reaches the last column.
    if (px < -2 || py < -2 || px > source.width() || py > source.height()) {
      for (int32_t s = 0; s < samples; ++s) out[s] = Sample(backgroundSample(kind, s));
      continue;
    }
    for (int32_t s = 0; s < samples; ++s) {
      // Two weights of scale 4096 multiply to a scale of 2^24, which with 16-bit samples needs 64
      // bits.
      int64_t sum = 0;
      for (int32_t j = 0; j < 4; ++j) {
        int64_t rowSum = 0;
        for (int32_t k = 0; k < 4; ++k) rowSum += int64_t(wx[k]) * grid.at(px - 1 + k, py - 1 + j, s);
        sum += rowSum * wy[j];
      }
      int64_t v = (sum + (1 << 23)) >> 24;
      // Negative outer weights can push the result out of range near sharp edges, and the bare
      // cast would wrap it.
      out[s] = Sample(std::clamp<int64_t>(v, 0, maxValue));
    }
  }
}

void samplePalette(const ImageView& source, Kind kind, const int32_t* xs, const int32_t* ys, int32_t count,
                   uint8_t* dstRow) {
  for (int32_t i = 0; i < count; ++i) {
    int32_t px = (xs[i] + kPositionOne / 2) >> kPositionBits, py = (ys[i] + kPositionOne / 2) >> kPositionBits;
    bool inside = px >= 0 && py >= 0 && px < source.width() && py < source.height();
    setPaletteIndex(dstRow, i, kind, inside ? paletteIndex(source.row(py), px, kind) : 0);
  }
}

}  // namespace

void sampleRow(const ImageView& source, Kind kind, Interpolation mode, const int32_t* x, const int32_t* y,
               int32_t count, uint8_t* dstRow) {
  // The kind must be palette or interleaved here: packed 16-bit rows have no sample layout and
  // need expanding first.
  if (isPalette(kind)) return samplePalette(source, kind, x, y, count, dstRow);
  bool deep = sampleLayout(kind).sampleBytes == 2;
  switch (sampleLayout(kind).samples) {
    case 1:
      return deep ? sampleInterleaved<uint16_t, 1>(source, kind, mode, x, y, count, dstRow)
                  : sampleInterleaved<uint8_t, 1>(source, kind, mode, x, y, count, dstRow);
    case 3:
      return deep ? sampleInterleaved<uint16_t, 3>(source, kind, mode, x, y, count, dstRow)
                  : sampleInterleaved<uint8_t, 3>(source, kind, mode, x, y, count, dstRow);
    default:
      return deep ? sampleInterleaved<uint16_t, 4>(source, kind, mode, x, y, count, dstRow)
                  : sampleInterleaved<uint8_t, 4>(source, kind, mode, x, y, count, dstRow);
  }
}

}  // namespace imagelib::ops
