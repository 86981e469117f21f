// The real message loop: ppoll(2) over the registered descriptors, posted tasks, then at
// most one timer tick per idle turn.
#include "platform/linux/linux_loop.h"

#include <poll.h>
#include <time.h>

#include <deque>
#include <map>
#include <vector>

#include "platform/timer_queue.h"

namespace platform {

namespace {

class Linux final : public LoopBackend {
 public:
  std::uintptr_t SetTimer(std::uint32_t elapseMs, TIMERPROC proc) override {
    return timers_.Add(elapseMs, proc, NowNanoseconds());
  }
  bool KillTimer(std::uintptr_t id) override { return timers_.Remove(id); }

  std::int64_t NowNanoseconds() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
  }

  void AddSource(int fd, std::function<void()> onReadable) override {
    sources_[fd] = std::move(onReadable);
  }
  void RemoveSource(int fd) override { sources_.erase(fd); }
  void AddPump(std::function<void()> pump) override { pumps_.push_back(std::move(pump)); }
  void Post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }

  int Run() override {
    quit_ = false;
    while (!quit_) Turn();
    return exitCode_;
  }

  void Quit(int exitCode) override {
    exitCode_ = exitCode;
    quit_ = true;
  }

 private:
  // One turn: wait for input or the next deadline, deliver input, then (idle) one tick.
  void Turn() {
    std::vector<pollfd> fds;
    fds.reserve(sources_.size());
    for (const auto& [fd, cb] : sources_) fds.push_back(pollfd{fd, POLLIN, 0});

    std::optional<std::int64_t> wait;
    if (tasks_.empty())
      wait = timers_.TimeToNextDue(NowNanoseconds());
    else
      wait = 0;
    timespec timeout{};
    if (wait) {
      timeout.tv_sec = *wait / 1'000'000'000;
      timeout.tv_nsec = *wait % 1'000'000'000;
    }
    int ready = ppoll(fds.data(), fds.size(), wait ? &timeout : nullptr, nullptr);

    bool hadInput = false;
    if (ready > 0) {
      for (const pollfd& p : fds) {
        if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        auto it = sources_.find(p.fd);  // a callback may have removed it
        if (it == sources_.end()) continue;
        auto cb = it->second;
        cb();
        hadInput = true;
      }
    }
    // Pumps cost system calls even when their library holds nothing: they run after input from
    // a source and otherwise once per pump period, not in every turn the timers make.
    const std::int64_t now = NowNanoseconds();
    if (hadInput || now - lastPump_ >= kPumpPeriodNs) {
      lastPump_ = now;
      for (std::size_t i = 0; i < pumps_.size() && !quit_; ++i) pumps_[i]();
    }
    while (!tasks_.empty() && !quit_) {
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      task();
      hadInput = true;
    }
    if (quit_ || hadInput) return;  // input first: look again before any tick
    timers_.DeliverOne(NowNanoseconds());
  }

  static constexpr std::int64_t kPumpPeriodNs = 10'000'000;

  TimerQueue timers_;
  std::int64_t lastPump_ = 0;
  std::map<int, std::function<void()>> sources_;
  std::vector<std::function<void()>> pumps_;
  std::deque<std::function<void()>> tasks_;
  bool quit_ = false;
  int exitCode_ = 0;
};

}  // namespace

LoopBackend& LinuxLoop() {
  static Linux* loop = new Linux;  // lives for the whole process, never destroyed
  return *loop;
}

}  // namespace platform
