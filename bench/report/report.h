// The one way a benchmark program reports its figures. A program announces every figure it
// measures before measuring, then reports each figure's median over repeated rounds. Each
// announcement and report is one line on standard output, flushed at once:
//
//   @bench <name> <unit> <goal> <median> <reference> [note]
//
// goal is "<=N", ">=N" or "-" (none); median is a number, or "?" while only announced;
// reference names the figure this one is divided by in the table ("-" for none); the note is
// free text to the end of the line. A figure reported twice keeps the last line.
#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace bench {

struct Goal {
  enum class Kind { NoLimit, AtMost, AtLeast };
  Kind kind = Kind::NoLimit;
  double limit = 0;
};

inline Goal AtMost(double limit) {
  return Goal{Goal::Kind::AtMost, limit};
}
inline Goal AtLeast(double limit) {
  return Goal{Goal::Kind::AtLeast, limit};
}

struct Figure {
  std::string name;  // one word: no spaces
  std::string unit;  // one word: ms, us, s, MiB, %, ...
  Goal goal;
  std::string reference;  // another figure's name, or empty
};

// Prints the announcement line of each figure.
void Announce(const std::vector<Figure>& figures);
// Prints the figure's line with its median and an optional note.
void Report(const Figure& figure, double median, const std::string& note = "");

// The median of the values (the mean of the middle two for an even count); NaN for none.
double Median(std::vector<double> values);

// Runs measure() rounds times and returns the median of what it returned.
template <typename Measure>
double MedianOf(int rounds, Measure measure) {
  std::vector<double> values;
  for (int r = 0; r < rounds; ++r) values.push_back(measure());
  return Median(std::move(values));
}

// Milliseconds per call of f, averaged over calls calls.
template <typename F>
double MillisecondsPerCall(int calls, F f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
             .count() /
         calls;
}

// Rounds most benchmarks repeat their measurement for.
constexpr int kRounds = 7;

}  // namespace bench
