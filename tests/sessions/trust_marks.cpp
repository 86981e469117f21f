// Trust marks through gio as the user, with the session's environment (without its bus, gio
// finds no metadata service: "Setting attribute metadata::trusted not supported").
#include "sessions/trust_marks.h"

#include <glib.h>

#include <filesystem>

#include "sessions/login.h"
#include "support/read_all.h"
#include "support/test_machine.h"

namespace sessions {

std::string MarkTrusted(const std::string& path, TrustMark mark) {
  std::string attribute = "metadata::trusted", value = "true";
  if (mark == TrustMark::Xfce) {
    const std::string contents = testsupport::ReadAll(path);
    g_autofree char* sum = g_compute_checksum_for_data(
        G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(contents.data()), contents.size());
    attribute = "metadata::xfce-exe-checksum";
    value = sum;
  }
  const std::string log = testsupport::MachineShare() + "/trust-mark.log";
  if (RunAsUser({"gio", "set", "-t", "string", path, attribute, value}, SessionEnvironment(),
                log) != 0)
    return "gio set " + attribute + " failed: " + testsupport::ReadAll(log);
  // gio info prints "  metadata::NAME: VALUE" among the file's attributes.
  if (RunAsUser({"gio", "info", "-a", attribute, path}, SessionEnvironment(), log) != 0 ||
      testsupport::ReadAll(log).find(attribute + ": " + value + "\n") == std::string::npos)
    return "the session does not read back " + attribute + ": " + testsupport::ReadAll(log);
  return "";
}

std::string MarkDesktopTrusted(TrustMark mark) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(DesktopUser().home + "/Desktop", ec))
    if (e.path().extension() == ".desktop")
      if (std::string error = MarkTrusted(e.path(), mark); !error.empty()) return error;
  if (ec) return "no desktop folder: " + ec.message();
  return "";
}

}  // namespace sessions
