/*
 * Counts an image's colour values and sends them through per-channel look-up tables.
 * mapByHistograms runs the full path: pointMaxValue rejects unsuitable formats, pointSteps sizes
 * the progress, gatherHistograms counts, the caller's function turns the counts into tables, and
 * applyTables writes a new image. applyPointMap skips the counting and builds its tables with
 * buildTables. Pixel rows are worked on in bands: finished tables are shared by the bands and just
 * read, while counts are gathered per band and merged under a lock.
 */
#include "point_map.h"

#include <cstring>
#include <mutex>

#include "../common/op_support.h"
#include "../common/parallel.h"

namespace imagelib::ops {

// Channels without counts are empty vectors and are skipped; the others must hold maxValue + 1
// entries, since they are indexed up to that size. Each pixel of a colour image is counted three
// times, so 100 pixels give a total of 300.
std::vector<uint64_t> ChannelHistograms::combined() const {
  std::vector<uint64_t> sum(size_t(maxValue) + 1, 0);
  for (const auto& c : count)
    if (!c.empty())
      for (size_t v = 0; v < sum.size(); ++v) sum[v] += c[v];
  return sum;
}

// Calls map once per channel and value, whatever the image size: 1024 calls for 8-bit, 262144 for
// 16-bit. All four channels are asked for, so map must accept kGray even for colour images. It
// must also return at most maxValue: nothing clamps here, and a result of 300 in an 8-bit table
// would later be narrowed to 44.
ChannelTables buildTables(int32_t maxValue, const ValueMap& map) {
  ChannelTables t;
  t.maxValue = maxValue;
  for (int c = 0; c < 4; ++c) {
    t.table[c].resize(size_t(maxValue) + 1);
    for (int32_t v = 0; v <= maxValue; ++v) t.table[c][v] = uint16_t(map(Channel(c), uint32_t(v)));
  }
  return t;
}

namespace {

bool mappable(Kind kind) {
  return kind == Kind::Gray8 || kind == Kind::Gray16 || kind == Kind::Rgb24 || kind == Kind::Rgb32 ||
         kind == Kind::Rgb48 || isPalette(kind) || isPacked16(kind);
}

// Channel of sample s of an interleaved pixel.
Channel sampleChannel(Kind kind, int32_t s) {
  if (kind == Kind::Gray8 || kind == Kind::Gray16) return kGray;
  RgbOrder o = rgbOrder(kind);
  if (s == o.red) return kRed;
  if (s == o.green) return kGreen;
  // Whatever is neither red nor green counts as blue, including the fourth byte of RGB32. Callers
  // therefore have to leave that byte out by testing against colourSamples first.
  return kBlue;
}

// Per sample position of a pixel, the table it goes through (identity for
// the kept fourth byte of RGB32), narrowed to the sample type.
template <typename Sample>
std::vector<std::vector<Sample>> sampleTables(Kind kind, const ChannelTables& t) {
  SampleLayout layout = sampleLayout(kind);
  int32_t colourSamples = kind == Kind::Rgb32 ? 3 : layout.samples;
  std::vector<std::vector<Sample>> tables(size_t(layout.samples));
  for (int32_t s = 0; s < layout.samples; ++s) {
    tables[size_t(s)].resize(size_t(t.maxValue) + 1);
    for (int32_t v = 0; v <= t.maxValue; ++v)
      tables[size_t(s)][size_t(v)] = s < colourSamples ? Sample(t.table[sampleChannel(kind, s)][size_t(v)]) : Sample(v);
  }
  return tables;
}

// Samples is a template argument so that the inner loop has a fixed length. There is no bounds
// check: each table must cover the whole range of Sample, 256 or 65536 entries.
template <typename Sample, int Samples>
void mapRowsOf(const ImageView& src, const ImageView& dst, const std::vector<std::vector<Sample>>& tables, int32_t y0,
               int32_t y1) {
  const Sample* t[Samples];
  for (int s = 0; s < Samples; ++s) t[s] = tables[size_t(s)].data();
  for (int32_t y = y0; y < y1; ++y) {
    const auto* in = reinterpret_cast<const Sample*>(src.row(y));
    auto* out = reinterpret_cast<Sample*>(dst.row(y));
    for (int32_t x = 0, n = src.width(); x < n; ++x, in += Samples, out += Samples)
      for (int s = 0; s < Samples; ++s) out[s] = t[s][in[s]];
  }
}

template <typename Sample>
void mapRows(const ImageView& src, const ImageView& dst, int32_t samples, const std::vector<std::vector<Sample>>& tables,
             int32_t y0, int32_t y1) {
  switch (samples) {
    case 1: return mapRowsOf<Sample, 1>(src, dst, tables, y0, y1);
    case 3: return mapRowsOf<Sample, 3>(src, dst, tables, y0, y1);
    default: return mapRowsOf<Sample, 4>(src, dst, tables, y0, y1);
  }
}

// Counts of each value per sample position of rows [y0, y1).  For bytes,
// four neighbouring pixels count into four separate tables, so that runs of
// equal values do not wait on one counter (16-bit tables are too large for
// that to pay).
template <typename Sample, int Samples>
void countRowsOf(const ImageView& view, int32_t y0, int32_t y1, std::vector<uint32_t>* counts) {
  constexpr int kLanes = sizeof(Sample) == 1 ? 4 : 1;
  const size_t values = counts[0].size();
  std::vector<uint32_t> lanes(values * Samples * kLanes, 0);
  uint32_t* table[kLanes][Samples];
  // All counters lie in one block, ordered by lane, then sample, then value. With RGB bytes, lane
  // 2 and sample 1 start at (2 * 3 + 1) * 256 = 1792.
  for (int l = 0; l < kLanes; ++l)
    for (int s = 0; s < Samples; ++s) table[l][s] = &lanes[(size_t(l) * Samples + s) * values];
  for (int32_t y = y0; y < y1; ++y) {
    const auto* in = reinterpret_cast<const Sample*>(view.row(y));
    int32_t x = 0, n = view.width();
    for (; x + kLanes <= n; x += kLanes, in += kLanes * Samples)
      for (int l = 0; l < kLanes; ++l)
        for (int s = 0; s < Samples; ++s) ++table[l][s][in[l * Samples + s]];
    // Takes the pixels left over when the width is no multiple of kLanes: for 10 byte pixels the
    // loop above handles 8 and this one the last 2, in lane 0.
    for (; x < n; ++x, in += Samples)
      for (int s = 0; s < Samples; ++s) ++table[0][s][in[s]];
  }
  for (int l = 0; l < kLanes; ++l)
    for (int s = 0; s < Samples; ++s)
      for (size_t v = 0; v < values; ++v) counts[s][v] += table[l][s][v];
}

template <typename Sample>
void countRows(const ImageView& view, int32_t samples, int32_t y0, int32_t y1, std::vector<uint32_t>* counts) {
  switch (samples) {
    case 1: return countRowsOf<Sample, 1>(view, y0, y1, counts);
    case 3: return countRowsOf<Sample, 3>(view, y0, y1, counts);
    default: return countRowsOf<Sample, 4>(view, y0, y1, counts);
  }
}

}  // namespace

int32_t pointMaxValue(ImageHandle image) {
  ImageView view(image);
  Kind kind = pixelKind(view);
  if (!mappable(kind)) return 0;
  return (kind == Kind::Gray16 || kind == Kind::Rgb48) ? 65535 : 255;
}

int32_t pointSteps(ImageHandle image, bool withHistogram) {
  ImageView view(image);
  if (!view.valid()) return 0;
  Kind kind = pixelKind(view);
  // For 100 rows with a histogram, an RGB image gives 200 and a palette image 100, because
  // applyTables changes just the colour table there and reports no rows.
  return (withHistogram ? view.height() : 0) + (isPalette(kind) ? 0 : view.height());
}

bool gatherHistograms(ImageHandle image, ProgressReporter& progress, ChannelHistograms* out) {
  ImageView view(image);
  Kind kind = pixelKind(view);
  if (!mappable(kind)) return false;
  int32_t maxValue = pointMaxValue(image);
  out->maxValue = maxValue;
  bool gray = kind == Kind::Gray8 || kind == Kind::Gray16;
  // Gray images get counters for kGray alone, colour images for red, green and blue; the remaining
  // vectors stay empty, which combined() relies on.
  for (int c = 0; c < 4; ++c)
    out->count[c].assign((c == kGray) == gray ? size_t(maxValue) + 1 : 0, 0);

  std::mutex merge;
  int32_t width = view.width();
  auto body = [&](int32_t y0, int32_t y1) {
    std::array<std::vector<uint64_t>, 4> local;
    for (int c = 0; c < 4; ++c) local[c].assign(out->count[c].size(), 0);
    if (isPalette(kind) || isPacked16(kind)) {
      std::vector<uint8_t> bgr(size_t(width) * 3);
      // Palette pixels are first counted by index and turned into colours once per band. Packed
      // 16-bit formats leave these counts at zero, so the loop over the table below adds nothing
      // for them.
      std::vector<uint64_t> indexCount(256, 0);
      for (int32_t y = y0; y < y1; ++y) {
        if (isPalette(kind)) {
          for (int32_t x = 0; x < width; ++x) ++indexCount[paletteIndex(view.row(y), x, kind)];
          continue;
        }
        unpack16(view.row(y), bgr.data(), width, kind);
        for (int32_t x = 0; x < width; ++x) {
          ++local[kBlue][bgr[3 * x]];
          ++local[kGreen][bgr[3 * x + 1]];
          ++local[kRed][bgr[3 * x + 2]];
        }
      }
      const RgbQuad* t = view.table();
      uint32_t entries = dibTableEntries(view.header());
      for (uint32_t i = 0; i < 256; ++i) {
        if (!indexCount[i]) continue;
        // An index beyond the colour table counts as black. Otherwise an index used 40 times with
        // colour (10, 200, 30) adds 40 to red 10, green 200 and blue 30.
        RgbQuad q = i < entries ? t[i] : RgbQuad{0, 0, 0, 0};
        local[kRed][q.red] += indexCount[i];
        local[kGreen][q.green] += indexCount[i];
        local[kBlue][q.blue] += indexCount[i];
      }
    } else {
      SampleLayout layout = sampleLayout(kind);
      int32_t colourSamples = kind == Kind::Rgb32 ? 3 : layout.samples;
      // 32-bit counts per band: a band never holds 2^32 samples.
      std::vector<uint32_t> counts[4];
      // The fourth byte of RGB32 needs counters too, as countRows counts all samples of a pixel;
      // its counts are dropped when the band is summed up.
      for (int32_t s = 0; s < layout.samples; ++s) counts[s].assign(size_t(maxValue) + 1, 0);
      if (layout.sampleBytes == 1)
        countRows<uint8_t>(view, layout.samples, y0, y1, counts);
      else
        countRows<uint16_t>(view, layout.samples, y0, y1, counts);
      for (int32_t s = 0; s < colourSamples; ++s)
        for (size_t v = 0; v < counts[s].size(); ++v) local[sampleChannel(kind, s)][v] += counts[s][v];
    }
    // Bands may finish in any order, since the merge is pure addition. Locking once per band keeps
    // the counting itself free of contention.
    std::lock_guard<std::mutex> lock(merge);
    for (int c = 0; c < 4; ++c)
      for (size_t v = 0; v < local[c].size(); ++v) out->count[c][v] += local[c][v];
  };
  return forEachRowBand(view.height(), int64_t(width) * 3, progress, body);
}

ImageHandle applyTables(ImageHandle image, const ChannelTables& tables, ProgressReporter& progress) {
  return runOnSamples(image, [&](const ImageView& src, Kind kind) -> ImageHandle {
    if (!mappable(kind)) return nullptr;
    OwnedImage result(createLike(src, src.width(), src.height()));
    if (!result) return nullptr;
    ImageView dst(result.get());
    if (isPalette(kind)) {
      // The indices stay as they are, so a plain copy will do; it needs both images to have the
      // same stride. The loop below then maps the new image's own table in place, so createLike
      // must already have filled it with the source colours.
      std::memcpy(dst.pixels(), src.pixels(), size_t(src.stride()) * src.height());
      RgbQuad* t = dst.table();
      for (uint32_t i = 0; i < dibTableEntries(dst.header()); ++i) {
        t[i].red = uint8_t(tables.table[kRed][t[i].red]);
        t[i].green = uint8_t(tables.table[kGreen][t[i].green]);
        t[i].blue = uint8_t(tables.table[kBlue][t[i].blue]);
      }
      return result.release();
    }
    int32_t samples = sampleLayout(kind).samples;
    bool deep = sampleLayout(kind).sampleBytes == 2;
    // Just the set matching the sample size is built, before the bands start, so they can share it
    // without a lock.
    std::vector<std::vector<uint16_t>> wide = deep ? sampleTables<uint16_t>(kind, tables) : std::vector<std::vector<uint16_t>>();
    std::vector<std::vector<uint8_t>> narrow = deep ? std::vector<std::vector<uint8_t>>() : sampleTables<uint8_t>(kind, tables);
    auto body = [&](int32_t y0, int32_t y1) {
      if (deep)
        mapRows<uint16_t>(src, dst, samples, wide, y0, y1);
      else
        mapRows<uint8_t>(src, dst, samples, narrow, y0, y1);
    };
    if (!forEachRowBand(src.height(), int64_t(src.width()) * 3, progress, body)) return nullptr;
    return result.release();
  });
}

// The caller must have started progress with pointSteps(image, false); this function does not
// start it.
ImageHandle applyPointMap(ImageHandle image, const ValueMap& map, ProgressReporter& progress) {
  int32_t maxValue = pointMaxValue(image);
  if (maxValue == 0) return nullptr;
  return applyTables(image, buildTables(maxValue, map), progress);
}

ImageHandle mapByHistograms(ImageHandle image, ProgressCallback callback, const TablesFromHistograms& makeTables) {
  int32_t maxValue = pointMaxValue(image);
  if (maxValue == 0) return nullptr;
  ProgressReporter progress(callback);
  // Started once with the rows of both passes, before counting begins, so that the two passes
  // share one running total.
  progress.start(pointSteps(image, true));
  ChannelHistograms counts;
  if (!gatherHistograms(image, progress, &counts)) return nullptr;
  return applyTables(image, makeTables(counts, maxValue), progress);
}

}  // namespace imagelib::ops
