// Timer objects on the virtual-clock loop: starting, restarting, intervals, the registry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/fake/fake_loop.h"
#include "timers/Timer.h"
#include "timers/modTimer.h"

namespace {

using timers::Timer;

struct TimerCase {
  std::string name;
  // Prepares and drives the timer; returns the ms offsets (from the start of the case) at
  // which Timer was raised within the observed window.
  std::function<void(platform::fake::FakeLoop&, Timer&)> act;
  std::vector<std::int64_t> expectedTicks;  // ms after the start of the case
  bool expectedEnabled;
};

void PrintTo(const TimerCase& c, std::ostream* os) {
  *os << c.name;
}

class TimerTable : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerTable, TicksAndState) {
  platform::fake::FakeLoop loop;
  auto timer = Timer::Create();
  std::vector<std::int64_t> ticks;
  const std::int64_t start = loop.NowNanoseconds();
  timer->OnTimer = [&] { ticks.push_back((loop.NowNanoseconds() - start) / 1'000'000); };
  GetParam().act(loop, *timer);
  EXPECT_EQ(ticks, GetParam().expectedTicks);
  EXPECT_EQ(timer->Enabled(), GetParam().expectedEnabled);
  timer->Enabled(false);
  EXPECT_EQ(timers::RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerTable,
                         ::testing::Values(TimerCase{"NewTimerTicksEvery2000ms",
                                                     [](auto& loop, Timer& t) {
                                                       EXPECT_EQ(t.Interval, 2000);
                                                       EXPECT_FALSE(t.Enabled());
                                                       t.Enabled(true);
                                                       loop.Advance(4500);
                                                     },
                                                     {2000, 4000},
                                                     true},
                                           TimerCase{"IntervalZeroNeverStarts",
                                                     [](auto& loop, Timer& t) {
                                                       t.Interval = 0;
                                                       t.Enabled(true);
                                                       loop.Advance(100);
                                                     },
                                                     {},
                                                     false},
                                           TimerCase{"NegativeIntervalStopsARunningTimer",
                                                     [](auto& loop, Timer& t) {
                                                       t.Interval = 10;
                                                       t.Enabled(true);
                                                       loop.Advance(15);
                                                       t.Interval = -1;
                                                       t.Enabled(true);
                                                       loop.Advance(100);
                                                     },
                                                     {10},
                                                     false},
                                           TimerCase{"EnabledTrueOnRunningTimerRestarts",
                                                     [](auto& loop, Timer& t) {
                                                       t.Interval = 100;
                                                       t.Enabled(true);
                                                       loop.Advance(60);
                                                       t.Enabled(true);
                                                       loop.Advance(200);
                                                     },
                                                     {160, 260},
                                                     true},
                                           TimerCase{"EnabledFalseOnStoppedTimerDoesNothing",
                                                     [](auto& loop, Timer& t) {
                                                       t.Enabled(false);
                                                       loop.Advance(3000);
                                                     },
                                                     {},
                                                     false},
                                           TimerCase{"IntervalChangeWaitsForNextStart",
                                                     [](auto& loop, Timer& t) {
                                                       t.Interval = 100;
                                                       t.Enabled(true);
                                                       t.Interval = 30;
                                                       loop.Advance(210);
                                                       t.Enable();
                                                       loop.Advance(70);
                                                     },
                                                     {100, 200, 240, 270},
                                                     true},
                                           TimerCase{"EnableTimerSameIntervalRestarts",
                                                     [](auto& loop, Timer& t) {
                                                       t.EnableTimer(50);
                                                       loop.Advance(40);
                                                       t.EnableTimer(50);
                                                       loop.Advance(100);
                                                     },
                                                     {90, 140},
                                                     true},
                                           TimerCase{"EnableTimerOtherIntervalRestartsWithIt",
                                                     [](auto& loop, Timer& t) {
                                                       t.EnableTimer(50);
                                                       loop.Advance(60);
                                                       t.EnableTimer(20);
                                                       loop.Advance(45);
                                                     },
                                                     {50, 80, 100},
                                                     true},
                                           TimerCase{"DisableStops",
                                                     [](auto& loop, Timer& t) {
                                                       t.Interval = 10;
                                                       t.Enable();
                                                       loop.Advance(25);
                                                       t.Disable();
                                                       loop.Advance(100);
                                                     },
                                                     {10, 20},
                                                     false}),
                         [](const auto& info) { return info.param.name; });

TEST(Timer, EachStartTakesAFreshId) {
  platform::fake::FakeLoop loop;
  auto t = Timer::Create();
  t->Interval = 5;
  t->Enabled(true);
  auto first = t->TimerId();
  t->Reset();
  EXPECT_NE(first, 0u);
  EXPECT_NE(t->TimerId(), first);
  EXPECT_EQ(timers::FindRunning(first), nullptr);
  EXPECT_EQ(timers::FindRunning(t->TimerId()), t);
  t->Enabled(false);
}

TEST(Timer, TickForUnknownIdStopsThatTimer) {
  platform::fake::FakeLoop loop;
  auto id = platform::SetTimer(0, 0, 10, &timers::TimerProc);
  ASSERT_NE(id, 0u);
  loop.Advance(10);                          // TimerProc finds no object and kills it
  EXPECT_FALSE(platform::KillTimer(0, id));  // already gone
}

TEST(Timer, ReleasedRunningTimerKeepsTicking) {
  platform::fake::FakeLoop loop;
  int ticks = 0;
  std::uintptr_t id = 0;
  {
    auto t = Timer::Create();
    t->Interval = 10;
    t->OnTimer = [&ticks] { ++ticks; };
    t->Enabled(true);
    id = t->TimerId();
  }
  loop.Advance(35);
  EXPECT_EQ(ticks, 3);
  auto kept = timers::FindRunning(id);
  ASSERT_NE(kept, nullptr);
  kept->Enabled(false);
  EXPECT_EQ(timers::RunningCount(), 0u);
}

TEST(Timer, HandlerThatThrowsEndsOnlyThatTick) {
  platform::fake::FakeLoop loop;
  auto t = Timer::Create();
  int ticks = 0;
  t->Interval = 10;
  t->OnTimer = [&ticks] {
    ++ticks;
    throw std::runtime_error("handler failed");
  };
  t->Enabled(true);
  loop.Advance(30);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(t->Enabled());
  t->Enabled(false);
}

TEST(FakeLoop, BusyHandlerYieldsOneTickNotABacklog) {
  platform::fake::FakeLoop loop;
  auto t = Timer::Create();
  int ticks = 0;
  t->Interval = 1;
  t->OnTimer = [&] {
    ++ticks;
    loop.Busy(50);
  };
  t->Enabled(true);
  loop.Advance(100);
  EXPECT_EQ(ticks, 2);  // at 1 ms (busy until 51) and at 51 ms (busy until 101)
  t->Enabled(false);
}

}  // namespace
