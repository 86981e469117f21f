// The keyboard on screen's place and picture.
#include "platform/linux/keyboard_picture.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>

#include "platform/monitors.h"
#include "platform/pointer.h"

namespace platform::linux_shared {

RECT KeyboardPlace(const RECT& fallback) {
  POINT at{};
  GetCursorPos(&at);
  const std::vector<MonitorRecord> monitors = Monitors().Monitors();
  RECT area = monitors.empty() ? fallback : monitors.front().bounds;
  for (const MonitorRecord& m : monitors)
    if (at.x >= m.bounds.left && at.x < m.bounds.right && at.y >= m.bounds.top &&
        at.y < m.bounds.bottom)
      area = m.bounds;
  const int mw = area.right - area.left, mh = area.bottom - area.top;
  const int width = std::max(320, mw * 3 / 5), height = std::max(200, mh * 2 / 5);
  const int x = area.left + (mw - width) / 2;
  const int y = area.bottom - height - mh / 40;
  return RECT{x, y, x + width, y + height};
}

void PaintKeyboard(cairo_t* cr, int width, int height, const ScreenKeyboardPicture& picture) {
  cairo_set_source_rgb(cr, 0.12, 0.13, 0.15);
  cairo_paint(cr);
  const std::size_t rows = std::max<std::size_t>(1, picture.rows.size());
  std::size_t columns = 1;
  for (const auto& row : picture.rows) columns = std::max(columns, row.size());
  const double helpHeight = height / 10.0;
  const double pad = height / 60.0;
  const double keyW = (width - pad) / static_cast<double>(columns);
  const double keyH = (height - helpHeight - pad) / static_cast<double>(rows);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  auto text = [&](const std::string& s, double x, double y, double w, double h, double size) {
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, s.c_str(), -1);
    int tw = 0, th = 0;
    pango_layout_get_pixel_size(layout, &tw, &th);
    cairo_move_to(cr, x + (w - tw) / 2, y + (h - th) / 2);
    pango_cairo_show_layout(cr, layout);
  };
  for (std::size_t r = 0; r < picture.rows.size(); ++r) {
    const auto& row = picture.rows[r];
    const double indent = (columns - row.size()) * keyW / 2;
    for (std::size_t k = 0; k < row.size(); ++k) {
      const double x = pad + indent + k * keyW, y = pad + r * keyH;
      const bool lit = r == picture.row && k == picture.column;
      if (lit)
        cairo_set_source_rgb(cr, 0.95, 0.65, 0.15);
      else
        cairo_set_source_rgb(cr, 0.25, 0.27, 0.31);
      cairo_rectangle(cr, x, y, keyW - pad, keyH - pad);
      cairo_fill(cr);
      if (lit)
        cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
      else
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
      text(row[k], x, y, keyW - pad, keyH - pad, keyH * 0.45);
    }
  }
  cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
  text(picture.help, 0, height - helpHeight, width, helpHeight, helpHeight * 0.45);
  g_object_unref(layout);
}

std::vector<std::uint32_t> KeyboardPixels(int width, int height,
                                          const ScreenKeyboardPicture& picture) {
  std::vector<std::uint32_t> pixels;
  if (width <= 0 || height <= 0) return pixels;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  PaintKeyboard(cr, width, height, picture);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height && data != nullptr; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y) * width],
                data + static_cast<std::ptrdiff_t>(y) * stride,
                static_cast<std::size_t>(width) * 4);
  cairo_surface_destroy(surface);
  return pixels;
}

}  // namespace platform::linux_shared
