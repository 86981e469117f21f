// Thumbnails of documents: the user's thumbnail cache (a PNG named by the MD5 sum of the
// document's URI under $XDG_CACHE_HOME/thumbnails/<size>/, valid only while its Thumb::URI
// and Thumb::MTime name the document as it is now) and, where there is none, a picture file
// decoded at a reduced size. Every file is opened without blocking and must be a regular
// file; the sizes a decoder is told are checked before it decodes any pixel.
#include "platform/linux/thumbnail.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>

namespace platform {

namespace {

// Thumbnails are at most 1024 pixels on a side and rarely more than a few hundred kilobytes.
constexpr int kMaxThumbnailSide = 1024;
constexpr std::size_t kMaxThumbnailBytes = 8u << 20;
// A picture of kMaxThumbnailSourcePixels in an uncompressed format, with room to spare.
constexpr std::size_t kMaxPictureBytes = 128u << 20;

// An open regular file, closed with its holder.
class RegularFile {
 public:
  explicit RegularFile(const char* path)
      : fd_(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
    if (fd_ >= 0 && (fstat(fd_, &st_) != 0 || !S_ISREG(st_.st_mode))) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~RegularFile() {
    if (fd_ >= 0) close(fd_);
  }
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  bool Ok() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const struct stat& Stat() const { return st_; }

 private:
  int fd_;
  struct stat st_ {};
};

// What a decoder may produce: at most maxPixels, scaled while decoding to fit fitSide where
// that is not zero. refused is set when the picture is larger.
struct Limits {
  long long maxPixels;
  int fitSide;
  bool refused = false;
};

void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* limits = static_cast<Limits*>(data);
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > limits->maxPixels) {
    limits->refused = true;
    return;
  }
  const int side = std::max(width, height);
  if (limits->fitSide > 0 && side > limits->fitSide) {
    const double scale = double(limits->fitSide) / side;
    gdk_pixbuf_loader_set_size(loader, std::max(1, int(std::lround(width * scale))),
                               std::max(1, int(std::lround(height * scale))));
  }
}

// Feeds the rest of the file to the loader, at most maxBytes of it; the decoded picture (a
// new reference) or nullptr.
GdkPixbuf* Decode(GdkPixbufLoader* loader, int fd, Limits& limits, std::size_t maxBytes) {
  g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &limits);
  guchar chunk[64 * 1024];
  std::size_t total = 0;
  bool ok = true;
  while (ok && !limits.refused) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    total += static_cast<std::size_t>(n);
    ok = total <= maxBytes && gdk_pixbuf_loader_write(loader, chunk, n, nullptr);
  }
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  if (!ok || !closed || limits.refused) return nullptr;
  GdkPixbuf* picture = gdk_pixbuf_loader_get_pixbuf(loader);
  return picture != nullptr ? GDK_PIXBUF(g_object_ref(picture)) : nullptr;
}

// The cached thumbnail of the document at uri last modified at mtime, or nullptr.
GdkPixbuf* CachedThumbnail(const char* uri, time_t mtime) {
  g_autofree char* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
  const std::string name = std::string(md5) + ".png";
  const std::string modified = std::to_string(static_cast<long long>(mtime));
  for (const char* size : {"normal", "large", "x-large", "xx-large"}) {
    g_autofree char* path =
        g_build_filename(g_get_user_cache_dir(), "thumbnails", size, name.c_str(), nullptr);
    RegularFile file(path);
    if (!file.Ok()) continue;
    g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (loader == nullptr) return nullptr;
    Limits limits{static_cast<long long>(kMaxThumbnailSide) * kMaxThumbnailSide, 0};
    GdkPixbuf* thumbnail = Decode(loader, file.Fd(), limits, kMaxThumbnailBytes);
    if (thumbnail == nullptr) continue;
    if (g_strcmp0(gdk_pixbuf_get_option(thumbnail, "tEXt::Thumb::URI"), uri) == 0 &&
        g_strcmp0(gdk_pixbuf_get_option(thumbnail, "tEXt::Thumb::MTime"), modified.c_str()) == 0)
      return thumbnail;
    g_object_unref(thumbnail);
  }
  return nullptr;
}

// Picture types whose decoders report the picture's size before decoding it.
bool PictureTypeDecodedInSteps(const char* mime) {
  for (const char* type : {"image/png", "image/jpeg", "image/gif", "image/bmp"})
    if (g_strcmp0(mime, type) == 0) return true;
  return false;
}

// The picture file itself decoded to fit size x size, or nullptr where it is no picture or
// has more than kMaxThumbnailSourcePixels.
GdkPixbuf* ScaledPicture(const RegularFile& file, const char* path, int size) {
  guchar head[4096];
  const ssize_t n = pread(file.Fd(), head, sizeof head, 0);
  if (n < 0) return nullptr;
  g_autofree char* type = g_content_type_guess(path, head, static_cast<gsize>(n), nullptr);
  g_autofree char* mime = g_content_type_get_mime_type(type);
  if (!PictureTypeDecodedInSteps(mime)) return nullptr;
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_mime_type(mime, nullptr);
  if (loader == nullptr) return nullptr;
  Limits limits{kMaxThumbnailSourcePixels, size};
  return Decode(loader, file.Fd(), limits, kMaxPictureBytes);
}

// A new size x size picture with alpha: the picture scaled down to fit, centred.
GdkPixbuf* Fitted(GdkPixbuf* picture, int size) {
  const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
  const double scale = std::min(1.0, double(size) / std::max(width, height));
  const int w = std::max(1, int(std::lround(width * scale)));
  const int h = std::max(1, int(std::lround(height * scale)));
  g_autoptr(GdkPixbuf) scaled = gdk_pixbuf_scale_simple(picture, w, h, GDK_INTERP_BILINEAR);
  if (scaled == nullptr) return nullptr;
  g_autoptr(GdkPixbuf) opaque = gdk_pixbuf_add_alpha(scaled, FALSE, 0, 0, 0);
  if (opaque == nullptr) return nullptr;
  GdkPixbuf* out = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
  if (out == nullptr) return nullptr;
  gdk_pixbuf_fill(out, 0);
  gdk_pixbuf_copy_area(opaque, 0, 0, w, h, out, (size - w) / 2, (size - h) / 2);
  return out;
}

}  // namespace

GdkPixbuf* DocumentThumbnail(const DesktopEntry& entry, int size) {
  if (entry.GetKind() != DesktopEntry::Kind::Document || size <= 0) return nullptr;
  RegularFile file(entry.Path().c_str());
  if (!file.Ok()) return nullptr;
  g_autofree char* uri = g_filename_to_uri(entry.Path().c_str(), nullptr, nullptr);
  if (uri == nullptr) return nullptr;
  g_autoptr(GdkPixbuf) picture = CachedThumbnail(uri, file.Stat().st_mtime);
  if (picture == nullptr) picture = ScaledPicture(file, entry.Path().c_str(), size);
  return picture != nullptr ? Fitted(picture, size) : nullptr;
}

}  // namespace platform
