// Picture files decoded within limits: a gdk-pixbuf loader fed from a regular file, stopped
// at the size it is told (a size of 0 x 0 ends the decoding before the decoder allocates the
// picture) whenever the picture declares more pixels than allowed.
#include "platform/linux/picture_file.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace platform {

namespace {

// Types whose decoders report the size before they allocate for the picture and stop at a
// size of 0 x 0. Other decoders (XPM among them) read the whole file and allocate first.
bool Decodable(const char* mime) {
  for (const char* type : {"image/png", "image/jpeg", "image/gif", "image/bmp", "image/x-icon",
                           "image/vnd.microsoft.icon", "image/svg+xml"})
    if (g_strcmp0(mime, type) == 0) return true;
  return false;
}

struct Decoding {
  const PictureLimits& limits;
  bool refused = false;
};

void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* decoding = static_cast<Decoding*>(data);
  const PictureLimits& limits = decoding->limits;
  GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
  const bool scalable = format != nullptr && gdk_pixbuf_format_is_scalable(format);
  if (width <= 0 || height <= 0 ||
      (!scalable && static_cast<long long>(width) * height > limits.maxPixels) ||
      (scalable && limits.fitSide <= 0)) {
    decoding->refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
    return;
  }
  const int side = std::max(width, height);
  if (limits.fitSide > 0 && side > limits.fitSide) {
    const double scale = double(limits.fitSide) / side;
    gdk_pixbuf_loader_set_size(loader, std::max(1, int(std::lround(width * scale))),
                               std::max(1, int(std::lround(height * scale))));
  }
}

}  // namespace

// Anything but a regular file is passed over before it is opened (opening a device can act on
// it); what the name holds by the time of the open is checked again, and that open never waits.
RegularFile::RegularFile(const char* path) : fd_(-1) {
  if (stat(path, &st_) != 0 || !S_ISREG(st_.st_mode)) return;
  fd_ = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ >= 0 && (fstat(fd_, &st_) != 0 || !S_ISREG(st_.st_mode))) {
    close(fd_);
    fd_ = -1;
  }
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) close(fd_);
}

GdkPixbuf* DecodePicture(const RegularFile& file, const char* mime, const PictureLimits& limits) {
  if (!file.Ok() || !Decodable(mime)) return nullptr;
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_mime_type(mime, nullptr);
  if (loader == nullptr) return nullptr;
  Decoding decoding{limits};
  g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &decoding);
  guchar chunk[64 * 1024];
  std::size_t total = 0;
  bool ok = true;
  for (off_t at = 0; ok && !decoding.refused;) {
    const ssize_t n = pread(file.Fd(), chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    at += n;
    total += static_cast<std::size_t>(n);
    ok = total <= limits.maxBytes && gdk_pixbuf_loader_write(loader, chunk, n, nullptr);
  }
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  if (!ok || !closed || decoding.refused) return nullptr;
  GdkPixbuf* picture = gdk_pixbuf_loader_get_pixbuf(loader);
  return picture != nullptr ? GDK_PIXBUF(g_object_ref(picture)) : nullptr;
}

char* DecodablePictureType(const RegularFile& file, const char* path) {
  guchar head[4096];
  const ssize_t n = file.Ok() ? pread(file.Fd(), head, sizeof head, 0) : -1;
  if (n < 0) return nullptr;
  g_autofree char* type = g_content_type_guess(path, head, static_cast<gsize>(n), nullptr);
  char* mime = g_content_type_get_mime_type(type);
  if (Decodable(mime)) return mime;
  g_free(mime);
  return nullptr;
}

GdkPixbuf* DecodePictureFile(const char* path, const PictureLimits& limits) {
  const RegularFile file(path);
  g_autofree char* mime = DecodablePictureType(file, path);
  return mime != nullptr ? DecodePicture(file, mime, limits) : nullptr;
}

}  // namespace platform
