// Thumbnails of documents: the user's thumbnail cache (a PNG named by the MD5 sum of the
// document's URI under $XDG_CACHE_HOME/thumbnails/<size>/, valid only while its Thumb::URI
// and Thumb::MTime name the document as it is now) and, where there is none, a picture file
// decoded at a reduced size. Every file is opened without blocking and must be a regular
// file; the sizes a decoder is told are checked before it decodes any pixel.
#include "platform/linux/thumbnail.h"

#include <gio/gio.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/linux/picture_file.h"

namespace platform {

namespace {

// Thumbnails are at most 1024 pixels on a side and rarely more than a few hundred kilobytes.
constexpr int kMaxThumbnailSide = 1024;
constexpr std::size_t kMaxThumbnailBytes = 8u << 20;
// A picture of kMaxThumbnailSourcePixels in an uncompressed format, with room to spare.
constexpr std::size_t kMaxPictureBytes = 128u << 20;

// Where the thumbnail cache keeps the thumbnails of the document at uri, largest last.
std::vector<std::string> CachedThumbnailPaths(const char* uri) {
  g_autofree char* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
  const std::string name = std::string(md5) + ".png";
  std::vector<std::string> paths;
  for (const char* size : {"normal", "large", "x-large", "xx-large"}) {
    g_autofree char* path =
        g_build_filename(g_get_user_cache_dir(), "thumbnails", size, name.c_str(), nullptr);
    paths.emplace_back(path);
  }
  return paths;
}

// Thumb::MTime names the document's modification time in seconds: a whole number, or with a
// fraction as some thumbnailers write it ("1799007887.829206"); compared to the second.
bool NamesModificationTime(const char* text, time_t mtime) {
  if (text == nullptr || !g_ascii_isdigit(*text)) return false;
  long long seconds = 0;
  const char* c = text;
  for (; g_ascii_isdigit(*c); ++c) {
    if (seconds > (LLONG_MAX - 9) / 10) return false;
    seconds = seconds * 10 + (*c - '0');
  }
  if (*c == '.') {
    if (!g_ascii_isdigit(*++c)) return false;
    while (g_ascii_isdigit(*c)) ++c;
  }
  return *c == '\0' && seconds == static_cast<long long>(mtime);
}

// The cached thumbnail of the document at uri last modified at mtime, or nullptr: the first
// valid one from the normal size up (a broken or outdated one does not hide a larger one).
GdkPixbuf* CachedThumbnail(const char* uri, time_t mtime) {
  for (const std::string& path : CachedThumbnailPaths(uri)) {
    const RegularFile file(path.c_str());
    GdkPixbuf* thumbnail = DecodePicture(
        file, "image/png",
        {static_cast<long long>(kMaxThumbnailSide) * kMaxThumbnailSide, 0, kMaxThumbnailBytes});
    if (thumbnail == nullptr) continue;
    if (g_strcmp0(gdk_pixbuf_get_option(thumbnail, "tEXt::Thumb::URI"), uri) == 0 &&
        NamesModificationTime(gdk_pixbuf_get_option(thumbnail, "tEXt::Thumb::MTime"), mtime))
      return thumbnail;
    g_object_unref(thumbnail);
  }
  return nullptr;
}

// Picture types a document's box shows as themselves.
bool ShownAsItself(const char* mime) {
  for (const char* type : {"image/png", "image/jpeg", "image/gif", "image/bmp"})
    if (g_strcmp0(mime, type) == 0) return true;
  return false;
}

// The picture file itself decoded to fit size x size, or nullptr where it is no picture or
// has more than kMaxThumbnailSourcePixels.
GdkPixbuf* ScaledPicture(const RegularFile& file, const char* path, int size) {
  g_autofree char* mime = DecodablePictureType(file, path);
  if (!ShownAsItself(mime)) return nullptr;
  return DecodePicture(file, mime, {kMaxThumbnailSourcePixels, size, kMaxPictureBytes});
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

std::string ThumbnailStamp(const std::string& path) {
  g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) return {};
  std::string stamp;
  for (const std::string& thumbnail : CachedThumbnailPaths(uri)) {
    struct stat st {};
    if (lstat(thumbnail.c_str(), &st) == 0)
      stamp += std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ";";
    else
      stamp += "-;";
  }
  return stamp;
}

}  // namespace platform
