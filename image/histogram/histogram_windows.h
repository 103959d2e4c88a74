// Histogram windows: small windows of class "QRNHISTOGRAM" that plot the
// distribution of an image's levels with its mean and standard deviation.
#pragma once
#include <windows.h>

#include <cstdint>

#include "imagelib/image.h"
#include "interp/commands.h"
#include "interp/host.h"

namespace qrn {

struct HistogramChannel {
  uint32_t counts[256];
  float mean;
  float deviation;
  int32_t highest;  // highest level with a non-zero count
  int32_t lowest;   // lowest such level, 255 when none
  float reserved;
};

// 788 32-bit words in the Win32 build, in this order.
struct HistogramWindowRecord {
  MemHandle ownBlock;  // 0 for the first record
  HWND window;         // 0 when the record is free
  int32_t plotMode;    // 0 cumulative, 1 non-cumulative
  uint32_t total;      // pixels counted in channel 1
  HistogramChannel channels[3];
  HistogramWindowRecord* next;
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(HistogramWindowRecord) == 788 * 4, "HistogramWindowRecord is 788 words");
#endif

extern HistogramWindowRecord firstHistogramRecord;

// Plot modes: 0 and 1 compute from `image`; 2 and 3 redraw the record's
// counts in mode - 2.
void histogramPlot(imagelib::ImageHandle image, HWND window, int32_t mode);

// The record of a window, or null.
HistogramWindowRecord* findHistogramRecord(HWND window);

// The window procedure's refresh: each histogram window redrawn from its
// record, in list order.
void redrawHistogramWindows();
// Histogram windows open now.
int histogramWindowCount();

// FREEHISTOGRAMALL and shutdown: closes every window through the guarded
// destroy and empties the list.
void freeAllHistograms();

CommandSet histogramWindowCommands();

}  // namespace qrn
