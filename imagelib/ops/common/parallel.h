// Row-band parallelism.  Work is cut into bands of rows that worker threads
// take in turn; the calling thread works too and, between its own bands,
// reports one progress step per finished row, so callbacks never run on a
// worker.  Small jobs stay on the calling thread.
#pragma once
#include <cstdint>
#include <functional>

#include "../../core/progress.h"

namespace imagelib::ops {

using RowBandBody = std::function<void(int32_t firstRow, int32_t endRow)>;

// Runs body over rows [0, rows).  `workPerRow` is a rough count of sample
// operations per row, used to decide whether threads pay.  Returns false
// when the progress callback asked to stop or a band failed (out of memory);
// the caller then discards its result.
bool forEachRowBand(int32_t rows, int64_t workPerRow, ProgressReporter& progress, const RowBandBody& body);

int32_t workerThreads();
void setWorkerThreads(int32_t count);

}  // namespace imagelib::ops
