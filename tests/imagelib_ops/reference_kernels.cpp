#include "reference_kernels.h"

#include <algorithm>
#include <cmath>

namespace optest {

int32_t Samples::at(int32_t x, int32_t y, int32_t c) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  return v[(size_t(y) * width + x) * channels + c];
}

namespace {

Samples like(const Samples& in) {
  Samples out = in;
  std::fill(out.v.begin(), out.v.end(), 0);
  return out;
}

int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

Samples separableReference(const Samples& in, const std::vector<int32_t>& half, int32_t maxValue) {
  Samples out = like(in);
  const int32_t r = int32_t(half.size()) - 1;
  auto weight = [&](int32_t d) { return half[size_t(std::abs(d))]; };
  for (int32_t y = 0; y < in.height; ++y)
    for (int32_t x = 0; x < in.width; ++x)
      for (int32_t c = 0; c < in.channels; ++c) {
        int64_t sum = 0;
        for (int32_t dy = -r; dy <= r; ++dy) {
          int64_t across = 0;
          for (int32_t dx = -r; dx <= r; ++dx) across += weight(dx) * in.at(x + dx, y + dy, c);
          sum += weight(dy) * ((across + 512) >> 10);
        }
        out.v[(size_t(y) * in.width + x) * in.channels + c] =
            int32_t(std::clamp<int64_t>((sum + (1 << 17)) >> 18, 0, maxValue));
      }
  return out;
}

Samples matrixReference(const Samples& in, int32_t n, const std::vector<int32_t>& k, int32_t divisor, int32_t bias,
                        int32_t maxValue) {
  Samples out = like(in);
  const int32_t r = n / 2;
  for (int32_t y = 0; y < in.height; ++y)
    for (int32_t x = 0; x < in.width; ++x)
      for (int32_t c = 0; c < in.channels; ++c) {
        int64_t sum = 0;
        for (int32_t i = 0; i < n; ++i)
          for (int32_t j = 0; j < n; ++j) sum += int64_t(k[size_t(i) * n + j]) * in.at(x + j - r, y + i - r, c);
        int64_t q = floorDiv(2 * sum + divisor, 2 * int64_t(divisor)) + bias;
        out.v[(size_t(y) * in.width + x) * in.channels + c] = int32_t(std::clamp<int64_t>(q, 0, maxValue));
      }
  return out;
}

Samples boxReference(const Samples& in, int32_t size) {
  Samples out = like(in);
  const int32_t r = size / 2, count = (2 * r + 1) * (2 * r + 1);
  for (int32_t y = 0; y < in.height; ++y)
    for (int32_t x = 0; x < in.width; ++x)
      for (int32_t c = 0; c < in.channels; ++c) {
        int64_t sum = 0;
        for (int32_t dy = -r; dy <= r; ++dy)
          for (int32_t dx = -r; dx <= r; ++dx) sum += in.at(x + dx, y + dy, c);
        out.v[(size_t(y) * in.width + x) * in.channels + c] = int32_t((sum + count / 2) / count);
      }
  return out;
}

Samples sobelReference(const Samples& in, int32_t maxValue) {
  Samples out = like(in);
  for (int32_t y = 0; y < in.height; ++y)
    for (int32_t x = 0; x < in.width; ++x)
      for (int32_t c = 0; c < in.channels; ++c) {
        auto p = [&](int32_t dx, int32_t dy) { return in.at(x + dx, y + dy, c); };
        int32_t gx = p(1, -1) + 2 * p(1, 0) + p(1, 1) - p(-1, -1) - 2 * p(-1, 0) - p(-1, 1);
        int32_t gy = p(-1, 1) + 2 * p(0, 1) + p(1, 1) - p(-1, -1) - 2 * p(0, -1) - p(1, -1);
        double magnitude = std::floor(std::sqrt(double(gx) * gx + double(gy) * gy) + 0.5);
        out.v[(size_t(y) * in.width + x) * in.channels + c] = int32_t(std::min<double>(maxValue, magnitude));
      }
  return out;
}

Samples despeckleReference(const Samples& in, int32_t threshold) {
  Samples out = like(in);
  for (int32_t y = 0; y < in.height; ++y)
    for (int32_t x = 0; x < in.width; ++x)
      for (int32_t c = 0; c < in.channels; ++c) {
        std::vector<int32_t> around;
        for (int32_t dy = -1; dy <= 1; ++dy)
          for (int32_t dx = -1; dx <= 1; ++dx) around.push_back(in.at(x + dx, y + dy, c));
        std::sort(around.begin(), around.end());
        int32_t centre = in.at(x, y, c), median = around[4];
        out.v[(size_t(y) * in.width + x) * in.channels + c] = std::abs(centre - median) > threshold ? median : centre;
      }
  return out;
}

}  // namespace optest
