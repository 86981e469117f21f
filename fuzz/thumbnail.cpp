// Fuzz target of a document's thumbnail: any bytes as the cached thumbnail of a document (a PNG
// with its Thumb::URI and Thumb::MTime text chunks and its declared size) and as a picture on the
// desktop give a fitted picture or none, never a crash, and a picture that declares more pixels
// than allowed is refused before it is decoded.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "input_file.h"
#include "platform/desktop_entry.h"
#include "platform/linux/thumbnail.h"

namespace {

// The document, and where the cache keeps its normal-size thumbnail (under the fuzzer's own
// cache folder, set before GLib first reads it).
struct Cache {
  std::string document, thumbnail;
  Cache() {
    setenv("XDG_CACHE_HOME", (fuzzsupport::Folder() + "/cache").c_str(), 1);
    document = fuzzsupport::Folder() + "/notes.txt";
    std::ofstream(document) << "notes\n";
    g_autofree char* uri = g_filename_to_uri(document.c_str(), nullptr, nullptr);
    g_autofree char* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
    const std::string dir = std::string(g_get_user_cache_dir()) + "/thumbnails/normal";
    std::filesystem::create_directories(dir);
    thumbnail = dir + "/" + md5 + ".png";
  }
};

void Check(GdkPixbuf* picture, int size) {
  if (picture == nullptr) return;
  if (gdk_pixbuf_get_width(picture) != size || gdk_pixbuf_get_height(picture) != size) std::abort();
  g_object_unref(picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Cache cache;
  const std::string picture = fuzzsupport::WriteInput("picture.png", data, size);
  // Pictures within the limit but over 512 x 512 are passed over: decoding them costs time in
  // proportion to their size, no hang but beyond the fuzzer's time limit under its
  // instrumentation. Those over the limit are refused at once, and must be.
  int w = 0, h = 0;
  const bool known = gdk_pixbuf_get_file_info(picture.c_str(), &w, &h) != nullptr;
  const long long pixels = known ? static_cast<long long>(w) * h : 0;
  const bool over = pixels > platform::kMaxThumbnailSourcePixels;
  if (pixels > (1LL << 18) && !over) return 0;
  std::ofstream(cache.thumbnail, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  GdkPixbuf* thumbnail = platform::DocumentThumbnail(platform::DesktopEntry(cache.document), 32);
  GdkPixbuf* scaled = platform::DocumentThumbnail(platform::DesktopEntry(picture), 32);
  if (over && (thumbnail != nullptr || scaled != nullptr)) std::abort();
  Check(thumbnail, 32);
  Check(scaled, 32);
  return 0;
}
