// The qrnbind command line:
//   qrnbind <qrn.exe> <script.qrn> <out.exe> [--canvas WxH]
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace qrn::bind {

// Runs the tool on `args` (without the program name); returns the exit code.
int runQrnbind(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qrn::bind
