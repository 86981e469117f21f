// The virtual-clock message loop used by unit tests.
#include "platform/fake/fake_loop.h"

#include "platform/fake/fake_log.h"
#include "platform/services.h"

namespace platform::fake {

FakeLoop::FakeLoop() {
  UseService(&Services::loop, this);
}
FakeLoop::~FakeLoop() {
  UseService(&Services::loop, nullptr);
}

std::uintptr_t FakeLoop::SetTimer(std::uint32_t elapseMs, TIMERPROC proc) {
  Record("SetTimer " + std::to_string(elapseMs));
  return timers_.Add(elapseMs, proc, nowNs_);
}

bool FakeLoop::KillTimer(std::uintptr_t id) {
  Record("KillTimer");
  return timers_.Remove(id);
}

void FakeLoop::RunTasks() {
  for (auto& pump : pumps_) pump();
  while (!tasks_.empty()) {
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    task();
  }
}

void FakeLoop::Drain() {
  Advance(0);
}

void FakeLoop::Advance(std::int64_t ms) {
  const std::int64_t end = nowNs_ + ms * 1'000'000;
  RunTasks();
  for (;;) {
    auto wait = timers_.TimeToNextDue(nowNs_);
    if (!wait || nowNs_ + *wait > end) break;
    nowNs_ += *wait;
    timers_.DeliverOne(nowNs_);
    RunTasks();
  }
  if (nowNs_ < end) nowNs_ = end;
}

int FakeLoop::Run() {
  Drain();
  return exitCode_;
}

void FakeLoop::Quit(int exitCode) {
  quit_ = true;
  exitCode_ = exitCode;
}

}  // namespace platform::fake
