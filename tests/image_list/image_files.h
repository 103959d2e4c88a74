// Image files for the tests, made by ImageMagick when a suite starts, in a
// fresh temporary folder that is removed afterwards.
#pragma once
#include <string>

namespace qrn::testing {

class ImageFiles {
 public:
  ImageFiles();
  ~ImageFiles();
  ImageFiles(const ImageFiles&) = delete;
  ImageFiles& operator=(const ImageFiles&) = delete;

  // The full path of `name` in the folder.
  std::string path(const std::string& name) const;
  // Runs /usr/bin/convert with `arguments` (which may end in a format
  // prefix such as "BMP3:") and the output file `output` of the folder;
  // false when it failed.
  bool convert(const std::string& arguments, const std::string& output) const;
  // The text /usr/bin/identify -format `format` prints for a file.
  std::string identify(const std::string& format, const std::string& name) const;
  // Pixels differing between two files (ImageMagick compare -metric AE).
  long differingPixels(const std::string& a, const std::string& b) const;
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string folder_;
};

// The output of a shell command, or "" when it could not run.
std::string commandOutput(const std::string& command);

}  // namespace qrn::testing
