// The benchmark table: figure lines written by the programs' shared report are read back,
// judged against their goals, divided by their references, and a failed program, a figure never
// measured or a missed goal shows in the table and in the exit status.
#include <gtest/gtest.h>

#include <cmath>

#include "report/report.h"
#include "report/table.h"

namespace {

using bench::Row;
using Result = Row::Result;

const Row* Find(const std::vector<Row>& rows, const std::string& figure) {
  for (const Row& r : rows)
    if (r.figure == figure) return &r;
  return nullptr;
}

std::vector<Result> ProgramProblems(const std::vector<Row>& rows) {
  std::vector<Result> out;
  for (const Row& r : rows)
    if (r.figure.empty()) out.push_back(r.result);
  return out;
}

TEST(BenchReport, WrittenLinesReadBackWithGoalsMediansReferencesAndNotes) {
  testing::internal::CaptureStdout();
  const bench::Figure frame{"frame", "ms", {}, "clear"};
  const bench::Figure clear{"clear", "ms", bench::AtMost(0.5), ""};
  const bench::Figure ticks{"ticks", "per_s", bench::AtLeast(900), ""};
  bench::Announce({frame, clear, ticks});
  bench::Report(clear, 0.25);
  bench::Report(frame, 2.5e-5 * 40000, "36 items, 4 buttons");
  bench::Report(ticks, 899.5);
  const auto rows = bench::Collect({{"bench_x", 0, testing::internal::GetCapturedStdout()}});

  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].figure, "frame") << "the order of the announcement";
  EXPECT_EQ(rows[0].result, Result::NoGoal);
  ASSERT_TRUE(rows[0].ratio.has_value());
  EXPECT_DOUBLE_EQ(*rows[0].ratio, 4.0);
  EXPECT_EQ(rows[0].note, "36 items, 4 buttons");
  EXPECT_EQ(rows[1].goal.kind, bench::Goal::Kind::AtMost);
  EXPECT_DOUBLE_EQ(rows[1].goal.limit, 0.5);
  EXPECT_EQ(rows[1].result, Result::Met);
  EXPECT_EQ(rows[2].result, Result::Missed);
  EXPECT_DOUBLE_EQ(*rows[2].median, 899.5);
  EXPECT_EQ(bench::ExitStatus(rows), 3);
}

struct Case {
  const char* name;  // the test's name
  const char* what;
  int status;
  const char* output;
  std::vector<std::pair<const char*, Result>> figures;
  std::vector<Result> programProblems;
  int exitStatus;
};

class BenchTable : public testing::TestWithParam<Case> {};

TEST_P(BenchTable, JudgesEachFigureAndTheRun) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.what);
  const auto rows = bench::Collect({{"bench_a", c.status, c.output}});
  for (const auto& [figure, result] : c.figures) {
    const Row* row = Find(rows, figure);
    ASSERT_NE(row, nullptr) << figure;
    EXPECT_EQ(row->result, result) << figure;
  }
  EXPECT_EQ(ProgramProblems(rows), c.programProblems);
  EXPECT_EQ(bench::ExitStatus(rows), c.exitStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BenchTable,
    testing::Values(
        Case{"GoalsMetAtTheirLimits",
             "goals met exactly at their limits, other lines ignored",
             0,
             "warming up\n@bench a ms <=5 5 -\n@bench b n >=900 900 -\n@bench c ms - 1 -\n",
             {{"a", Result::Met}, {"b", Result::Met}, {"c", Result::NoGoal}},
             {},
             0},
        Case{"AnnouncedNeverMeasured",
             "a figure announced and never measured",
             0,
             "@bench a ms <=5 ? -\n@bench b ms <=5 ? -\n@bench b ms <=5 1 -\n",
             {{"a", Result::NotMeasured}, {"b", Result::Met}},
             {},
             1},
        Case{"CrashedAfterFirstFigure",
             "a program that crashed after its first figure",
             139,
             "@bench a ms <=5 ? -\n@bench b ms <=5 ? -\n@bench a ms <=5 9 -\n",
             {{"a", Result::Missed}, {"b", Result::NotMeasured}},
             {Result::Failed},
             1},
        Case{"PrintedNothing", "a program that printed nothing", 0, "", {}, {Result::Failed}, 1},
        Case{"FailedButMeasuredAll",
             "a failed program that still measured everything",
             1,
             "@bench a ms <=5 1 -\n",
             {{"a", Result::Met}},
             {Result::Failed},
             1},
        Case{"UnreadableLines",
             "unreadable lines",
             0,
             "@bench a ms <=x 1 -\n@bench b ms <=5 fast -\n@bench c ms\n@bench d ms <=5 nan -\n"
             "@bench e ms <=5 1 -\n",
             {{"e", Result::Met}},
             {Result::Failed},
             1},
        Case{"ReferenceNeverMeasured",
             "a reference that was never measured",
             0,
             "@bench a ms - 2 b\n@bench b ms - ? -\n@bench c ms - 2 nothing\n",
             {{"a", Result::NoReference}, {"b", Result::NotMeasured}, {"c", Result::NoReference}},
             {},
             1},
        Case{"MissedGoalWithFailure",
             "a missed goal with a failure reports the failure",
             2,
             "@bench a ms <=5 6 -\n",
             {{"a", Result::Missed}},
             {Result::Failed},
             1}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(BenchTable, AFigureNameTakenByAnotherProgramIsAProblem) {
  const auto rows = bench::Collect(
      {{"bench_a", 0, "@bench f ms - 1 -\n"}, {"bench_b", 0, "@bench f ms - 9 -\n"}});
  ASSERT_NE(Find(rows, "f"), nullptr);
  EXPECT_EQ(*Find(rows, "f")->median, 1);
  EXPECT_EQ(ProgramProblems(rows), std::vector<Result>{Result::Failed});
  EXPECT_EQ(bench::ExitStatus(rows), 1);
}

TEST(BenchTable, ReferencesReachAcrossPrograms) {
  const auto rows = bench::Collect(
      {{"bench_a", 0, "@bench frame ms - 30 clear\n"}, {"bench_b", 0, "@bench clear ms - 3 -\n"}});
  ASSERT_TRUE(Find(rows, "frame")->ratio.has_value());
  EXPECT_DOUBLE_EQ(*Find(rows, "frame")->ratio, 10);
}

TEST(BenchTable, RenderedLinesCarryTheMarks) {
  const auto rows = bench::Collect({{"bench_a", 0,
                                     "@bench frame ms - 30 clear\n@bench clear ms <=1 3 -\n"
                                     "@bench late s <=0.5 ? -\n"},
                                    {"bench_b", 134, ""}});
  const std::string text = bench::Render(rows);
  auto lineOf = [&](const std::string& word) {
    const auto at = text.find("  " + word + " ");
    if (at == std::string::npos) return std::string();
    const auto start = text.rfind('\n', at) + 1;
    return text.substr(start, text.find('\n', at) - start);
  };
  EXPECT_NE(lineOf("frame").find("10x clear"), std::string::npos) << text;
  EXPECT_NE(lineOf("clear").find("MISSED"), std::string::npos) << text;
  EXPECT_NE(lineOf("clear").find("<= 1 ms"), std::string::npos) << text;
  EXPECT_NE(lineOf("late").find("NOT MEASURED"), std::string::npos) << text;
  EXPECT_NE(text.find("bench_b\n"), std::string::npos) << text;
  EXPECT_NE(lineOf("(program)").find("FAILED"), std::string::npos) << text;
  EXPECT_NE(text.find("ended with status 134"), std::string::npos) << text;
}

TEST(BenchReport, MedianOfOddEvenAndNoRounds) {
  EXPECT_EQ(bench::Median({5, 1, 3}), 3);
  EXPECT_EQ(bench::Median({4, 1, 3, 2}), 2.5);
  EXPECT_TRUE(std::isnan(bench::Median({})));
  int round = 0;
  EXPECT_EQ(bench::MedianOf(5, [&] { return double(++round) * 2; }), 6);
  EXPECT_EQ(round, 5);
}

TEST(BenchReport, AnUnmeasurableMedianIsWrittenAsNotMeasured) {
  testing::internal::CaptureStdout();
  bench::Report({"a", "ms", bench::AtMost(1), ""}, bench::Median({}));
  const auto rows = bench::Collect({{"bench_a", 0, testing::internal::GetCapturedStdout()}});
  EXPECT_EQ(Find(rows, "a")->result, Result::NotMeasured);
}

}  // namespace
