// Decoding picture files that come from outside (thumbnails, pictures on the desktop, icons):
// opened without blocking and only as regular files, read up to a bound, and decoded only by
// the decoders that tell the picture's size before they allocate for it, so that a picture
// that declares more pixels than allowed is refused before any pixel exists.
#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <cstddef>

namespace platform {

// An open regular file (never a FIFO, socket or device; the open never waits), closed with
// its holder.
class RegularFile {
 public:
  explicit RegularFile(const char* path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  bool Ok() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  const struct stat& Stat() const { return st_; }

 private:
  int fd_;
  struct stat st_ {};
};

// What a decoder may produce: at most maxPixels as the picture declares them (scalable
// pictures excepted: they are drawn at the fitted size), scaled while decoding to fit fitSide
// where that is not zero, from at most maxBytes of the file.
struct PictureLimits {
  long long maxPixels;
  int fitSide;
  std::size_t maxBytes;
};

// The picture in the file (from its start), decoded by the decoder of that MIME type, or
// nullptr: an unknown or refused type, a picture over the limits, or a broken one.
GdkPixbuf* DecodePicture(const RegularFile& file, const char* mime, const PictureLimits& limits);

// The MIME type of the picture in the file by its name and first bytes, when it is one of the
// types DecodePicture takes (a new string), else nullptr.
char* DecodablePictureType(const RegularFile& file, const char* path);

// The picture file at path, its type guessed from its name and contents; nullptr as above.
GdkPixbuf* DecodePictureFile(const char* path, const PictureLimits& limits);

}  // namespace platform
