// A session's world: the start script carries the tests' sanitizer settings into the session,
// where the program's environment is otherwise the session's own.
#include "sessions/session_world.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sessions/login.h"
#include "support/read_all.h"
#include "support/test_machine.h"

namespace sessions {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

SessionWorld::SessionWorld(const std::string& name, bool shippedWorld) : Home(name), name_(name) {
  CopyProgram();
  for (const char* sibling : {"TarvelContextMenu", "TarvelWallpaper"})
    fs::copy_file(std::string(TARVEL_BIN_DIR "/") + sibling, app + "/" + sibling);
  if (shippedWorld)
    LinkShippedWorld();
  else
    fs::create_directories(app + "/3DEngine");
  // Not the user's first start: no hint on the console (its fading keeps the picture moving).
  const User& u = DesktopUser();
  fs::create_directories(u.home + "/.local/state/tarvel");
  std::ofstream(u.home + "/.local/state/tarvel/hint-shown") << "shown\n";
  fs::create_directories(u.home + "/Desktop");
  // Nine entries of the user's own fill the icon wall's first row (MarkDesktopTrusted allows
  // them once the session runs); each launch writes its number down.
  RecordingScript(root + "/launch", root + "/launched");
  for (int i = 0; i < 9; ++i) {
    const std::string entry = u.home + "/Desktop/entry" + std::to_string(i) + ".desktop";
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Entry " << i
                         << "\nExec=" << root << "/launch " << i << "\n";
    fs::permissions(entry, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  }
  std::ofstream script(root + "/start");
  script << "#!/bin/sh\n";
  // The session's environment, with no sound device (the machine has none).
  script << "export SDL_AUDIODRIVER=dummy\n";
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "LP_NUM_THREADS"})
    if (const char* value = std::getenv(name))
      script << "export " << Quoted(std::string(name) + "=" + value) << "\n";
  script << Quoted(app + "/tarvel") << " \"$@\" >" << Quoted(root + "/stdout") << " 2>"
         << Quoted(root + "/stderr") << " &\n"
         << "echo $! >" << Quoted(root + "/pid") << "\n"
         << "wait $!\n"
         << "echo $? >" << Quoted(root + "/status.part") << "\n"
         << "mv " << Quoted(root + "/status.part") << " " << Quoted(root + "/status") << "\n";
  script.close();
  fs::permissions(root + "/start", fs::perms::owner_all);
}

SessionWorld::~SessionWorld() {
  const std::string share = testsupport::MachineShare();
  if (share.empty()) return;
  for (const char* stream : {"stdout", "stderr"}) {
    std::error_code ec;
    fs::copy_file(root + "/" + stream, share + "/" + name_ + "-world." + stream,
                  fs::copy_options::overwrite_existing, ec);
  }
}

void SessionWorld::HandOver() const {
  GiveToUser(root);
  GiveToUser(DesktopUser().home);
}

pid_t SessionWorld::Pid() const {
  const std::string pid = Recorded("pid");
  return pid.empty() ? -1 : static_cast<pid_t>(std::atoi(pid.c_str()));
}

std::optional<int> SessionWorld::Status() const {
  const std::string status = Recorded("status");
  if (status.empty()) return std::nullopt;
  return std::atoi(status.c_str());
}

std::string SessionWorld::Stderr() const {
  return testsupport::ReadAll(root + "/stderr");
}

}  // namespace sessions
