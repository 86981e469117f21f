// The soak driver's memory growth rule and /proc readings.
#include "soak_rules.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace soak {

GrowthVerdict JudgeMemoryGrowth(const std::vector<Sample>& samples, double baselineSeconds,
                                double limit, std::size_t window) {
  GrowthVerdict v;
  auto base = std::find_if(samples.begin(), samples.end(),
                           [&](const Sample& s) { return s.seconds >= baselineSeconds; });
  if (base == samples.end() || base + 1 == samples.end() || window == 0 || base->rssKiB <= 0)
    return v;
  const std::size_t after = static_cast<std::size_t>(samples.end() - (base + 1));
  std::vector<long> last;
  for (auto it = samples.end() - static_cast<long>(std::min(after, window)); it != samples.end();
       ++it)
    last.push_back(it->rssKiB);
  std::sort(last.begin(), last.end());
  // The lower middle of an even count: growth is claimed only when most samples show it.
  v.laterKiB = last[(last.size() - 1) / 2];
  v.baselineKiB = base->rssKiB;
  v.judged = true;
  v.growth = static_cast<double>(v.laterKiB) / static_cast<double>(v.baselineKiB) - 1;
  v.failed = v.growth > limit;
  return v;
}

SoakMemoryVerdict JudgeSoakMemory(const std::vector<RunSamples>& runs) {
  SoakMemoryVerdict v;
  bool cutShort = false;
  for (const RunSamples& run : runs) {
    cutShort = cutShort || run.endedByItself;
    v.judged = v.judged || JudgeMemoryGrowth(run.samples).judged;
  }
  v.tooShort = !v.judged && !cutShort;
  return v;
}

std::optional<ProcStat> ParseProcStat(const std::string& text) {
  const std::size_t open = text.find('('), close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  std::istringstream in(text.substr(close + 1));
  ProcStat s;
  s.name = text.substr(open + 1, close - open - 1);
  long long ppid = 0, skip = 0, utime = 0, stime = 0;
  // state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime
  in >> s.state >> ppid;
  for (int i = 0; i < 9; ++i) in >> skip;
  in >> utime >> stime;
  if (!in || utime < 0 || stime < 0) return std::nullopt;
  s.ppid = static_cast<pid_t>(ppid);
  s.cpuTicks = utime + stime;
  return s;
}

std::optional<long> ParseVmRssKiB(const std::string& statusText) {
  std::istringstream in(statusText);
  std::string line;
  while (std::getline(in, line)) {
    long kib = 0;
    if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kib) == 1 && kib >= 0) return kib;
  }
  return std::nullopt;
}

}  // namespace soak
