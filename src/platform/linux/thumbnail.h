// The picture a document's box shows in place of its type's icon: its thumbnail from the
// user's thumbnail cache or, for a picture file, the picture itself scaled down.
#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

#include "platform/desktop_entry.h"

namespace platform {

// Pictures with more pixels than this are not decoded for their boxes.
inline constexpr long long kMaxThumbnailSourcePixels = 20'000'000;

// A new size x size picture with alpha, the thumbnail fitted and centred in it, or nullptr
// where the entry is not a document, has no valid thumbnail and is not a picture that can be
// read. A thumbnail is valid when it names the document's URI and modification time (to
// the second); the first valid one from the normal size up is used.
GdkPixbuf* DocumentThumbnail(const DesktopEntry& entry, int size);

// What the thumbnail cache holds for the file at path, as text that changes whenever one of
// its thumbnails appears, is replaced or goes (a thumbnailer works after a file lands).
std::string ThumbnailStamp(const std::string& path);

}  // namespace platform
