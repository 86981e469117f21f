// One ordered record of the calls the fake back ends receive, so a test can check the order
// of steps that reach different services (windows, timers, forms, the process).
#pragma once
#include <string>
#include <vector>

namespace platform::fake {

class CallLog {
 public:
  // Becomes the active log for its lifetime.
  CallLog();
  ~CallLog();
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  // The position of the first line that starts with prefix, or -1.
  int IndexOf(const std::string& prefix) const;
  void Add(std::string line) { lines_.push_back(std::move(line)); }

 private:
  std::vector<std::string> lines_;
};

// Appends to the active log, if any.
void Record(std::string line);

}  // namespace platform::fake
