// The benchmark table: reads the figures' lines (report.h) that each benchmark program printed,
// with the program's exit status, and makes one table of figure, goal, median, ratio against
// the reference and the result, plus the exit status of the whole run.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "report/report.h"

namespace bench {

// One program's run: its name, exit status and everything it printed on standard output.
struct ProgramRun {
  std::string program;
  int status = 0;
  std::string output;
};

struct Row {
  enum class Result {
    Met,          // measured, within its goal
    NoGoal,       // measured, no goal to meet
    Missed,       // measured, outside its goal
    NotMeasured,  // announced but never reported with a median
    NoReference,  // the figure it is compared with was never measured
    Failed,       // the program failed, printed no figure or an unreadable line
  };
  std::string program;
  std::string figure;  // empty on a row about the program itself
  std::string unit;
  Goal goal;
  std::optional<double> median;
  std::string reference;
  std::optional<double> ratio;
  std::string note;
  Result result = Result::NoGoal;
};

// Rows in the programs' order, each program's figures in the order first announced.
std::vector<Row> Collect(const std::vector<ProgramRun>& runs);
// The table as text, one program after the other.
std::string Render(const std::vector<Row>& rows);
// 0 when every figure was measured and met its goal; 1 when a program failed or a figure (or
// a reference) was not measured; else 3 when a goal was missed.
int ExitStatus(const std::vector<Row>& rows);

}  // namespace bench
