// Writing the figures' lines (format in report.h) and the median of a measurement's rounds.
#include "report/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

namespace {

std::string GoalText(const Goal& goal) {
  char text[64];
  switch (goal.kind) {
    case Goal::Kind::AtMost:
      std::snprintf(text, sizeof text, "<=%g", goal.limit);
      return text;
    case Goal::Kind::AtLeast:
      std::snprintf(text, sizeof text, ">=%g", goal.limit);
      return text;
    case Goal::Kind::NoLimit:
      break;
  }
  return "-";
}

void PrintLine(const Figure& f, const std::string& median, const std::string& note) {
  std::printf("@bench %s %s %s %s %s%s%s\n", f.name.c_str(), f.unit.c_str(),
              GoalText(f.goal).c_str(), median.c_str(),
              f.reference.empty() ? "-" : f.reference.c_str(), note.empty() ? "" : " ",
              note.c_str());
  // Standard output is a file under ./dev bench: a program that crashes later keeps its lines.
  std::fflush(stdout);
}

}  // namespace

void Announce(const std::vector<Figure>& figures) {
  for (const Figure& f : figures) PrintLine(f, "?", "");
}

void Report(const Figure& figure, double median, const std::string& note) {
  char text[64] = "?";
  if (std::isfinite(median)) std::snprintf(text, sizeof text, "%.6g", median);
  PrintLine(figure, text, note);
}

double Median(std::vector<double> values) {
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace bench
