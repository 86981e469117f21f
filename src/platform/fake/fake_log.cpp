// The active call log of the fake back ends.
#include "platform/fake/fake_log.h"

namespace platform::fake {

namespace {
CallLog* active = nullptr;
}

CallLog::CallLog() {
  active = this;
}
CallLog::~CallLog() {
  if (active == this) active = nullptr;
}

int CallLog::IndexOf(const std::string& prefix) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

void Record(std::string line) {
  if (active != nullptr) active->Add(std::move(line));
}

}  // namespace platform::fake
