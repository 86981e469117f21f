// Form pictures through Cairo image surfaces and Pango layouts ("DejaVu Sans").
#include "platform/linux/form_painter.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstring>

namespace platform {

namespace {

void SetColour(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

void PaintLabel(cairo_t* cr, const FormLabel& label) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  pango_font_description_set_absolute_size(font, label.fontPixels * PANGO_SCALE);
  pango_font_description_set_weight(font, label.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  if (label.width > 0) {
    pango_layout_set_width(layout, label.width * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  }
  pango_layout_set_text(layout, label.text.c_str(), -1);
  SetColour(cr, label.colour);
  cairo_move_to(cr, label.x, label.y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
}

}  // namespace

std::vector<std::uint32_t> PaintPicture(const FormPicture& picture, int width, int height) {
  std::vector<std::uint32_t> pixels;
  if (width <= 0 || height <= 0) return pixels;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  SetColour(cr, picture.background);
  cairo_paint(cr);
  for (const FormBox& box : picture.boxes) {
    SetColour(cr, box.colour);
    if (box.filled) {
      cairo_rectangle(cr, box.x, box.y, box.width, box.height);
      cairo_fill(cr);
    } else {
      cairo_set_line_width(cr, 1.0);
      cairo_rectangle(cr, box.x + 0.5, box.y + 0.5, box.width - 1, box.height - 1);
      cairo_stroke(cr);
    }
  }
  for (const FormLabel& label : picture.labels) PaintLabel(cr, label);
  cairo_surface_flush(surface);
  pixels.resize(static_cast<std::size_t>(width) * height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y) * width], data + y * stride, width * 4u);
  for (auto& p : pixels) p |= 0xFF000000u;  // RGB24 leaves the top byte undefined
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return pixels;
}

}  // namespace platform
