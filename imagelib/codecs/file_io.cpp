/*
 * Moves whole files between disk and byte vectors through C stdio. Both directions refuse a null
 * or empty path and report failure as a plain false.
 */
#include "file_io.h"

#include <cstdio>
#include <memory>

namespace imagelib::codec {
namespace {
struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
}  // namespace

bool readWholeFile(const char* path, std::vector<uint8_t>* data) {
  if (!path || !*path) return false;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::unique_ptr<FILE, FileCloser> closer(f);
  if (std::fseek(f, 0, SEEK_END) != 0) return false;
  long size = std::ftell(f);
  if (size < 0 || uint64_t(size) > kMaxImageBytes || std::fseek(f, 0, SEEK_SET) != 0) return false;
  data->resize(size_t(size));
  return size == 0 || std::fread(data->data(), 1, data->size(), f) == data->size();
}

bool writeWholeFile(const char* path, const Output& data) {
  if (!path || !*path) return false;
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose comes first in the expression so the file is closed even after a short write, and a
  // failure to flush buffered bytes counts as an error too.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) std::remove(path);
  return ok;
}

}  // namespace imagelib::codec
