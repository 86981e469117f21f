// The soak driver's judgements: the memory growth rule over a run's samples, and the readings
// of /proc/PID/stat and /proc/PID/status it relies on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "soak_rules.h"

namespace {

using soak::Sample;

// Samples every 3 s from 0 s: the RSS figures given, in KiB.
std::vector<Sample> Every3s(const std::vector<long>& rss) {
  std::vector<Sample> samples;
  for (std::size_t i = 0; i < rss.size(); ++i)
    samples.push_back(Sample{3.0 * static_cast<double>(i), rss[i], 0});
  return samples;
}

// 20 samples of 1000 (0 to 57 s), the sample at 60 s, then what follows.
std::vector<long> AfterMinuteOne(long atOne, std::vector<long> later) {
  std::vector<long> rss(20, 1000);
  rss.push_back(atOne);
  rss.insert(rss.end(), later.begin(), later.end());
  return rss;
}

TEST(MemoryGrowthRule, TableOfRuns) {
  struct Case {
    const char* what;
    std::vector<long> rss;
    bool judged, failed;
    long baseline, later;
  };
  const Case cases[] = {
      {"flat", AfterMinuteOne(2000, {2000, 2000, 2000, 2000, 2000, 2000}), true, false, 2000, 2000},
      {"4 % up: within the limit", AfterMinuteOne(2000, {2080, 2080, 2080, 2080, 2080}), true,
       false, 2000, 2080},
      {"6 % up at the end", AfterMinuteOne(2000, {2000, 2000, 2120, 2120, 2120, 2120, 2120}), true,
       true, 2000, 2120},
      {"a steady climb", AfterMinuteOne(2000, {2040, 2080, 2120, 2160, 2200, 2240}), true, true,
       2000, 2160},
      {"one peak at the very end", AfterMinuteOne(2000, {2000, 2000, 2000, 2000, 2000, 2600}), true,
       false, 2000, 2000},
      {"growth before minute one does not count",
       {500,  700,  900,  1000, 1200, 1600, 1800, 1900, 1950, 1990, 2000,
        2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2010},
       true,
       false,
       2000,
       2010},
      {"falling after minute one", AfterMinuteOne(2000, {1800, 1800, 1800}), true, false, 2000,
       1800},
      {"no sample after minute one", AfterMinuteOne(2000, {}), false, false, 0, 0},
      {"the run ended before minute one", {1000, 1100, 1200}, false, false, 0, 0},
      {"two later samples: the lower one", AfterMinuteOne(2000, {2000, 2400}), true, false, 2000,
       2000},
  };
  for (const Case& c : cases) {
    const soak::GrowthVerdict v = soak::JudgeMemoryGrowth(Every3s(c.rss));
    EXPECT_EQ(v.judged, c.judged) << c.what;
    EXPECT_EQ(v.failed, c.failed) << c.what;
    EXPECT_EQ(v.baselineKiB, c.baseline) << c.what;
    EXPECT_EQ(v.laterKiB, c.later) << c.what;
  }
}

TEST(MemoryGrowthRule, BaselineIsTheFirstSampleAtOrAfterTheMinute) {
  // Irregular sampling: 59.9 s is before the minute, 61.5 s is the baseline.
  const std::vector<Sample> samples = {
      {0, 900, 0}, {59.9, 1000, 0}, {61.5, 2000, 0}, {64, 2050, 0}};
  const soak::GrowthVerdict v = soak::JudgeMemoryGrowth(samples);
  EXPECT_EQ(v.baselineKiB, 2000);
  EXPECT_NEAR(v.growth, 0.025, 1e-9);
  EXPECT_FALSE(v.failed);
}

TEST(MemoryGrowthRule, ASoakCutShortByTheProgramsOwnEndPassesUnjudged) {
  // Runs of the program within a 2 minute soak: samples every 3 s for its length in seconds.
  auto run = [](int seconds, bool endedByItself) {
    return soak::RunSamples{Every3s(std::vector<long>(seconds / 3 + 1, 1000)), endedByItself};
  };
  struct Case {
    const char* what;
    std::vector<soak::RunSamples> runs;
    bool judged, tooShort;
  };
  const Case cases[] = {
      {"one whole run", {run(120, false)}, true, false},
      {"a fall at 20 s, then a new run past its own first minute",
       {run(20, true), run(99, false)},
       true,
       false},
      {"the exit button at 60 s: neither run passes its first minute",
       {run(60, true), run(59, false)},
       false,
       false},
      {"a soak shorter than a minute", {run(45, false)}, false, true},
  };
  for (const Case& c : cases) {
    const soak::SoakMemoryVerdict v = soak::JudgeSoakMemory(c.runs);
    EXPECT_EQ(v.judged, c.judged) << c.what;
    EXPECT_EQ(v.tooShort, c.tooShort) << c.what;
  }
}

TEST(ProcReadings, StatFields) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    const char* name;
    char state;
    int ppid;
    long long ticks;
  };
  // After the state and the parent: pgrp session tty tpgid flags minflt cminflt majflt
  // cmajflt, then utime 120 and stime 30.
  const std::string rest = " 7 7 0 -1 4194560 900 0 0 0 120 30 0 0 20 0 1 0 100 1000 50";
  const Case cases[] = {
      {"plain", "4321 (tarvel) S 17" + rest, true, "tarvel", 'S', 17, 150},
      {"name with spaces and parentheses", "99 (a (b) c) R 1" + rest, true, "a (b) c", 'R', 1, 150},
      {"zombie", "77 (TarvelContextMe) Z 4321 77 77 0 -1 0 0 0 0 0 5 7 0 0", true,
       "TarvelContextMe", 'Z', 4321, 12},
      {"cut short", "77 (x) S 1 77 77", false, "", '?', 0, 0},
      {"no opening parenthesis", "77 x) S 1" + rest, false, "", '?', 0, 0},
      {"empty", "", false, "", '?', 0, 0},
  };
  for (const Case& c : cases) {
    const auto s = soak::ParseProcStat(c.text);
    ASSERT_EQ(s.has_value(), c.ok) << c.what;
    if (!s) continue;
    EXPECT_EQ(s->name, c.name) << c.what;
    EXPECT_EQ(s->state, c.state) << c.what;
    EXPECT_EQ(s->ppid, c.ppid) << c.what;
    EXPECT_EQ(s->cpuTicks, c.ticks) << c.what;
  }
}

TEST(ProcReadings, ThisProcessStatFile) {
  std::ifstream in("/proc/self/stat");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto s = soak::ParseProcStat(text);
  ASSERT_TRUE(s.has_value()) << text;
  EXPECT_EQ(s->name, "test_soak");
  EXPECT_EQ(s->state, 'R');
  EXPECT_EQ(s->ppid, getppid());
  EXPECT_GE(s->cpuTicks, 0);
}

TEST(ProcReadings, ResidentMemoryFromStatus) {
  EXPECT_EQ(soak::ParseVmRssKiB("Name:\ttarvel\nVmPeak:\t  999 kB\nVmRSS:\t  301234 kB\n"), 301234);
  EXPECT_EQ(soak::ParseVmRssKiB("Name:\tTarvelContextMe\nState:\tZ (zombie)\n"), std::nullopt);
}

}  // namespace
