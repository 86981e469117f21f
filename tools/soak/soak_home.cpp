// The soak's temporary application folder, HOME, desktop entries and handlers.
#include "soak_home.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace soak {

namespace fs = std::filesystem;

namespace {

// Kinds of desktop entries and the file name each is made with.
enum Kind { Text, Table, Picture, Folder, Launcher, Untrusted, KindCount };

const char* const kHandledTypes[] = {"text/plain", "text/csv", "image/png", "inode/directory",
                                     "application/x-desktop"};

// The machine's shared data the program needs (icons, themes, the MIME database, settings
// schemas) without its applications.
const char* const kSharedData[] = {"icons", "themes", "mime", "glib-2.0", "pixmaps"};

std::string EntryName(int kind, int n) {
  const std::string number = std::to_string(n);
  switch (kind) {
    case Text:
      return "note " + number + ".txt";
    case Table:
      return "table " + number + ".csv";
    case Picture:
      return "picture " + number + ".png";
    case Folder:
      return "folder " + number;
    case Launcher:
      return "tool " + number + ".desktop";
    default:
      return "untrusted " + number + ".desktop";
  }
}

// A 1 x 1 PNG, so that the picture entries are what their names say.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08,
    0xd7, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xdd, 0x8d,
    0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// One argument of a desktop entry's Exec line: quoted, with the characters the Exec format
// escapes given a backslash, and each backslash then doubled for the key file.
std::string ExecArgument(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    quoted += c == '\\' ? std::string(4, '\\') : std::string(1, c);
  }
  return quoted + "\"";
}

}  // namespace

SoakHome::SoakHome(const std::string& binDir, const std::string& driverExe)
    : driverExe_(driverExe) {
  char tmpl[] = "/tmp/tarvel-soak-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return;
  root_ = tmpl;
  std::error_code ec;
  const std::string app = root_ + "/app", home = root_ + "/home";
  for (const std::string& d :
       {app, home + "/Desktop", home + "/data/applications", home + "/config", root_ + "/share",
        root_ + "/config-dirs", root_ + "/bin"})
    fs::create_directories(d, ec);
  for (const char* f : {"tarvel", "TarvelContextMenu", "TarvelWallpaper"})
    fs::copy_file(binDir + "/" + f, app + "/" + f, ec);
  fs::copy(binDir + "/3DEngine", app + "/3DEngine", fs::copy_options::recursive, ec);
  if (ec) return;
  for (const char* d : kSharedData)
    if (fs::exists(std::string("/usr/share/") + d))
      fs::create_directory_symlink(std::string("/usr/share/") + d, root_ + "/share/" + d, ec);

  // One handler for every kind of entry, the default for each of their types.
  std::string types;
  for (const char* t : kHandledTypes) types += std::string(t) + ";";
  std::ofstream(home + "/data/applications/soak-handler.desktop")
      << "[Desktop Entry]\nType=Application\nName=Soak handler\nExec=" << HandlerCommand()
      << " %f\nMimeType=" << types << "\n";
  std::ofstream mimeapps(home + "/config/mimeapps.list");
  mimeapps << "[Default Applications]\n";
  for (const char* t : kHandledTypes) mimeapps << t << "=soak-handler.desktop\n";
  mimeapps.close();

  // Thirty entries: documents of three types, folders, trusted launchers, one untrusted.
  const int counts[KindCount] = {10, 5, 5, 6, 3, 1};
  for (int kind = 0; kind < KindCount; ++kind)
    for (int i = 0; i < counts[kind]; ++i) AddEntry(kind, EntryName(kind, next_++));
  ok_ = fs::exists(Program()) && EntryCount() == 30;
}

SoakHome::~SoakHome() {
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(root_, ec);
}

std::string SoakHome::HandlerCommand() const {
  return ExecArgument(driverExe_) + " --handler " + ExecArgument(root_ + "/launches.log");
}

std::vector<std::string> SoakHome::ProgramEnv(const std::string& display) const {
  const std::string home = root_ + "/home";
  std::vector<std::string> env = {
      "DISPLAY=" + display, "HOME=" + home, "XDG_DATA_HOME=" + home + "/data",
      "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache",
      "XDG_STATE_HOME=" + home + "/state", "XDG_DATA_DIRS=" + root_ + "/share",
      "XDG_CONFIG_DIRS=" + root_ + "/config-dirs",
      // No program of the machine is found by name (no terminal, no opener).
      "PATH=" + root_ + "/bin",
      // No session bus of the machine; sound is mixed as usual and thrown away.
      "DBUS_SESSION_BUS_ADDRESS=unix:path=" + root_ + "/no-bus", "SDL_AUDIODRIVER=disk",
      "SDL_DISKAUDIOFILE=/dev/null", "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"};
  if (std::getenv("LP_NUM_THREADS") == nullptr) env.push_back("LP_NUM_THREADS=2");
  return env;
}

void SoakHome::AddEntry(int kind, const std::string& name) {
  const std::string path = Desktop() + "/" + name;
  std::error_code ec;
  switch (kind) {
    case Text:
      std::ofstream(path) << "A note for the soak.\n";
      break;
    case Table:
      std::ofstream(path) << "a,b\n1,2\n";
      break;
    case Picture:
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
      break;
    case Folder:
      fs::create_directory(path, ec);
      std::ofstream(path + "/inside.txt") << "inside\n";
      break;
    case Launcher:
    case Untrusted:
      std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << name
                          << "\nExec=" << HandlerCommand() << " launcher\n";
      // Trusted: executable and written by its owner only; the untrusted one is not executable.
      fs::permissions(path, kind == Launcher ? fs::perms(0744) : fs::perms(0644), ec);
      break;
    default:
      break;
  }
}

std::string SoakHome::Churn(std::mt19937& rng) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(Desktop(), ec)) entries.push_back(e.path());
  const int n = static_cast<int>(entries.size());
  const bool add = n < 24 || (n < 40 && std::uniform_int_distribution<int>(0, 1)(rng) == 0);
  if (add) {
    // Launchers are rarer than documents and folders.
    const int kind = std::discrete_distribution<int>({4, 2, 2, 3, 1, 0.3})(rng);
    const std::string name = EntryName(kind, next_++);
    AddEntry(kind, name);
    return "added '" + name + "'";
  }
  std::sort(entries.begin(), entries.end());
  const fs::path gone = entries[std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)];
  fs::remove_all(gone, ec);
  return "removed '" + gone.filename().string() + "'";
}

int SoakHome::EntryCount() const {
  int n = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(Desktop(), ec); !ec && it != fs::directory_iterator();
       it.increment(ec))
    ++n;
  return n;
}

int SoakHome::Launches() const {
  std::ifstream in(root_ + "/launches.log");
  int n = 0;
  std::string line;
  while (std::getline(in, line)) ++n;
  return n;
}

int RunHandler(const std::string& log, const std::string& what) {
  // One write with O_APPEND: handlers that run at the same time keep their lines whole.
  const std::string line = what + "\n";
  int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd >= 0) {
    (void)!write(fd, line.data(), line.size());
    close(fd);
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return 1;
  Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 220, 90, 0, 0, 0xd0d8e0);
  XClassHint hint{const_cast<char*>("soak-handler"), const_cast<char*>("TarvelSoakHandler")};
  XSetClassHint(dpy, w, &hint);
  XStoreName(dpy, w, ("Opened: " + fs::path(what).filename().string()).c_str());
  XMapWindow(dpy, w);
  XFlush(dpy);
  // 0.4 to 1.6 s, different for each handler.
  const int ms = 400 + static_cast<int>(getpid() % 1200);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  XCloseDisplay(dpy);
  return 0;
}

}  // namespace soak
