/*
 * Turns an image's level counts into text files: one for an 8-bit image, three for a 24-bit one.
 * The command finds or loads the image, makes it current, and the writer then works from
 * currentImage, so that selection must come first. The text is built completely in memory before a
 * file is opened.
 */
#include "image/histogram/histogram_file.h"

#include <cstdio>

#include "image/histogram/histogram_statistics.h"
#include "image/list/image_list.h"
#include "imagelib/files.h"
#include "interp/conversion_text.h"
#include "interp/variables.h"
#include "shell/errors.h"

namespace qrn {

constexpr int kLevels = 256;
constexpr int kFileDigits = 8;

std::string histogramBaseName(const std::string& imageName) {
  size_t dot = imageName.rfind('.');
  return dot == std::string::npos ? imageName : imageName.substr(0, dot);
}

std::string histogramFileText(const std::string& imageName, int32_t width, int32_t height,
                              const uint32_t* counts) {
  HistogramStatistics stats = histogramStatistics(counts, kLevels);
  double pixels = double(height) * double(width);
  // With 200 x 100 pixels and 5000 at the most frequent level this gives 25; an empty picture
  // gives 0 instead of a division by zero.
  double percentage = pixels > 0 ? stats.mostFrequentCount * 100.0 / pixels : 0.0;
  std::string text;
  auto line = [&text](const std::string& value) { text += value + "\r\n"; };
  line(imageName);
  line(std::to_string(height));
  line(std::to_string(width));
  line(std::to_string(kLevels));
  line(gcvtText(percentage, kFileDigits));
  line(std::to_string(stats.mostFrequent));
  for (int i = 0; i < kLevels; ++i) line(std::to_string(counts[i]));
  line(gcvtText(stats.mean, kFileDigits));
  line(gcvtText(stats.deviation, kFileDigits));
  return text;
}

namespace {

bool writeTextFile(const std::string& path, const std::string& text) {
  // Binary mode keeps the CR LF already in the text from becoming CR CR LF.
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose comes first in the condition so that the file is closed even after a short write; it
  // also flushes, so a full disk may show up only here.
  return std::fclose(file) == 0 && written;
}

// Writes the files of the current image; false when the depth has no
// histogram or a file could not be written.
bool writeHistogramFiles(const std::string& name) {
  int32_t bits = currentImage.header->biBitCount;
  if (bits != 8 && bits != 24) return false;
  imagelib::HistogramRecord record = {};
  if (!imagelib::ImgComputeHistogram(currentImage.image, currentImage.entry->colorSpace, &record, 0)) return false;
  int32_t width = currentImage.header->biWidth, height = currentImage.header->biHeight;
  std::string base = histogramBaseName(name);
  bool written;
  if (bits == 8) {
    written = writeTextFile(base + ".hst", histogramFileText(name, width, height, record.index));
  } else {
    // The first file that fails stops the rest, while files already written stay on disk.
    written = writeTextFile(base + "R.hst", histogramFileText(name, width, height, record.red)) &&
              writeTextFile(base + "G.hst", histogramFileText(name, width, height, record.green)) &&
              writeTextFile(base + "B.hst", histogramFileText(name, width, height, record.blue));
  }
  // The count tables are read until the last file is written, so their block is freed after that,
  // whether or not writing succeeded.
  imagelib::ImgFreeHistogram(record.block);
  return written;
}

int showHistogramCommand() {
  NumericVariable* result = argNumVar(2);
  // Set before any early return, so a failure reads as 0 in the script while the command itself
  // still returns 1.
  result->value = 0;
  std::string name(argText(0), size_t(argInt(1)));
  if (name.empty()) return 1;
  bool loadedHere = false;
  if (ImageEntry* entry = findImageEntry(name.c_str(), kLoadFull)) {
    if (!makeCurrent(entry)) return 1;
  } else {
    // A file that does not load leaves the script running with result 0.
    if (!selectImage(name.c_str(), kLoadFull)) {
      clearErrorMessage();
      return 1;
    }
    loadedHere = true;
  }
  if (currentImage.header && writeHistogramFiles(name)) result->value = 1;
  // An image the script had already loaded stays in the list; one brought in just for this command
  // is removed again.
  if (loadedHere) freeNamedEntries(name.c_str(), false);
  return 1;
}

constexpr ArgElement kShowHistogramArgs[] = {kOpen, kString, kComma, kNumVariable, kClose, kEnd};

constexpr CommandRow kRows[] = {
    {"SHOWHISTOGRAM", CommandTable::kMain, kShowHistogramArgs, showHistogramCommand, kOutsideEffects},
};

}  // namespace

CommandSet histogramFileCommands() { return commandSet("histogram files", kRows); }

}  // namespace qrn
