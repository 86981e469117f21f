// Pictures and the picture box: an image in memory (32-bit ARGB, not premultiplied), and a
// drawing surface with the theme's window colours that composes pictures and text and saves
// or hands out its pixels.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // row 0 first, 0xAARRGGBB
};

class PictureBox {
 public:
  // A width x height surface in the theme's window background, drawing in its window text
  // colour (white and black where no theme can be read).
  PictureBox(int width, int height);
  // The same in the given colours; the theme is not read (nor the toolkit started).
  PictureBox(int width, int height, std::uint32_t back, std::uint32_t fore);
  ~PictureBox();
  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t BackColor() const { return back_; }
  std::uint32_t ForeColor() const { return fore_; }
  void SetColors(std::uint32_t back, std::uint32_t fore);

  // Fills the surface with the background colour.
  void Cls();
  // Draws a picture with its top-left corner at (x, y), blended by its alpha.
  void PaintPicture(const Picture& picture, int x, int y);
  // Draws one line of text at the top of the rectangle, clipped to it, never wrapped (a line
  // break in the text is shown as a sign), in the given font ("DejaVu Sans 7"): from the left
  // edge, or from the right edge for a right-to-left text, so that its start shows.
  void DrawText(const std::string& text, int left, int top, int right, int bottom,
                const std::string& font);
  // Draws text left-aligned from the top of the rectangle in as many lines as its height
  // holds: each line of the text (up to a newline) on a line of its own; where there are fewer
  // of them than room, the first wraps at word boundaries onto the lines left over. A line that
  // still does not fit is shortened in its middle with an ellipsis, so that its beginning and
  // its end both show. Returns the row below the last line drawn.
  int DrawTextBlock(const std::string& text, int left, int top, int right, int bottom,
                    const std::string& font);
  // The surface as a picture (alpha 255).
  Picture Image() const;
  // Writes the surface as a 24-bit Windows bitmap, as a new file that replaces whatever was at
  // the path (a link there is replaced, never followed); false when it cannot be written.
  bool SaveBitmap(const std::string& path) const;

 private:
  struct Surface;
  std::unique_ptr<Surface> surface_;
  int width_;
  int height_;
  std::uint32_t back_;
  std::uint32_t fore_;
};

class DesktopEntry;

// The icon the file manager shows for an entry, size x size pixels: a document's thumbnail
// (from the user's thumbnail cache, or a picture file of at most 20 megapixels scaled down)
// fitted and centred; else from the icon theme: for a trusted desktop entry the icon it
// names (or its generic forms); for a FIFO, socket or device a generic icon (the file is never
// opened); otherwise the file's custom icon or its type's icon. Where the theme has none of
// these, the generic icon of the entry's type, then GTK's own missing-image picture. Nothing
// only when GTK cannot start.
std::optional<Picture> ShellIcon(const DesktopEntry& entry, int size);

}  // namespace platform
