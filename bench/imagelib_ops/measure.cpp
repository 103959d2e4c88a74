/*
 * Measures time and peak memory by forking a child for each run. inChild calls a function there
 * and gets the whole Measurement back through a pipe, while runProgram executes another program,
 * times it from the parent and takes its memory use from wait4. Once a fork succeeds, both wait
 * for the child before returning.
 */
#include "measure.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace bench {

double residentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

Measurement inChild(const std::function<bool(double*)>& work) {
  int fds[2];
  Measurement m;
  if (pipe(fds) != 0) return m;
  std::fflush(stdout);  // the child must not print our buffered text again
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    double start = residentBytes();
    Measurement r;
    r.ok = work(&r.seconds);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Pages inherited from the parent are in the child's resident size from the start, so they are
    // taken off. Linux gives ru_maxrss in kilobytes.
    r.peakBytes = double(usage.ru_maxrss) * 1024.0 - start;
    if (write(fds[1], &r, sizeof r) != ssize_t(sizeof r)) _exit(1);
    _exit(0);
  }
  // With its own write end still open, the parent would wait forever in read for a child that died
  // without writing.
  close(fds[1]);
  if (pid < 0 || read(fds[0], &m, sizeof m) != ssize_t(sizeof m)) m.ok = false;
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return m;
}

Measurement runProgram(const std::vector<std::string>& argv) {
  Measurement m;
  std::fflush(stdout);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return m;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.peakBytes = double(usage.ru_maxrss) * 1024.0;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m;
}

}  // namespace bench
