// The start-up's checks of the session and the data folder, and how a failed start ends.
#include "app/start_checks.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace app {

namespace {

// Why the folder cannot be listed ("No such file or directory"); empty when it can.
std::string FolderFailure(const std::string& path) {
  std::error_code error;
  std::filesystem::directory_iterator listing(path, error);
  return error ? error.message() : std::string();
}

}  // namespace

void FailStart(const std::string& cause) {
  std::fprintf(stderr, "tarvel: %s\n", cause.c_str());
  std::fflush(stderr);
  platform::ExitProcess(1);
}

bool SessionAndDataReady() {
  if (const std::string reason = platform::FormsUnavailable(); !reason.empty()) {
    FailStart(reason);
    return false;
  }
  const std::string data = platform::ResolveAppPath("\\3DEngine");
  if (const std::string reason = FolderFailure(data); !reason.empty()) {
    FailStart("cannot read the data folder " + data + ": " + reason);
    return false;
  }
  return true;
}

}  // namespace app
