// The start-up report on linux: the process's start from /proc/self/stat (in clock ticks since
// boot, read against CLOCK_BOOTTIME), the steps on CLOCK_BOOTTIME; at its end malloc_trim.
#include "platform/startup_report.h"

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace platform {

namespace {

double BootSeconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// When the process started, in seconds of CLOCK_BOOTTIME; now when it cannot be read.
double ProcessStart() {
  std::ifstream in("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), {});
  // The command name in parentheses may hold blanks: the fields after it start with the state
  // (field 3); the start time, in clock ticks since boot, is field 22.
  const auto close = stat.rfind(')');
  const long ticks = sysconf(_SC_CLK_TCK);
  if (close == std::string::npos || ticks <= 0) return BootSeconds();
  std::istringstream fields(stat.substr(close + 1));
  std::string skipped;
  for (int field = 3; field < 22; ++field) fields >> skipped;
  unsigned long long start = 0;
  if (!(fields >> start)) return BootSeconds();
  return double(start) / double(ticks);
}

struct Report {
  bool on = std::getenv("TARVEL_REPORT_STARTUP") != nullptr &&
            std::string(std::getenv("TARVEL_REPORT_STARTUP")) == "1";
  double last = on ? ProcessStart() : 0;
};

Report& State() {
  static Report report;
  return report;
}

}  // namespace

void StartupStep(const char* name) {
  Report& r = State();
  if (!r.on) return;
  const double now = BootSeconds();
  std::fprintf(stderr, "tarvel: start-up %s %.1f ms\n", name, (now - r.last) * 1000);
  std::fflush(stderr);
  r.last = now;
}

void StartupDone(const char* name) {
  static bool done = false;
  if (done) return;
  done = true;
  StartupStep(name);
  State().on = false;
  malloc_trim(0);
}

}  // namespace platform
