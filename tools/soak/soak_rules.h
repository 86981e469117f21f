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

// The memory verdict of a whole soak. Each run of the program is judged on its own samples,
// with its baseline at its own first minute: a run that ended by one of the program's own ways
// out (the exit button, a fall off the world) is followed by a new run with a new baseline.
// A soak in which no run could be judged fails as too short, unless a run was cut short by
// such an end: that soak passes unjudged, so that a short soak depends on no luck.
struct RunSamples {
  std::vector<Sample> samples;
  bool endedByItself = false;  // status 0 before the soak's end
};
struct SoakMemoryVerdict {
  bool judged = false;    // at least one run was judged (each judged run has its own verdict)
  bool tooShort = false;  // nothing judged, and no run was cut short by the program's end
};
SoakMemoryVerdict JudgeSoakMemory(const std::vector<RunSamples>& runs);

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
