// Reading the figures' lines of the benchmark programs and making the table of them.
#include "report/table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace bench {

namespace {

constexpr const char* kPrefix = "@bench ";

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

bool ParseGoal(const std::string& text, Goal& goal) {
  if (text == "-") {
    goal = Goal{};
    return true;
  }
  if (text.size() < 3) return false;
  const std::string op = text.substr(0, 2);
  if (op != "<=" && op != ">=") return false;
  goal.kind = op == "<=" ? Goal::Kind::AtMost : Goal::Kind::AtLeast;
  return ParseNumber(text.substr(2), goal.limit);
}

// One "@bench" line as a row (result still to be judged); false when it cannot be read.
bool ParseLine(const std::string& line, Row& row) {
  std::istringstream in(line.substr(std::string(kPrefix).size()));
  std::string goal, median, reference;
  if (!(in >> row.figure >> row.unit >> goal >> median >> reference)) return false;
  if (!ParseGoal(goal, row.goal)) return false;
  row.median.reset();
  double value = 0;
  if (median != "?") {
    if (!ParseNumber(median, value)) return false;
    row.median = value;
  }
  row.reference = reference == "-" ? "" : reference;
  std::getline(in >> std::ws, row.note);
  return true;
}

Row ProgramProblem(const std::string& program, const std::string& note) {
  Row row;
  row.program = program;
  row.note = note;
  row.result = Row::Result::Failed;
  return row;
}

// The rows of one program's output, and a row for each of its problems.
std::vector<Row> RowsOf(const ProgramRun& run) {
  std::vector<Row> rows;
  std::istringstream in(run.output);
  std::string line;
  bool unreadable = false;
  while (std::getline(in, line)) {
    if (line.rfind(kPrefix, 0) != 0) continue;
    Row row;
    row.program = run.program;
    if (!ParseLine(line, row)) {
      unreadable = true;
      continue;
    }
    auto same = std::find_if(rows.begin(), rows.end(),
                             [&](const Row& r) { return r.figure == row.figure; });
    if (same != rows.end())
      *same = row;
    else
      rows.push_back(row);
  }
  if (run.status != 0)
    rows.push_back(ProgramProblem(run.program, "ended with status " + std::to_string(run.status)));
  if (unreadable) rows.push_back(ProgramProblem(run.program, "printed an unreadable figure line"));
  if (rows.empty()) rows.push_back(ProgramProblem(run.program, "printed no figure"));
  return rows;
}

Row::Result Judge(const Row& row) {
  if (!row.median) return Row::Result::NotMeasured;
  switch (row.goal.kind) {
    case Goal::Kind::AtMost:
      return *row.median <= row.goal.limit ? Row::Result::Met : Row::Result::Missed;
    case Goal::Kind::AtLeast:
      return *row.median >= row.goal.limit ? Row::Result::Met : Row::Result::Missed;
    case Goal::Kind::NoLimit:
      break;
  }
  return Row::Result::NoGoal;
}

std::string Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, std::fabs(v) >= 100 ? "%.0f" : "%.3g", v);
  return text;
}

std::string GoalCell(const Row& row) {
  switch (row.goal.kind) {
    case Goal::Kind::AtMost:
      return "<= " + Number(row.goal.limit) + " " + row.unit;
    case Goal::Kind::AtLeast:
      return ">= " + Number(row.goal.limit) + " " + row.unit;
    case Goal::Kind::NoLimit:
      break;
  }
  return row.figure.empty() ? "" : "-";
}

std::string ResultCell(Row::Result result) {
  switch (result) {
    case Row::Result::Met:
      return "ok";
    case Row::Result::NoGoal:
      return "";
    case Row::Result::Missed:
      return "MISSED";
    case Row::Result::NotMeasured:
      return "NOT MEASURED";
    case Row::Result::NoReference:
      return "NO REFERENCE";
    case Row::Result::Failed:
      return "FAILED";
  }
  return "?";
}

}  // namespace

std::vector<Row> Collect(const std::vector<ProgramRun>& runs) {
  std::vector<Row> rows;
  std::map<std::string, std::string> owner;  // figure -> program that reported it first
  for (const ProgramRun& run : runs) {
    for (Row& row : RowsOf(run)) {
      if (!row.figure.empty()) {
        auto [at, fresh] = owner.emplace(row.figure, run.program);
        if (!fresh) {
          rows.push_back(ProgramProblem(run.program, row.figure + " is " + at->second + "'s"));
          continue;
        }
      }
      rows.push_back(row);
    }
  }
  for (Row& row : rows) {
    if (row.figure.empty()) continue;
    row.result = Judge(row);
    if (row.reference.empty() || !row.median) continue;
    auto ref = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
      return !r.figure.empty() && r.figure == row.reference;
    });
    if (ref != rows.end() && ref->median && *ref->median != 0)
      row.ratio = *row.median / *ref->median;
    else if (row.result != Row::Result::Missed)
      row.result = Row::Result::NoReference;
  }
  return rows;
}

std::string Render(const std::vector<Row>& rows) {
  struct Cells {
    std::string figure, goal, median, ratio, result, note;
  };
  std::vector<Cells> cells;
  std::vector<std::string> heading;  // the program name before its first row, else empty
  std::string program;
  for (const Row& row : rows) {
    heading.push_back(row.program != program ? row.program : "");
    program = row.program;
    Cells c;
    c.figure = row.figure.empty() ? "(program)" : row.figure;
    c.goal = GoalCell(row);
    if (row.median) c.median = Number(*row.median) + " " + row.unit;
    if (row.ratio)
      c.ratio = Number(*row.ratio) + "x " + row.reference;
    else if (!row.reference.empty())
      c.ratio = "(" + row.reference + " not measured)";
    c.result = ResultCell(row.result);
    c.note = row.note;
    cells.push_back(c);
  }
  Cells head{"figure", "goal", "median", "ratio", "result", "note"};
  std::size_t w[5] = {head.figure.size(), head.goal.size(), head.median.size(), head.ratio.size(),
                      head.result.size()};
  for (const Cells& c : cells) {
    w[0] = std::max(w[0], c.figure.size() + 2);
    w[1] = std::max(w[1], c.goal.size());
    w[2] = std::max(w[2], c.median.size());
    w[3] = std::max(w[3], c.ratio.size());
    w[4] = std::max(w[4], c.result.size());
  }
  auto line = [&](const std::string& figure, const Cells& c) {
    char text[1024];
    std::snprintf(text, sizeof text, "%-*s  %-*s  %*s  %-*s  %-*s  %s", int(w[0]), figure.c_str(),
                  int(w[1]), c.goal.c_str(), int(w[2]), c.median.c_str(), int(w[3]),
                  c.ratio.c_str(), int(w[4]), c.result.c_str(), c.note.c_str());
    std::string s = text;
    s.erase(s.find_last_not_of(' ') + 1);
    return s + "\n";
  };
  std::string out = line(head.figure, head);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!heading[i].empty()) out += heading[i] + "\n";
    out += line("  " + cells[i].figure, cells[i]);
  }
  return out;
}

int ExitStatus(const std::vector<Row>& rows) {
  bool missed = false;
  for (const Row& row : rows) {
    switch (row.result) {
      case Row::Result::NotMeasured:
      case Row::Result::NoReference:
      case Row::Result::Failed:
        return 1;
      case Row::Result::Missed:
        missed = true;
        break;
      case Row::Result::Met:
      case Row::Result::NoGoal:
        break;
    }
  }
  return missed ? 3 : 0;
}

}  // namespace bench
