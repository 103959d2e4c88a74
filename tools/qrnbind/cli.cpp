/*
 * Parses the arguments, reads both input files whole, binds them in memory and writes the result.
 * The first failure ends the run with a message on `err`: exit code 2 with the usage text for bad
 * arguments, 1 for a failed read, bind or write. The output file is opened only after binding has
 * succeeded, so earlier failures leave an existing one untouched.
 */
#include "tools/qrnbind/cli.h"

#include <fstream>
#include <iterator>

#include "tools/qrnbind/binder.h"

namespace qrn::bind {
namespace {

constexpr const char* kUsage = "usage: qrnbind <qrn.exe> <script.qrn> <out.exe> [--canvas WxH]\n";

struct Options {
  std::string exe, script, out;
  std::optional<Canvas> canvas;
};

// --canvas may stand anywhere among the names, and the last one wins if it is repeated. Any other
// argument counts as a file name, even one starting with a dash.
bool parseOptions(const std::vector<std::string>& args, Options* options, std::string* error) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--canvas") {
      positional.push_back(args[i]);
      continue;
    }
    Canvas canvas;
    // The bounds test must come first, because --canvas may be the last argument.
    if (i + 1 >= args.size() || !parseCanvas(args[i + 1], &canvas)) {
      *error = "--canvas needs WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxCanvasSide);
      return false;
    }
    options->canvas = canvas;
    ++i;
  }
  if (positional.size() != 3) {
    *error = "expected three file names";
    return false;
  }
  options->exe = positional[0];
  options->script = positional[1];
  options->out = positional[2];
  return true;
}

bool readFile(const std::string& path, Bytes* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Stream buffer iterators take the raw bytes, blanks included; an empty file gives an empty
  // vector and is no error.
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk may show only now; a failed open is also still
  // recorded in the stream's state.
  out.close();
  return !out.fail();
}

}  // namespace

int runQrnbind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  std::string error;
  if (!parseOptions(args, &options, &error)) {
    err << "qrnbind: " << error << "\n" << kUsage;
    return 2;
  }
  Bytes exe, script, runtime;
  if (!readFile(options.exe, &exe)) {
    err << "qrnbind: cannot read " << options.exe << "\n";
    return 1;
  }
  if (!readFile(options.script, &script)) {
    err << "qrnbind: cannot read " << options.script << "\n";
    return 1;
  }
  if (!bindRuntime(exe, script, options.canvas, &runtime, &error)) {
    err << "qrnbind: " << options.exe << ": " << error << "\n";
    return 1;
  }
  if (!writeFile(options.out, runtime)) {
    err << "qrnbind: cannot write " << options.out << "\n";
    return 1;
  }
  // The offset printed is the value bindRuntime stored in the record.
  out << "qrnbind: wrote " << options.out << " (" << script.size() << " script bytes at offset " << exe.size()
      << ")\n";
  return 0;
}

}  // namespace qrn::bind
