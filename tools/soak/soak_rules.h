// The soak driver's judgements, as pure functions: the memory growth rule and the readings of
// a process's /proc files (resident memory, CPU time, state and parent).
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace soak {

// One reading of the program, taken every few seconds.
struct Sample {
  double seconds = 0;  // since the program's start
  long rssKiB = 0;
  double cpuSeconds = 0;  // user + system
  int openFiles = 0;
};

struct GrowthVerdict {
  bool judged = false;  // a baseline and at least one later sample exist
  long baselineKiB = 0;
  long laterKiB = 0;    // the median of the last few samples after the baseline
  double growth = 0;    // laterKiB / baselineKiB - 1
  bool failed = false;  // growth > limit
};

// The baseline is the first sample at or after baselineSeconds; the later figure is the
// median of the last (up to) `window` samples after it, so that one transient peak at the end
// neither fails nor hides a steady climb. Samples must come in time order.
GrowthVerdict JudgeMemoryGrowth(const std::vector<Sample>& samples, double baselineSeconds = 60,
                                double limit = 0.05, std::size_t window = 5);

// The fields of /proc/PID/stat the driver reads. The command name stands in parentheses and
// may itself hold spaces and parentheses: the fields are counted after the last ')'.
struct ProcStat {
  std::string name;  // the command name, at most 15 characters
  char state = '?';
  pid_t ppid = 0;
  long long cpuTicks = 0;  // utime + stime, in clock ticks
};
std::optional<ProcStat> ParseProcStat(const std::string& text);

// VmRSS of /proc/PID/status in KiB; nullopt when the line is missing (a zombie has none).
std::optional<long> ParseVmRssKiB(const std::string& statusText);

}  // namespace soak
