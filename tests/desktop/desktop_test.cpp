// Desktop folders, listings, the change signature, reading entries, icon pictures, captions
// and launching, under a temporary HOME (set for the whole process: GLib reads it once) and a
// private X server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

#include "core/shared_state.h"
#include "desktop/clsDesktopShell.h"
#include "desktop/modDesktopIcons.h"
#include "entities/clsItems.h"
#include "platform/desktop_entry.h"
#include "platform/desktop_folders.h"
#include "platform/launch.h"
#include "platform/linux/gtk_session.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "support/process.h"
#include "support/session_bus.h"
#include "support/unprivileged.h"
#include "support/xserver.h"

namespace {

namespace fs = std::filesystem;

// The trust rule looks at owners and modes: this test program runs as an unprivileged user,
// with the capability to give an entry to root or to another user.
const bool kUnprivileged = testsupport::RestartUnprivileged(true);

// One temporary HOME with its desktop, data and config folders, and one X server, for the
// whole test program.
struct Session {
  std::string home;
  std::unique_ptr<testsupport::XServer> x;
  Session() {
    char tmpl[] = "/tmp/tarvel-desktop-XXXXXX";
    home = mkdtemp(tmpl);
    for (const char* d : {"/Desktop", "/data/applications", "/config", "/cache", "/shared"})
      fs::create_directories(home + d);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    x = std::make_unique<testsupport::XServer>(false, 320, 240);
    x->Export();
    platform::SetSharedDesktopFolderForTests(home + "/shared");
    // The default application for text files and folders, written before GIO first reads its
    // database: it records the path it was given.
    std::string opener = home + "/opener.sh";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << home << "/opened-with\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    std::ofstream(home + "/data/applications/test-opener.desktop")
        << "[Desktop Entry]\nType=Application\nName=Opener\nExec=" << opener
        << " %f\nMimeType=text/plain;inode/directory;\n";
    std::ofstream(home + "/config/mimeapps.list")
        << "[Default Applications]\ntext/plain=test-opener.desktop\n"
        << "inode/directory=test-opener.desktop\n";
  }
};

// The session lives until the program ends (GLib keeps what it read of HOME); its folder goes
// at exit.
Session& S() {
  static Session* session = [] {
    auto* made = new Session;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(S().home, ec);
    });
    return made;
  }();
  return *session;
}

// A fresh, empty folder under the session's HOME that only its owner writes, whatever the
// umask (launchers in it can be trusted).
std::string Folder(const std::string& name) {
  std::string dir = S().home + "/" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  chmod(dir.c_str(), 0755);
  return dir;
}

void Touch(const std::string& path, const std::string& text = "x") {
  std::ofstream(path) << text;
}

TEST(DesktopShell, FoldersResolveThroughUserDirs) {
  desktop::clsDesktopShell shell;
  EXPECT_EQ(shell.GetSpecialFolderPath(16), S().home + "/Desktop");
  EXPECT_EQ(shell.GetSpecialFolderPath(25), S().home + "/shared");
  EXPECT_EQ(shell.GetSpecialFolderPath(5), "");
  std::ofstream(S().home + "/config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
  EXPECT_EQ(shell.GetSpecialFolderPath(16), S().home + "/Bureau");
  fs::remove(S().home + "/config/user-dirs.dirs");
  EXPECT_EQ(shell.GetSpecialFolderPath(16), S().home + "/Desktop");
}

TEST(DesktopShell, ListsSubfoldersFirstInFileManagerOrderWithoutIniFiles) {
  std::string d = Folder("list");
  for (const char* f : {"file10.txt", "File2.txt", "desktop.INI", "notes.ini.txt", ".hidden"})
    Touch(d + "/" + f);
  for (const char* f : {"zeta", "Alpha"}) fs::create_directories(d + "/" + f);
  // Links count as what they lead to; one that leads nowhere is no entry.
  fs::create_directory_symlink(d + "/zeta", d + "/link to zeta");
  fs::create_symlink(d + "/File2.txt", d + "/link to file");
  fs::create_symlink(d + "/gone", d + "/broken link");
  std::vector<std::string> expected;
  for (const char* f : {"Alpha", "link to zeta", "zeta", "File2.txt", "file10.txt", "link to file",
                        "notes.ini.txt"})
    expected.push_back(d + "/" + f);
  EXPECT_EQ(desktop::clsDesktopShell().ListFolder(d), expected);
  EXPECT_TRUE(desktop::clsDesktopShell().ListFolder(d + "/missing").empty());
}

// The signature changes when an entry comes or goes, when a folder is renamed (its box shows
// its name) and when a file's thumbnail appears later; not when a file is renamed or edited.
TEST(DesktopSignature, ChangesWithEntriesFolderNamesAndThumbnailsNotWithFileRenamesOrEdits) {
  std::string d = Folder("sig");
  desktop::clsDesktopShell shell;
  Touch(d + "/a.txt");
  auto sig = [&] { return desktop::DesktopSignatureOf(shell.ListFolder(d), {}); };
  std::string one = sig();
  EXPECT_FALSE(one.empty());
  fs::rename(d + "/a.txt", d + "/b.txt");
  EXPECT_EQ(sig(), one);
  Touch(d + "/b.txt", "new contents");
  EXPECT_EQ(sig(), one);
  usleep(20000);
  Touch(d + "/c.txt");
  std::string two = sig();
  EXPECT_NE(two, one);
  fs::remove(d + "/c.txt");
  EXPECT_EQ(sig(), one);
  Touch(d + "/only.ini");
  EXPECT_EQ(sig(), one);
  fs::create_directories(d + "/sub");
  const std::string withFolder = sig();
  EXPECT_NE(withFolder, one) << "a new folder";
  fs::rename(d + "/sub", d + "/renamed");
  EXPECT_NE(sig(), withFolder) << "a renamed folder";
  fs::remove(d + "/renamed");
  EXPECT_EQ(sig(), one) << "a removed folder";
  g_autofree char* uri = g_filename_to_uri((d + "/b.txt").c_str(), nullptr, nullptr);
  g_autofree char* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
  const std::string large = std::string(g_get_user_cache_dir()) + "/thumbnails/large";
  fs::create_directories(large);
  Touch(large + "/" + md5 + ".png", "a thumbnailer's picture");
  EXPECT_NE(sig(), one) << "a thumbnail that came after the file";
  fs::remove(large + "/" + md5 + ".png");
  EXPECT_EQ(sig(), one);
}

// The canvas's expected pixel where an icon pixel p lies over the background.
std::uint32_t Over(std::uint32_t p, std::uint32_t back) {
  std::uint32_t a = p >> 24, out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    std::uint32_t s = (p >> shift) & 0xFF, b = (back >> shift) & 0xFF;
    out |= ((s * a + b * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

TEST(IconPicture, ShowsTheIconAtTopLeftAndTheCaptionBelow) {
  std::string d = Folder("pic");
  Touch(d + "/report.txt");
  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  auto icon = platform::ShellIcon(platform::DesktopEntry(d + "/report.txt"), 32);
  ASSERT_TRUE(icon.has_value()) << "no icon theme icon for a text file";
  ASSERT_EQ(icon->width, 32);
  desktop::ComposeIconPicture(canvas, d + "/report.txt");
  std::string bmp = d + "/icon0.jpg";
  ASSERT_TRUE(canvas.SaveBitmap(bmp));

  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(bmp.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << "a bitmap named .jpg decodes";
  ASSERT_EQ(w, 34);
  ASSERT_EQ(h, 52);
  auto at = [&](int x, int y) {
    const unsigned char* p = px + (y * w + x) * 3;
    return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
  };
  int mismatches = 0, iconPixels = 0, captionPixels = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      std::uint32_t want = Over(icon->argb[y * 32 + x], canvas.BackColor());
      std::uint32_t got = at(x, y);
      for (int shift : {16, 8, 0})
        if (std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)) > 2) {
          ++mismatches;
          break;
        }
      iconPixels += got != canvas.BackColor();
    }
  for (int y = 32; y < 46; ++y)
    for (int x = 0; x < 34; ++x) captionPixels += at(x, y) != canvas.BackColor();
  for (int y = 46; y < 52; ++y)
    for (int x = 0; x < 34; ++x) EXPECT_EQ(at(x, y), canvas.BackColor()) << "clipped at 46";
  stbi_image_free(px);
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(iconPixels, 50);
  EXPECT_GT(captionPixels, 10);
}

TEST(IconPicture, FolderShowsItsIconAndItsName) {
  std::string d = Folder("picdir");
  fs::create_directories(d + "/Projects");
  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  desktop::ComposeIconPicture(canvas, d + "/Projects");
  platform::Picture img = canvas.Image();
  int captionPixels = 0, iconPixels = 0;
  for (int y = 0; y < 52; ++y)
    for (int x = 0; x < 34; ++x)
      (y < 32 ? iconPixels : captionPixels) += img.argb[y * 34 + x] != canvas.BackColor();
  EXPECT_GT(iconPixels, 50);
  EXPECT_GT(captionPixels, 10);
}

// A picture of one colour (0xRRGGBB) saved as PNG with the given text chunks.
void SavePng(const std::string& path, int width, int height, std::uint32_t rgb,
             const std::vector<std::pair<std::string, std::string>>& text = {},
             bool alpha = false) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
  gdk_pixbuf_fill(pixbuf, rgb << 8 | 0xFF);
  std::vector<std::string> keys, values;
  for (const auto& [key, value] : text) keys.push_back("tEXt::" + key), values.push_back(value);
  std::vector<char*> k, v;
  for (std::size_t i = 0; i < keys.size(); ++i)
    k.push_back(keys[i].data()), v.push_back(values[i].data());
  k.push_back(nullptr), v.push_back(nullptr);
  ASSERT_TRUE(gdk_pixbuf_savev(pixbuf, path.c_str(), "png", k.data(), v.data(), nullptr)) << path;
  g_object_unref(pixbuf);
}

// Where the thumbnail cache keeps the thumbnail of a file of the given size.
std::string ThumbnailPath(const std::string& file, const std::string& size = "normal") {
  g_autofree char* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  g_autofree char* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
  const std::string dir = std::string(g_get_user_cache_dir()) + "/thumbnails/" + size;
  fs::create_directories(dir);
  return dir + "/" + md5 + ".png";
}

// A thumbnail in the cache for file, naming the given URI and modification time.
void CacheThumbnail(const std::string& file, std::uint32_t rgb, long long mtime,
                    const std::string& size = "normal") {
  g_autofree char* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  const int scale = size == "normal" ? 1 : 2;
  SavePng(ThumbnailPath(file, size), 128 * scale, 96 * scale, rgb,
          {{"Thumb::URI", uri}, {"Thumb::MTime", std::to_string(mtime)}});
}

// A normal-size thumbnail as tumbler writes it: RGBA, its URI and the file's modification
// time with microseconds ("1799007887.829206"), and nothing more.
void TumblerThumbnail(const std::string& file, std::uint32_t rgb, const std::string& mtime) {
  g_autofree char* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  SavePng(ThumbnailPath(file), 128, 96, rgb, {{"Thumb::URI", uri}, {"Thumb::MTime", mtime}}, true);
}

long long MTimeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtime;
}

// Pixels of a picture within 8 of one opaque colour (0xRRGGBB).
int PixelsOf(const platform::Picture& picture, std::uint32_t rgb) {
  int n = 0;
  for (std::uint32_t p : picture.argb) {
    bool near = (p >> 24) > 240;
    for (int shift : {16, 8, 0})
      near = near && std::abs(int(p >> shift & 0xFF) - int(rgb >> shift & 0xFF)) <= 8;
    n += near;
  }
  return n;
}

TEST(IconPicture, DocumentsShowTheirValidThumbnailAndPicturesThemselvesElseTheirTypesIcon) {
  const std::uint32_t kThumb = 0x20C040, kPicture = 0x2040E0;
  std::string d = Folder("thumbs");
  // The cache holds only this test's thumbnails (an earlier run in this process left its own).
  fs::remove_all(std::string(g_get_user_cache_dir()) + "/thumbnails");
  // A picture 64 x 32: fitted to 32 x 16, centred in the icon's square.
  SavePng(d + "/fresh.png", 64, 32, kPicture);
  CacheThumbnail(d + "/fresh.png", kThumb, MTimeOf(d + "/fresh.png"));
  SavePng(d + "/stale.png", 64, 32, kPicture);
  CacheThumbnail(d + "/stale.png", kThumb, MTimeOf(d + "/stale.png") - 60);
  SavePng(d + "/plain.png", 64, 32, kPicture);
  Touch(d + "/notes.pdf", "%PDF-1.4\n");
  CacheThumbnail(d + "/notes.pdf", kThumb, MTimeOf(d + "/notes.pdf"));
  Touch(d + "/other.txt");
  {  // another file's thumbnail at this one's name
    g_autofree char* uri = g_filename_to_uri((d + "/fresh.png").c_str(), nullptr, nullptr);
    SavePng(ThumbnailPath(d + "/other.txt"), 128, 96, kThumb,
            {{"Thumb::URI", uri}, {"Thumb::MTime", std::to_string(MTimeOf(d + "/other.txt"))}});
  }
  Touch(d + "/corrupt.txt");
  Touch(ThumbnailPath(d + "/corrupt.txt"), "\x89PNG\r\n\x1a\n not really");
  Touch(d + "/fifo.txt");
  ASSERT_EQ(mkfifo(ThumbnailPath(d + "/fifo.txt").c_str(), 0600), 0);
  // 4600 x 4600: more pixels than a box's picture may decode.
  SavePng(d + "/huge.png", 4600, 4600, kPicture);
  Touch(d + "/tumbler.pdf", "%PDF-1.4\n");
  TumblerThumbnail(d + "/tumbler.pdf", kThumb,
                   std::to_string(MTimeOf(d + "/tumbler.pdf")) + ".829206");
  Touch(d + "/tumbler-stale.pdf", "%PDF-1.4\n");
  TumblerThumbnail(d + "/tumbler-stale.pdf", kThumb,
                   std::to_string(MTimeOf(d + "/tumbler-stale.pdf") - 1) + ".999999");
  Touch(d + "/tumbler-junk.pdf", "%PDF-1.4\n");
  TumblerThumbnail(d + "/tumbler-junk.pdf", kThumb,
                   std::to_string(MTimeOf(d + "/tumbler-junk.pdf")) + ".5 and more");
  // A broken normal-size thumbnail, and a valid large one.
  Touch(d + "/both.pdf", "%PDF-1.4\n");
  Touch(ThumbnailPath(d + "/both.pdf"), "\x89PNG\r\n\x1a\n not really");
  CacheThumbnail(d + "/both.pdf", kThumb, MTimeOf(d + "/both.pdf"), "large");
  struct Case {
    const char* file;
    std::uint32_t shows;  // the colour of most of its square, or 0 for its type's icon
  } cases[] = {
      {"fresh.png", kThumb},    {"stale.png", kPicture}, {"plain.png", kPicture},
      {"notes.pdf", kThumb},    {"other.txt", 0},        {"corrupt.txt", 0},
      {"fifo.txt", 0},          {"huge.png", 0},         {"tumbler.pdf", kThumb},
      {"tumbler-stale.pdf", 0}, {"tumbler-junk.pdf", 0}, {"both.pdf", kThumb},
  };
  for (const Case& c : cases) {
    auto icon = platform::ShellIcon(platform::DesktopEntry(d + "/" + c.file), 32);
    ASSERT_TRUE(icon.has_value()) << c.file;
    ASSERT_EQ(icon->width, 32) << c.file;
    ASSERT_EQ(icon->height, 32) << c.file;
    const int thumb = PixelsOf(*icon, kThumb), picture = PixelsOf(*icon, kPicture);
    if (c.shows == 0) {
      EXPECT_EQ(thumb + picture, 0) << c.file << " shows its type's icon";
      EXPECT_GT(std::count_if(icon->argb.begin(), icon->argb.end(),
                              [](std::uint32_t p) { return (p >> 24) > 0; }),
                50)
          << c.file;
    } else {
      // Fitted: a 32 x 24 thumbnail from 128 x 96 rows 4..27, a 32 x 16 picture rows 8..23.
      const int rows = c.shows == kThumb ? 24 : 16;
      EXPECT_GE(c.shows == kThumb ? thumb : picture, 32 * rows - 8) << c.file;
      EXPECT_EQ(icon->argb[0] >> 24, 0u) << c.file << ": the square's corner stays clear";
    }
  }
}

// Writes a desktop entry file: its group line, then keys, with the given mode.
std::string EntryFile(const std::string& path, const std::string& keys, mode_t mode) {
  std::ofstream(path) << "[Desktop Entry]\n" << keys;
  chmod(path.c_str(), mode);
  return path;
}

// The keys of an application entry named "Run" whose program leaves a marker file.
std::string MarkingApplication(const std::string& dir, const std::string& marker) {
  std::string script = dir + "/mark.sh";
  std::ofstream(script) << "#!/bin/sh\ntouch \"" << marker << "\"\n";
  fs::permissions(script, fs::perms::owner_all);
  return "Type=Application\nName=Run\nExec=" + script + "\n";
}

// Grows a file to size bytes: with blank lines up to the largest size that is still read,
// sparse beyond (such a file is never read).
void GrowTo(const std::string& path, off_t size) {
  const off_t written = std::min<off_t>(size, platform::kMaxDesktopEntryBytes);
  std::ofstream out(path, std::ios::app);
  for (off_t n = static_cast<off_t>(fs::file_size(path)); n < written; ++n) out.put('\n');
  out.close();
  ASSERT_EQ(truncate(path.c_str(), size), 0);
}

// A 32 x 32 red picture for entries to name as their icon, and how many pixels of a picture
// are that red.
std::string RedIcon() {
  const std::string path = S().home + "/red.png";
  if (!fs::exists(path)) {
    std::vector<std::uint32_t> px(32 * 32, 0xFF0000FFu);  // RGBA bytes FF 00 00 FF
    stbi_write_png(path.c_str(), 32, 32, 4, px.data(), 32 * 4);
  }
  return path;
}
int RedPixels(const std::optional<platform::Picture>& picture) {
  int n = 0;
  for (std::uint32_t p : picture ? picture->argb : std::vector<std::uint32_t>{})
    n += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
  return n;
}

// The peak resident memory of this process since the last reset, in MiB, and its reset.
long PeakMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
  return -1;
}
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A small picture file rewritten to declare 20000 x 20000 pixels (PNG, JPEG, GIF): its
// decoder would allocate 1.6 GB for it.
void DeclareHugeSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), {});
  auto be16 = [&](std::size_t at, unsigned v) { b[at] = char(v >> 8), b[at + 1] = char(v); };
  auto le16 = [&](std::size_t at, unsigned v) { b[at] = char(v), b[at + 1] = char(v >> 8); };
  if (b.rfind("\x89PNG", 0) == 0) {  // IHDR's width and height, then its CRC again
    be16(18, 20000), be16(22, 20000);
    std::uint32_t crc = ~0u;  // CRC-32 of the chunk's type and data
    for (std::size_t i = 12; i < 29; ++i) {
      crc ^= static_cast<unsigned char>(b[i]);
      for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320u : 0);
    }
    crc = ~crc;
    for (int k = 0; k < 4; ++k) b[29 + k] = char(crc >> (24 - 8 * k));
  } else if (b.rfind("GIF", 0) == 0) {  // the screen and the first image descriptor
    le16(6, 20000), le16(8, 20000);
    const std::size_t image = b.find('\x2c', 13);
    le16(image + 5, 20000), le16(image + 7, 20000);
  } else {  // JPEG: the frame header's height and width
    const std::size_t frame = b.find("\xff\xc0");
    be16(frame + 5, 20000), be16(frame + 7, 20000);
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << b;
}

// A picture that declares a huge size costs no more memory than a small one, wherever the
// program decodes it: a picture on the desktop, a document's valid cached thumbnail, a
// launcher's own icon.
TEST(IconPicture, PicturesThatDeclareAHugeSizeAreRefusedBeforeTheyTakeMemory) {
  std::string d = Folder("declared");
  fs::remove_all(std::string(g_get_user_cache_dir()) + "/thumbnails");
  auto save = [&](const std::string& name, const char* type,
                  const std::vector<std::pair<std::string, std::string>>& text = {}) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 8, 8);
    gdk_pixbuf_fill(pixbuf, 0x2040E0FF);
    std::vector<std::string> keys, values;
    for (const auto& [key, value] : text) keys.push_back("tEXt::" + key), values.push_back(value);
    std::vector<char*> k, v;
    for (std::size_t i = 0; i < keys.size(); ++i)
      k.push_back(keys[i].data()), v.push_back(values[i].data());
    k.push_back(nullptr), v.push_back(nullptr);
    const std::string path = name.find('/') == 0 ? name : d + "/" + name;
    EXPECT_TRUE(gdk_pixbuf_savev(pixbuf, path.c_str(), type, k.data(), v.data(), nullptr)) << path;
    g_object_unref(pixbuf);
    DeclareHugeSize(path);
    return path;
  };
  std::vector<std::string> entries;
  for (const char* type : {"png", "jpeg"})
    entries.push_back(save(std::string("photo.") + type, type));
  Touch(d + "/notes.txt");
  g_autofree char* uri = g_filename_to_uri((d + "/notes.txt").c_str(), nullptr, nullptr);
  save(ThumbnailPath(d + "/notes.txt"), "png",
       {{"Thumb::URI", uri}, {"Thumb::MTime", std::to_string(MTimeOf(d + "/notes.txt"))}});
  entries.push_back(d + "/notes.txt");
  // A GIF: gdk-pixbuf writes none, so one of 1 x 1 pixel by hand.
  std::ofstream(d + "/icon.gif", std::ios::binary) << std::string(
      "GIF89a\1\0\1\0\x80\0\0\0\0\0\xff\xff\xff\x2c\0\0\0\0\1\0\1\0\0\2\2\x44\1\0\x3b", 35);
  DeclareHugeSize(d + "/icon.gif");
  for (const std::string& icon : {save("icon.png", "png"), d + "/icon.gif"}) {
    const std::string name = fs::path(icon).extension().string().substr(1) + ".desktop";
    entries.push_back(
        EntryFile(d + "/" + name, "Type=Link\nURL=file:///\nIcon=" + icon + "\n", 0700));
  }
  // The first icons start GTK and its icon theme: a small picture comes first.
  SavePng(d + "/small.png", 32, 32, 0x2040E0);
  ASSERT_GT(
      PixelsOf(platform::ShellIcon(platform::DesktopEntry(d + "/small.png"), 32).value(), 0x2040E0),
      900);
  for (const std::string& path : entries) {
    ResetPeak();
    const long before = PeakMiB();
    const platform::DesktopEntry entry(path);
    const auto icon = platform::ShellIcon(entry, 32);
    EXPECT_LT(PeakMiB() - before, 64) << path;
    EXPECT_EQ(PixelsOf(icon.value_or(platform::Picture{}), 0x2040E0), 0) << path;
  }
}

// A big picture within the limits is decoded at about its box's size, not at its own size
// and then scaled: a 4000 x 4000 JPEG (48 MB decoded) shown as a picture on the desktop and
// as a launcher's own icon costs a few MiB, and shows its colour.
TEST(IconPicture, BigPicturesAreDecodedAtTheSizeOfTheirBox) {
  std::string d = Folder("big");
  const std::string photo = d + "/photo.jpg";
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4000, 4000);
  gdk_pixbuf_fill(pixbuf, 0x2040E0FF);
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, photo.c_str(), "jpeg", nullptr, "quality", "95", nullptr));
  g_object_unref(pixbuf);
  const std::string link =
      EntryFile(d + "/photo.desktop", "Type=Link\nURL=file:///\nIcon=" + photo + "\n", 0700);
  // The first icons start GTK and its icon theme: a small picture comes first.
  SavePng(d + "/small.png", 32, 32, 0x2040E0);
  ASSERT_GT(
      PixelsOf(platform::ShellIcon(platform::DesktopEntry(d + "/small.png"), 32).value(), 0x2040E0),
      900);
  for (const std::string& path : {photo, link}) {
    ResetPeak();
    const long before = PeakMiB();
    const platform::DesktopEntry entry(path);
    const auto icon = platform::ShellIcon(entry, 32);
    EXPECT_LT(PeakMiB() - before, 16) << path;
    EXPECT_GT(PixelsOf(icon.value_or(platform::Picture{}), 0x2040E0), 32 * 24) << path;
  }
}

// Under an icon theme that lacks the icons entries name, the boxes show what toolkits show:
// the generic forms of the name ("image-viewer", then "image"), else the generic icon of the
// entry's type, else GTK's own missing-image picture; never an empty square.
TEST(IconPicture, IconsTheThemeLacksFallBackAsToolkitsDoNeverToNothing) {
  const std::uint32_t kImage = 0xE02020, kExecutable = 0x20C040;
  const std::string theme = S().home + "/data/icons/Sparse";
  fs::create_directories(theme + "/32x32/apps");
  std::ofstream(theme + "/index.theme")
      << "[Icon Theme]\nName=Sparse\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\n"
         "Type=Fixed\n";
  SavePng(theme + "/32x32/apps/image.png", 32, 32, kImage);
  SavePng(theme + "/32x32/apps/application-x-executable.png", 32, 32, kExecutable);
  ASSERT_TRUE(platform::EnsureGtk());
  GtkSettings* settings = gtk_settings_get_default();
  g_autofree char* before = nullptr;
  g_object_get(settings, "gtk-icon-theme-name", &before, nullptr);
  g_object_set(settings, "gtk-icon-theme-name", "Sparse", nullptr);

  const std::string d = Folder("fallbacks");
  const std::string app = "Type=Application\nName=App\nExec=true\n";
  EntryFile(d + "/viewer.desktop", app + "Icon=image-viewer\n", 0700);
  EntryFile(d + "/unknown.desktop", app + "Icon=no-such-icon-in-any-theme\n", 0700);
  EntryFile(d + "/gone.desktop", app + "Icon=" + d + "/gone.png\n", 0700);
  Touch(d + "/report.pdf", "%PDF-1.4\n");
  struct Case {
    const char* file;
    std::uint32_t shows;  // the colour of the whole square, or 0 for GTK's own picture
  } cases[] = {
      {"viewer.desktop", kImage},
      {"unknown.desktop", kExecutable},
      {"gone.desktop", kExecutable},
      {"report.pdf", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto icon = platform::ShellIcon(platform::DesktopEntry(d + "/" + c.file), 32);
    ASSERT_TRUE(icon.has_value()) << "an empty square";
    if (c.shows != 0) {
      EXPECT_EQ(PixelsOf(*icon, c.shows), 32 * 32);
    } else {
      EXPECT_EQ(PixelsOf(*icon, kImage) + PixelsOf(*icon, kExecutable), 0);
      EXPECT_GT(std::count_if(icon->argb.begin(), icon->argb.end(),
                              [](std::uint32_t p) { return (p >> 24) > 0; }),
                50);
    }
  }
  g_object_set(settings, "gtk-icon-theme-name", before, nullptr);
}

TEST(Captions, LaunchersShowTheirNameInTheUsersLanguageOtherEntriesTheirFileName) {
  std::string d = Folder("captions");
  const std::string app = "Type=Application\nExec=true\n";
  EntryFile(d + "/xterm-tr.desktop", app + "Name=Trusted Terminal\n", 0700);
  EntryFile(d + "/fr.desktop", app + "Name=Terminal\nName[fr]=Terminal de confiance\n", 0700);
  EntryFile(d + "/untrusted.desktop", app + "Name=Shown Anyway\n", 0644);
  EntryFile(d + "/nameless.desktop", app, 0700);
  EntryFile(d + "/Upper.DESKTOP", app + "Name=Upper Case\n", 0700);
  EntryFile(d + "/big.desktop", app + "Name=Big\n", 0700);
  GrowTo(d + "/big.desktop", platform::kMaxDesktopEntryBytes + 1);
  fs::create_directories(d + "/Projects");
  fs::create_directories(d + "/Games.desktop");
  Touch(d + "/a b.tar.gz");
  struct Case {
    const char* file;
    const char* caption;
  } cases[] = {
      {"xterm-tr.desktop", "Trusted Terminal"}, {"fr.desktop", "Terminal de confiance"},
      {"untrusted.desktop", "Shown Anyway"},    {"nameless.desktop", "nameless.desktop"},
      {"big.desktop", "big.desktop"},           {"Projects", "Projects"},
      {"Games.desktop", "Games.desktop"},       {"a b.tar.gz", "a b.tar.gz"},
      {"Upper.DESKTOP", "Upper Case"},
  };
  setenv("LANGUAGE", "fr", 1);
  for (const Case& c : cases)
    EXPECT_EQ(desktop::CaptionOf(platform::DesktopEntry(d + "/" + c.file)), c.caption) << c.file;
  unsetenv("LANGUAGE");
}

// A caption read back from the picture: it begins with the name's first letter in the
// name's own direction (a right-to-left name at the right edge, its end cut at the left, like
// the start of the same name alone), and a name with a line break stays on one line.
TEST(Captions, BeginWithTheFirstLetterInTheNamesDirectionOnOneLine) {
  // The caption's pixels: 1 where the text darkens the white box.
  auto caption = [](const std::string& text) {
    platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight, 0xFFFFFFFFu,
                                0xFF000000u);
    canvas.DrawText(text, desktop::kCaptionLeft, desktop::kCaptionTop, desktop::kCanvasWidth,
                    desktop::kCaptionBottom, desktop::kCaptionFont);
    const platform::Picture image = canvas.Image();
    std::vector<int> ink(image.argb.size());
    for (std::size_t i = 0; i < ink.size(); ++i) ink[i] = (image.argb[i] & 0xFF) < 200;
    return ink;
  };
  const int w = desktop::kCanvasWidth;
  struct Case {
    const char* name;
    const char* start;  // the name's first word, which the caption's first columns show
    bool rightToLeft;
  } cases[] = {
      {"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd.txt", "\u05e9\u05dc\u05d5\u05dd", true},
      {"notes about the trip.txt", "notes", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> whole = caption(c.name), start = caption(c.start);
    // The 12 columns at the edge the name begins from, where its first word lies.
    int inked = 0, differing = 0;
    for (int y = desktop::kCaptionTop; y < desktop::kCaptionBottom; ++y)
      for (int k = 0; k < 12; ++k) {
        const int x = c.rightToLeft ? w - 1 - k : k;
        inked += start[y * w + x];
        differing += whole[y * w + x] != start[y * w + x];
      }
    EXPECT_GT(inked, 15) << "the first word shows no letter at its edge";
    EXPECT_LE(differing, 4) << "the caption does not begin with the name's first word";
  }
  // A line break in a name: what follows it goes on along the line (after the break's sign),
  // not below the start: under the columns of "ab" nothing is drawn below its own rows.
  const std::vector<int> ab = caption("ab"), broken = caption("ab\ncd.txt");
  int lowestRow = -1, lastColumn = -1;
  for (int i = 0; i < static_cast<int>(ab.size()); ++i)
    if (ab[i]) lowestRow = std::max(lowestRow, i / w), lastColumn = std::max(lastColumn, i % w);
  ASSERT_GT(lastColumn, 0);
  int below = 0;
  for (int y = lowestRow + 2; y < desktop::kCaptionBottom; ++y)
    for (int x = 0; x <= lastColumn; ++x) below += broken[y * w + x];
  EXPECT_EQ(below, 0) << "drawn on a second line";
}

TEST(Launch, OnlyTrustedLaunchersAndLinksOpen) {
  ASSERT_TRUE(kUnprivileged) << "setpriv could not start the tests as an unprivileged user";
  struct Case {
    const char* name;
    bool link;  // a Type=Link entry to a text file, else an application
    mode_t entryMode;
    mode_t folderMode;
    bool reachedThroughSymlink;  // from a private folder, to the entry in the folder above
    platform::LaunchResult expected;
    uid_t owner = geteuid();  // of the entry (root's and the user's own are trusted)
  } cases[] = {
      {"executable, private folder", false, 0700, 0755, false, platform::LaunchResult::Started},
      {"not executable", false, 0600, 0755, false, platform::LaunchResult::Untrusted},
      {"writable by others", false, 0777, 0755, false, platform::LaunchResult::Untrusted},
      {"in a folder writable by others", false, 0700, 0777, false,
       platform::LaunchResult::Untrusted},
      {"linked to from a private folder, in a folder writable by others", false, 0700, 0777, true,
       platform::LaunchResult::Untrusted},
      {"link entry, executable", true, 0700, 0755, false, platform::LaunchResult::Started},
      {"link entry, not executable", true, 0644, 0755, false, platform::LaunchResult::Untrusted},
      {"executable, another user's", false, 0755, 0755, false, platform::LaunchResult::Untrusted,
       testsupport::OtherUser()},
      {"executable, root's", false, 0755, 0755, false, platform::LaunchResult::Started, 0},
  };
  const std::string opened = S().home + "/opened-with";
  for (const Case& c : cases) {
    std::string d = Folder("launch");
    std::string real = d + "/real";
    fs::create_directories(real);
    fs::remove(opened);
    std::string marker = c.link ? opened : d + "/ran";
    Touch(d + "/note.txt");
    std::string keys = c.link ? "Type=Link\nName=Note\nURL=file://" + d + "/note.txt\n"
                              : MarkingApplication(d, marker);
    std::string entry = d + "/run.desktop";
    if (c.reachedThroughSymlink) {
      EntryFile(real + "/run.desktop", keys, c.entryMode);
      fs::create_symlink(real + "/run.desktop", entry);
      chmod(real.c_str(), c.folderMode);
    } else {
      EntryFile(entry, keys, c.entryMode);
      chmod(d.c_str(), c.folderMode);
    }
    // A run started by an unprivileged user may not give files away: such cases are left out.
    if (c.owner != geteuid() && lchown(entry.c_str(), c.owner, static_cast<gid_t>(-1)) != 0)
      continue;
    EXPECT_EQ(platform::OpenWithDefault(entry), c.expected) << c.name;
    bool ran = testsupport::WaitUntil(c.expected == platform::LaunchResult::Started ? 5000 : 300,
                                      [&] { return fs::exists(marker); });
    EXPECT_EQ(ran, c.expected == platform::LaunchResult::Started) << c.name;
    chmod(d.c_str(), 0755);
    chmod(real.c_str(), 0755);
  }
}

// The marks the file managers write when the user allows a launcher, written as they write
// them through GVfs' metadata (on a session bus of the test's own, which must come before
// GIO's first use in the process: ctest runs each test in a process of its own): GNOME's
// metadata::trusted "true"; Xfce's metadata::xfce-exe-checksum, the SHA-256 of the file as it
// is, which an edit since outdates. Each is read on the real file behind a link. A KDE
// session writes no mark: the executable bit is its rule.
TEST(Launch, TheFileManagersTrustMarksAreHonouredAsEachChecksThem) {
  const testsupport::SessionBus bus(S().home);
  ASSERT_TRUE(bus.Ok());
  bus.Export();
  enum class Mark { None, Gnome, Xfce, XfceBeforeAnEdit };
  struct Case {
    const char* name;
    const char* session;  // XDG_CURRENT_DESKTOP
    bool executable;
    Mark mark;
    bool throughLink;  // the desktop holds a link to the entry in a folder of its own
    bool trusted;
  } cases[] = {
      {"no mark", "XFCE", true, Mark::None, false, false},
      {"GNOME's mark", "GNOME", true, Mark::Gnome, false, true},
      {"Xfce's checksum", "XFCE", true, Mark::Xfce, false, true},
      {"Xfce's checksum, edited since", "XFCE", true, Mark::XfceBeforeAnEdit, false, false},
      {"Xfce's checksum, not executable", "XFCE", false, Mark::Xfce, false, false},
      {"Xfce's checksum on the file behind a link", "XFCE", true, Mark::Xfce, true, true},
      {"GNOME's mark on the file behind a link", "GNOME", true, Mark::Gnome, true, true},
      {"KDE, executable", "KDE", true, Mark::None, false, true},
      {"KDE, not executable", "KDE", false, Mark::None, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("XDG_CURRENT_DESKTOP", c.session, 1);
    // A folder of its own: the metadata of a path outlives a file removed without GIO.
    const std::string d = Folder("marks" + std::to_string(n++));
    fs::create_directories(d + "/apps");
    const std::string marker = d + "/ran";
    const std::string real = EntryFile((c.throughLink ? d + "/apps" : d) + "/run.desktop",
                                       MarkingApplication(d, marker), c.executable ? 0700 : 0600);
    const std::string entry = c.throughLink ? d + "/link.desktop" : real;
    if (c.throughLink) fs::create_symlink(real, entry);
    g_autoptr(GFile) file = g_file_new_for_path(real.c_str());
    if (c.mark == Mark::Gnome) {
      ASSERT_TRUE(g_file_set_attribute_string(file, "metadata::trusted", "true",
                                              G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    }
    if (c.mark == Mark::Xfce || c.mark == Mark::XfceBeforeAnEdit) {
      std::ifstream in(real, std::ios::binary);
      const std::string contents((std::istreambuf_iterator<char>(in)), {});
      g_autofree char* sum = g_compute_checksum_for_string(G_CHECKSUM_SHA256, contents.c_str(),
                                                           static_cast<gssize>(contents.size()));
      ASSERT_TRUE(g_file_set_attribute_string(file, "metadata::xfce-exe-checksum", sum,
                                              G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    }
    if (c.mark == Mark::XfceBeforeAnEdit) std::ofstream(real, std::ios::app) << "Comment=x\n";
    EXPECT_EQ(platform::DesktopEntry(entry).Trusted(), c.trusted);
    EXPECT_EQ(platform::OpenWithDefault(entry),
              c.trusted ? platform::LaunchResult::Started : platform::LaunchResult::Untrusted);
    EXPECT_EQ(testsupport::WaitUntil(c.trusted ? 5000 : 300, [&] { return fs::exists(marker); }),
              c.trusted);
  }
  unsetenv("XDG_CURRENT_DESKTOP");
}

// A stand-in for the user's systemd on the test's session bus: it records the transient
// units it is asked to start (their names, modes and the PIDs property).
class StandInSystemd {
 public:
  struct Unit {
    std::string name, mode;
    std::vector<std::uint32_t> pids;
  };

  explicit StandInSystemd(const std::string& address) {
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (connection_ == nullptr) return;
    static const char* xml =
        "<node><interface name='org.freedesktop.systemd1.Manager'>"
        "<method name='StartTransientUnit'><arg type='s' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='a(sv)' direction='in'/>"
        "<arg type='a(sa(sv))' direction='in'/><arg type='o' direction='out'/></method>"
        "</interface></node>";
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(xml, nullptr);
    static const GDBusInterfaceVTable vtable = {&StandInSystemd::OnCall, nullptr, nullptr, {}};
    g_dbus_connection_register_object(connection_, "/org/freedesktop/systemd1", node->interfaces[0],
                                      &vtable, this, nullptr, nullptr);
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.systemd1", 4u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    ok_ = reply != nullptr;
  }
  ~StandInSystemd() {
    if (connection_ != nullptr) g_object_unref(connection_);
  }
  bool Ok() const { return ok_; }
  std::vector<Unit> units;

 private:
  static void OnCall(GDBusConnection*, const char*, const char*, const char*, const char*,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    Unit unit;
    const char *name = nullptr, *mode = nullptr;
    GVariantIter* properties = nullptr;
    g_variant_get(parameters, "(&s&sa(sv)a(sa(sv)))", &name, &mode, &properties, nullptr);
    unit.name = name;
    unit.mode = mode;
    const char* key = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_next(properties, "(&sv)", &key, &value)) {
      if (g_str_equal(key, "PIDs")) {
        gsize n = 0;
        const auto* pids =
            static_cast<const std::uint32_t*>(g_variant_get_fixed_array(value, &n, 4));
        unit.pids.assign(pids, pids + n);
      }
      g_variant_unref(value);
    }
    g_variant_iter_free(properties);
    static_cast<StandInSystemd*>(self)->units.push_back(unit);
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(o)", "/org/freedesktop/systemd1/job/1"));
  }
  GDBusConnection* connection_ = nullptr;
  bool ok_ = false;
};

// A launched program starts in a session and process group of its own (Ctrl+C in the world's
// terminal, or closing it, reaches the terminal's process group and session, not it), in the
// home folder unless its entry names another, and in a transient scope of its own, asked of
// the user's systemd on the session bus: "app-tarvel-<id>-<pid>.scope", the id escaped.
TEST(Launch, LaunchedProgramsRunInSessionsAndScopesOfTheirOwnFromTheHomeFolder) {
  const testsupport::SessionBus bus(S().home);
  ASSERT_TRUE(bus.Ok());
  bus.Export();
  StandInSystemd systemd(bus.Address());
  ASSERT_TRUE(systemd.Ok());
  struct Case {
    const char* file;
    const char* extraKeys;
    const char* unitId;  // the id in the scope's name
    bool inHome;         // else in the folder the entry names
  } cases[] = {
      {"my-app.desktop", "", "my\\x2dapp", true},
      {"own-folder.desktop", "Path=/tmp\n", "own\\x2dfolder", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    systemd.units.clear();
    const std::string d = Folder(std::string("sessions-") + c.file);
    const std::string record = d + "/record", script = d + "/record.sh";
    // Its pid, process group, session and folder (fields 5 and 6 of its stat: group, session).
    std::ofstream(script) << "#!/bin/sh\nset -- $(cut -d' ' -f5,6 /proc/$$/stat)\n"
                          << "printf '%s %s %s %s\\n' $$ \"$1\" \"$2\" \"$(pwd)\" > " << record
                          << ".new\nmv " << record << ".new " << record << "\n";
    fs::permissions(script, fs::perms::owner_all);
    const std::string entry = EntryFile(
        d + "/" + c.file,
        std::string("Type=Application\nName=Record\nExec=") + script + "\n" + c.extraKeys, 0700);
    // Allowed as GNOME allows it: with the session bus, the file system keeps the marks.
    g_autoptr(GFile) file = g_file_new_for_path(entry.c_str());
    ASSERT_TRUE(g_file_set_attribute_string(file, "metadata::trusted", "true",
                                            G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    ASSERT_EQ(platform::OpenWithDefault(entry), platform::LaunchResult::Started);
    ASSERT_TRUE(testsupport::WaitUntil(5000, [&] {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      return fs::exists(record) && !systemd.units.empty();
    })) << "the program did not run, or no scope was asked for";
    long pid = 0, group = 0, session = 0;
    std::string folder;
    std::ifstream(record) >> pid >> group >> session >> folder;
    EXPECT_EQ(pid, session) << "not the leader of a session of its own";
    EXPECT_EQ(pid, group) << "not the leader of a process group of its own";
    EXPECT_NE(session, static_cast<long>(getsid(0)));
    EXPECT_EQ(folder, c.inHome ? S().home : "/tmp");
    ASSERT_EQ(systemd.units.size(), 1u);
    EXPECT_EQ(systemd.units[0].name,
              std::string("app-tarvel-") + c.unitId + "-" + std::to_string(pid) + ".scope");
    EXPECT_EQ(systemd.units[0].mode, "fail");
    EXPECT_EQ(systemd.units[0].pids, std::vector<std::uint32_t>{static_cast<std::uint32_t>(pid)});
  }
}

TEST(Launch, LaunchersOverOneMebibyteAreUntrustedShowTheGenericIconAndTheirFileName) {
  struct Case {
    const char* name;
    off_t size;
    bool read;
  } cases[] = {
      {"1 MiB", static_cast<off_t>(platform::kMaxDesktopEntryBytes), true},
      {"1 MiB and one byte", static_cast<off_t>(platform::kMaxDesktopEntryBytes) + 1, false},
      {"300 MB", off_t{300} << 20, false},
  };
  for (const Case& c : cases) {
    std::string d = Folder("large");
    std::string marker = d + "/ran";
    std::string entry = EntryFile(d + "/run.desktop",
                                  MarkingApplication(d, marker) + "Icon=" + RedIcon() + "\n", 0700);
    GrowTo(entry, c.size);
    const platform::DesktopEntry read(entry);
    EXPECT_EQ(read.Trusted(), c.read) << c.name;
    EXPECT_EQ(desktop::CaptionOf(read), c.read ? "Run" : "run.desktop") << c.name;
    EXPECT_EQ(RedPixels(platform::ShellIcon(read, 32)) > 500, c.read) << c.name;
    EXPECT_EQ(platform::OpenWithDefault(entry),
              c.read ? platform::LaunchResult::Started : platform::LaunchResult::Untrusted)
        << c.name;
    EXPECT_EQ(testsupport::WaitUntil(c.read ? 5000 : 300, [&] { return fs::exists(marker); }),
              c.read)
        << c.name;
  }
}

TEST(Launch, DocumentsAndFoldersOpenWithTheirDefaultApplicationGettingTheExactPath) {
  std::string d = Folder("open");
  std::string got = S().home + "/opened-with";
  std::string doc = d + "/a b \"q\"; $(touch pwned).txt";
  Touch(doc);
  std::string folder = d + "/Games.desktop";
  fs::create_directories(folder);
  for (const std::string& path : {doc, folder}) {
    fs::remove(got);
    EXPECT_EQ(platform::OpenWithDefault(path), platform::LaunchResult::Started) << path;
    ASSERT_TRUE(testsupport::WaitUntil(5000, [&] { return fs::exists(got); })) << path;
    std::string arrived;
    testsupport::WaitUntil(2000, [&] {
      std::ifstream in(got);
      std::getline(in, arrived);
      return arrived == path;
    });
    EXPECT_EQ(arrived, path);
  }
  EXPECT_FALSE(fs::exists(d + "/pwned"));
  EXPECT_EQ(platform::OpenWithDefault(d + "/missing.txt"), platform::LaunchResult::Missing);
  // A type nothing opens.
  std::ofstream(d + "/data.tarvel-unknown") << std::string("\x01\x02\x03\x00\xff", 5);
  EXPECT_EQ(platform::OpenWithDefault(d + "/data.tarvel-unknown"),
            platform::LaunchResult::NoApplication);
}

// The user's and the shared desktop folders emptied, for a rebuild test.
struct Desktops {
  std::string user = S().home + "/Desktop", shared = S().home + "/shared";
  std::string app = S().home + "/app";
  Desktops() {
    for (const auto& d : {user, shared, app}) {
      fs::remove_all(d);
      fs::create_directories(d);
    }
    platform::SetAppPathForTests(app);
  }
  ~Desktops() { platform::SetAppPathForTests(""); }
};

TEST(RebuildIcons, AtMost36ItemsOnTheGridFromTheUsersDesktopFirst) {
  Desktops desk;
  char name[32];
  for (int i = 0; i < 40; ++i) {
    std::snprintf(name, sizeof name, "/entry%02d.txt", i);
    Touch(desk.user + name);
  }
  for (int i = 0; i < 5; ++i) Touch(desk.shared + "/shared" + std::to_string(i) + ".txt");
  entities::clsItems items;
  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  std::string signature;
  core::WorldActive = false;
  ASSERT_TRUE(desktop::CheckDesktopIcons(signature, items, canvas));
  EXPECT_FALSE(core::WorldActive) << "put back after the rebuild";
  ASSERT_EQ(items.Count, 36);
  for (int n = 0; n < 36; ++n) {
    std::snprintf(name, sizeof name, "/entry%02d.txt", n);
    EXPECT_EQ(items.Targets[n], desk.user + name);
    EXPECT_EQ(items.Items[n].basePos.x, 190 + 5 * (n % 9)) << n;
    EXPECT_EQ(items.Items[n].basePos.z, 110);
  }
  // The 10th item starts the second row: 5 units higher than the first.
  EXPECT_EQ(items.Items[9].basePos.x, 190);
  EXPECT_FLOAT_EQ(items.Items[9].basePos.y - items.Items[0].basePos.y, 5);
  // Every picture decodes, and the same check again rebuilds nothing.
  int w = 0, h = 0, c = 0;
  unsigned char* px = stbi_load((desk.app + "/3DEngine/Meshes/icon35.jpg").c_str(), &w, &h, &c, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w * 100 + h, 34 * 100 + 52);
  stbi_image_free(px);
  EXPECT_FALSE(fs::exists(desk.app + "/3DEngine/Meshes/icon36.jpg"));
  EXPECT_FALSE(desktop::CheckDesktopIcons(signature, items, canvas));
}

TEST(RebuildIcons, ARebuildLeavesOnlyThePicturesItMade) {
  Desktops desk;
  for (int i = 0; i < 8; ++i) Touch(desk.user + "/entry" + std::to_string(i) + ".txt");
  entities::clsItems items;
  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  std::string signature;
  ASSERT_TRUE(desktop::CheckDesktopIcons(signature, items, canvas));
  const std::string meshes = desk.app + "/3DEngine/Meshes/";
  ASSERT_TRUE(fs::exists(meshes + "icon7.jpg"));
  // Files that only look like the pictures stay, as does everything else in the folder.
  const std::vector<std::string> others = {"icon07.jpg", "icon9.jpg.bak", "iconx.jpg",
                                           "medkit.mesh", "icon.jpg"};
  for (const std::string& name : others) Touch(meshes + name);
  // Two entries go: their boxes' pictures go with them.
  fs::remove(desk.user + "/entry6.txt");
  fs::remove(desk.user + "/entry7.txt");
  ASSERT_TRUE(desktop::CheckDesktopIcons(signature, items, canvas));
  EXPECT_EQ(items.Count, 6);
  for (int n = 0; n < 8; ++n)
    EXPECT_EQ(fs::exists(meshes + desktop::IconPictureName(n)), n < 6) << n;
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(meshes + name)) << name;
  // An empty desktop leaves none.
  for (int i = 0; i < 6; ++i) fs::remove(desk.user + "/entry" + std::to_string(i) + ".txt");
  ASSERT_TRUE(desktop::CheckDesktopIcons(signature, items, canvas));
  EXPECT_FALSE(fs::exists(meshes + "icon0.jpg"));
}

TEST(RebuildIcons, OnlyIniFilesGiveNoItemsAndNoRebuild) {
  Desktops desk;
  Touch(desk.user + "/desktop.ini");
  Touch(desk.shared + "/Desktop.INI");
  entities::clsItems items;
  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  std::string signature;
  EXPECT_FALSE(desktop::CheckDesktopIcons(signature, items, canvas));
  EXPECT_EQ(items.Count, 0);
  // A subfolder is a change of its own; a rebuild shows it first.
  fs::create_directories(desk.user + "/Projects");
  EXPECT_TRUE(desktop::CheckDesktopIcons(signature, items, canvas));
  EXPECT_EQ(items.Count, 1);
  Touch(desk.user + "/notes.txt");
  EXPECT_TRUE(desktop::CheckDesktopIcons(signature, items, canvas));
  ASSERT_EQ(items.Count, 2);
  EXPECT_EQ(items.Targets[0], desk.user + "/Projects");
  EXPECT_EQ(items.Targets[1], desk.user + "/notes.txt");
}

// Tells whether anything opened a path while it was watched (inotify sees every open).
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, path.c_str(), IN_OPEN);
  }
  ~OpenWatch() { close(fd_); }
  bool Opened() const {
    char events[4096];
    return read(fd_, events, sizeof events) > 0;
  }

 private:
  int fd_;
};

// Also a trusted launcher whose icon is a FIFO: its box shows no icon, and the rebuild goes on.
TEST(RebuildIcons, FifosSocketsAndDevicesShowAGenericIconAndAreNeverOpened) {
  Desktops desk;
  const std::string fifo = desk.user + "/b.desktop", sock = desk.user + "/s.desktop",
                    device = desk.user + "/n.desktop", iconFifo = desk.app + "/icon.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(iconFifo.c_str(), 0700), 0);
  const std::string launcher =
      EntryFile(desk.user + "/l.desktop", "Type=Link\nURL=file:///\nIcon=" + iconFifo + "\n", 0700);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(sock.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, sock.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fs::create_symlink("/dev/null", device);
  OpenWatch watch(fifo), iconWatch(iconFifo);
  // A reader that opened a FIFO the blocking way would wait for a writer for good: this
  // writer ends such a wait, so that the test ends either way, and tells that it happened.
  std::atomic<bool> done{false}, readerFound{false};
  std::thread writer([&] {
    while (!done) {
      for (const std::string& path : {fifo, iconFifo}) {
        const int w = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (w >= 0) {
          readerFound = true;
          close(w);
        }
      }
      usleep(1000);
    }
  });

  entities::clsItems items;
  platform::PictureBox canvas(desktop::kCanvasWidth, desktop::kCanvasHeight);
  std::string signature;
  EXPECT_TRUE(desktop::CheckDesktopIcons(signature, items, canvas));
  for (const std::string& path : {fifo, sock, device}) {
    const platform::DesktopEntry entry(path);
    EXPECT_EQ(entry.GetKind(), platform::DesktopEntry::Kind::Special) << path;
    EXPECT_TRUE(platform::ShellIcon(entry, 32).has_value()) << path;
    EXPECT_EQ(desktop::CaptionOf(entry), fs::path(path).filename().string());
    EXPECT_FALSE(platform::IsTrustedLauncher(path)) << path;
    EXPECT_EQ(platform::OpenWithDefault(path), platform::LaunchResult::Failed) << path;
  }
  EXPECT_EQ(platform::DesktopEntry(launcher).Trusted(), true);
  // Its icon is never read: the box shows the generic icon of a launcher.
  EXPECT_TRUE(platform::ShellIcon(platform::DesktopEntry(launcher), 32).has_value());
  done = true;
  writer.join();
  close(listener);
  EXPECT_FALSE(readerFound) << "something opened the FIFO and waited for a writer";
  EXPECT_FALSE(watch.Opened()) << "something opened the FIFO";
  EXPECT_FALSE(iconWatch.Opened()) << "something opened the icon's FIFO";
  EXPECT_EQ(items.Count, 4);
}

}  // namespace
