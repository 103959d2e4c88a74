// Timing and peak memory of one run, each run in a child process so that
// its peak resident size is its own.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Measurement {
  bool ok = false;
  double seconds = 0;
  double peakBytes = 0;  // resident growth over the child's start
};

// Runs work in a forked child; work returns false on failure.  The time
// covers work only; setup runs first and its memory counts as peak too.
Measurement inChild(const std::function<bool(double* seconds)>& work);

// Runs a program to completion; the time and peak memory are the
// program's own (wall clock, maximum resident size).
Measurement runProgram(const std::vector<std::string>& argv);

double residentBytes();

}  // namespace bench
