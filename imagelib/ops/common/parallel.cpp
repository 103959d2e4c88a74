#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "imagelib/ops.h"

namespace imagelib::ops {
namespace {

std::atomic<int32_t> requestedThreads{0};

// Below this much work per thread the start-up of a thread costs more than
// it saves.
constexpr int64_t kWorkPerThread = 1 << 18;

struct BandQueue {
  int32_t rows;
  int32_t bandRows;
  std::atomic<int32_t> next{0};
  std::atomic<int32_t> finishedRows{0};
  std::atomic<bool> abandon{false};
  std::atomic<bool> failed{false};

  // Runs bands until none is left; false when there was nothing to take.
  bool runOne(const RowBandBody& body) {
    if (abandon.load(std::memory_order_relaxed)) return false;
    int32_t first = next.fetch_add(bandRows);
    if (first >= rows) return false;
    int32_t end = std::min(rows, first + bandRows);
    try {
      body(first, end);
    } catch (...) {
      failed = true;
      abandon = true;
    }
    finishedRows.fetch_add(end - first);
    return true;
  }
};

}  // namespace

int32_t workerThreads() {
  int32_t requested = requestedThreads.load();
  if (requested > 0) return requested;
  return std::max(1u, std::thread::hardware_concurrency());
}

void setWorkerThreads(int32_t count) { requestedThreads = std::max(0, count); }

bool forEachRowBand(int32_t rows, int64_t workPerRow, ProgressReporter& progress, const RowBandBody& body) {
  if (rows <= 0) return !progress.stopped();
  int64_t totalWork = int64_t(rows) * std::max<int64_t>(1, workPerRow);
  int32_t threads = int32_t(std::min<int64_t>(workerThreads(), totalWork / kWorkPerThread + 1));
  threads = std::min(threads, rows);

  BandQueue queue;
  queue.rows = rows;
  // Several bands per thread even out uneven bands; at least 4 rows each
  // so that the per-band set-up of filters stays small.
  queue.bandRows = std::max(4, rows / (threads * 8));
  if (threads == 1) queue.bandRows = std::max(1, std::min(rows, 16));

  std::vector<std::thread> workers;
  for (int32_t i = 1; i < threads; ++i) {
    try {
      workers.emplace_back([&queue, &body] {
        while (queue.runOne(body)) {
        }
      });
    } catch (...) {
      break;  // fewer threads: the calling thread still gets everything done
    }
  }
  int32_t reported = 0;
  auto report = [&] {
    int32_t finished = queue.finishedRows.load();
    if (finished > reported && !progress.step(finished - reported)) queue.abandon = true;
    reported = finished;
  };
  while (queue.runOne(body)) report();
  for (std::thread& worker : workers) worker.join();
  if (!queue.abandon) report();
  return !queue.abandon && !queue.failed;
}

}  // namespace imagelib::ops

namespace imagelib {
void ImgSetThreadCount(int32_t count) { ops::setWorkerThreads(count); }
int32_t ImgThreadCount() { return ops::workerThreads(); }
}  // namespace imagelib
