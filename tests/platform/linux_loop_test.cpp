// The real message loop: timers tick on real time, interleave, never build a backlog, and
// readable descriptors come before due ticks. Counts and order only, with generous bounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/loop.h"

namespace {

// The loop's callbacks are plain function pointers, as the platform's timer service has.
std::vector<std::string>* events = nullptr;
std::uintptr_t stopId = 0;
int busyMs = 0;

void Record(const char* name) {
  events->push_back(name);
}
void OnFast(platform::HWND, std::uint32_t, std::uintptr_t, std::uint32_t) {
  Record("fast");
}
void OnSlow(platform::HWND, std::uint32_t, std::uintptr_t, std::uint32_t) {
  Record("slow");
}
void OnBusy(platform::HWND, std::uint32_t, std::uintptr_t, std::uint32_t) {
  Record("busy");
  std::this_thread::sleep_for(std::chrono::milliseconds(busyMs));
}
void OnStop(platform::HWND, std::uint32_t, std::uintptr_t id, std::uint32_t) {
  platform::KillTimer(0, id);
  platform::PostQuitMessage(7);
}

int Count(const std::vector<std::string>& v, const char* name) {
  int n = 0;
  for (const auto& e : v) n += e == name;
  return n;
}

class LinuxLoop : public ::testing::Test {
 protected:
  void SetUp() override { events = &recorded; }
  void TearDown() override {
    for (auto id : started) platform::KillTimer(0, id);
    events = nullptr;
  }
  std::uintptr_t Start(std::uint32_t ms, platform::TIMERPROC proc) {
    auto id = platform::SetTimer(0, 0, ms, proc);
    EXPECT_NE(id, 0u);
    started.push_back(id);
    return id;
  }
  int RunFor(std::uint32_t ms) {
    stopId = Start(ms, &OnStop);
    return platform::RunMessageLoop();
  }
  std::vector<std::string> recorded;
  std::vector<std::uintptr_t> started;
};

TEST_F(LinuxLoop, AOneMillisecondTimerTicksEveryTenMillisecondsAndQuitCodeReturns) {
  Start(1, &OnFast);
  EXPECT_EQ(RunFor(500), 7);
  // Thread timers tick no faster than every 10 ms: about 50 on an idle machine.
  EXPECT_GT(Count(recorded, "fast"), 10);
  EXPECT_LE(Count(recorded, "fast"), 50);
}

TEST_F(LinuxLoop, TwoTimersInterleave) {
  Start(10, &OnFast);
  Start(25, &OnSlow);
  RunFor(500);
  int fast = Count(recorded, "fast"), slow = Count(recorded, "slow");
  EXPECT_GT(slow, 5);
  EXPECT_GT(fast, slow);
  // Interleaved: never a long run of slow ticks without a fast one between them.
  int run = 0, longest = 0;
  for (const auto& e : recorded) {
    run = e == "slow" ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LE(longest, 2);
}

TEST_F(LinuxLoop, BusyHandlerGetsOneTickNotABacklog) {
  busyMs = 20;
  Start(1, &OnBusy);
  RunFor(300);
  // Each tick takes 20 ms, so at most about 15 fit; a backlog would replay hundreds.
  int busy = Count(recorded, "busy");
  EXPECT_GE(busy, 3);
  EXPECT_LE(busy, 16);
}

TEST_F(LinuxLoop, ReadableDescriptorComesBeforeADueTick) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  platform::AddLoopSource(fds[0], [&] {
    char c;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    Record("input");
  });
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Start(1, &OnFast);  // due (after 10 ms) before the loop first looks
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  platform::PostTask([] { Record("task"); });
  RunFor(50);
  platform::RemoveLoopSource(fds[0]);
  close(fds[0]);
  close(fds[1]);
  ASSERT_GE(recorded.size(), 3u);
  EXPECT_EQ(recorded[0], "input");
  EXPECT_EQ(recorded[1], "task");
  EXPECT_EQ(recorded[2], "fast");
}

// Pumps stay registered for the rest of the program: this one counts into a static.
int pumped = 0;
int pumpedAtInput = -1;     // pumps run before the source's callback
int pumpedAfterInput = -1;  // pumps run before the first tick after it
void OnTickAfterInput(platform::HWND, std::uint32_t, std::uintptr_t, std::uint32_t) {
  if (pumpedAtInput >= 0 && pumpedAfterInput < 0) pumpedAfterInput = pumped;
}

TEST_F(LinuxLoop, PumpsRunAfterInputAndOtherwiseEveryFewMilliseconds) {
  static bool added = false;
  if (!added) platform::AddLoopPump([] { ++pumped; });
  added = true;
  pumped = 0;
  pumpedAtInput = pumpedAfterInput = -1;
  // Eight 10 ms timers 1.25 ms apart: a turn with a tick about every 1.25 ms.
  for (int i = 0; i < 8; ++i) {
    Start(10, &OnFast);
    std::this_thread::sleep_for(std::chrono::microseconds(1250));
  }
  RunFor(200);
  // A pump at most every 10 ms: about 20 in 200 ms, not 160.
  EXPECT_GE(pumped, 5);
  EXPECT_LE(pumped, 24);
  EXPECT_GT(Count(recorded, "fast"), 2 * pumped) << "ticks come in turns without a pump";

  // Input from a source is followed by the pumps in the same turn, before the next tick.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  platform::AddLoopSource(fds[0], [&] {
    char c;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    pumpedAtInput = pumped;
  });
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(write(fds[1], "x", 1), 1);
  });
  Start(1, &OnTickAfterInput);
  RunFor(60);
  writer.join();
  platform::RemoveLoopSource(fds[0]);
  close(fds[0]);
  close(fds[1]);
  ASSERT_GE(pumpedAtInput, 0);
  EXPECT_GE(pumpedAfterInput, pumpedAtInput + 1);
}

TEST_F(LinuxLoop, ClockIsMonotonicNanoseconds) {
  auto a = platform::QueryPerformanceCounter();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  auto b = platform::QueryPerformanceCounter();
  EXPECT_GT(b - a, 1'000'000);
  EXPECT_EQ(platform::PerformanceFrequency, 1'000'000'000);
  EXPECT_EQ(platform::SetTimer(42, 0, 1, &OnFast), 0u);  // only windowless timers exist
}

}  // namespace
