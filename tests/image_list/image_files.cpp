/*
 * Keeps test images in a private temporary folder and hands them to the ImageMagick command line
 * tools. The constructor makes the folder and the destructor removes it with everything in it; the
 * other methods turn a bare file name into a path there. The queries read a tool's printed text
 * through commandOutput, while convert looks only at the exit status.
 */
#include "tests/image_list/image_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qrn::testing {

namespace fs = std::filesystem;

// The exit status is dropped, so a command that fails without printing also gives "".
std::string commandOutput(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

ImageFiles::ImageFiles() {
  std::string pattern = (fs::temp_directory_path() / "qrn-images-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, which is why pattern holds the finished path
  // afterwards.
  folder_ = mkdtemp(pattern.data()) ? pattern : "";
}

ImageFiles::~ImageFiles() {
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::string ImageFiles::path(const std::string& name) const { return folder_ + "/" + name; }

bool ImageFiles::convert(const std::string& arguments, const std::string& output) const {
  // A trailing "FORMAT:" prefix belongs to the output name.
  size_t split = arguments.find_last_of(' ') + 1;
  // For "-type Palette BMP3:" the last word "BMP3:" becomes the prefix, and the command ends in
  // 'BMP3:<folder>/pal8.bmp'. Without a space, npos + 1 is 0 and the whole text is examined.
  std::string prefix = arguments.substr(split);
  std::string options = prefix.empty() || prefix.back() != ':' ? arguments : arguments.substr(0, split);
  if (options == arguments) prefix.clear();
  std::string command = "/usr/bin/convert " + options + " '" + prefix + path(output) + "'";
  return std::system(command.c_str()) == 0;
}

std::string ImageFiles::identify(const std::string& format, const std::string& name) const {
  return commandOutput("/usr/bin/identify -format '" + format + "' '" + path(name) + "' 2>&1");
}

long ImageFiles::differingPixels(const std::string& a, const std::string& b) const {
  std::string out = commandOutput("/usr/bin/compare -metric AE -depth 16 -define png:color-type=6 '" + path(a) + "' '" +
                                  path(b) + "' null: 2>&1");
  char* end = nullptr;
  long count = std::strtol(out.c_str(), &end, 10);
  // compare prints its metric on stderr, hence the 2>&1 above. Text that does not start with a
  // number, such as an error message, gives -1.
  return end == out.c_str() ? -1 : count;
}

void ImageFiles::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path(name), std::ios::binary) << bytes;
}

std::string ImageFiles::read(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool ImageFiles::exists(const std::string& name) const { return fs::exists(path(name)); }

}  // namespace qrn::testing
