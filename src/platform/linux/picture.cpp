// Pictures and the picture box on Cairo image surfaces, text through Pango, icons from the
// GTK icon theme through GIO.
#include "platform/picture.h"

#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <stb_image_write.h>

#include "platform/launch.h"
#include "platform/linux/gtk_session.h"

namespace platform {

struct PictureBox::Surface {
  cairo_surface_t* surface;
};

namespace {

std::uint32_t ToArgb(const GdkRGBA& c) {
  auto channel = [](double v) { return static_cast<std::uint32_t>(v * 255.0 + 0.5) & 0xFF; };
  return 0xFF000000u | channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}

void SetSource(cairo_t* cr, std::uint32_t argb) {
  cairo_set_source_rgb(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                       (argb & 0xFF) / 255.0);
}

// The theme's view background and text colours, as the system's window colours.
void ThemeColors(std::uint32_t& back, std::uint32_t& fore) {
  back = 0xFFFFFFFF;
  fore = 0xFF000000;
  if (!EnsureGtk()) return;
  GtkWidget* window = gtk_offscreen_window_new();
  GtkStyleContext* style = gtk_widget_get_style_context(window);
  GdkRGBA c;
  if (gtk_style_context_lookup_color(style, "theme_base_color", &c)) back = ToArgb(c);
  if (gtk_style_context_lookup_color(style, "theme_text_color", &c)) fore = ToArgb(c);
  gtk_widget_destroy(window);
}

Picture FromPixbuf(GdkPixbuf* pixbuf) {
  Picture p;
  p.width = gdk_pixbuf_get_width(pixbuf);
  p.height = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* px = gdk_pixbuf_read_pixels(pixbuf);
  p.argb.resize(static_cast<size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const guchar* s = px + y * stride + x * channels;
      std::uint32_t a = channels == 4 ? s[3] : 255;
      p.argb[static_cast<size_t>(y) * p.width + x] = a << 24 | s[0] << 16 | s[1] << 8 | s[2];
    }
  return p;
}

bool IsDesktopEntry(const std::string& path) {
  return path.size() > 8 && g_ascii_strcasecmp(path.c_str() + path.size() - 8, ".desktop") == 0;
}

// The GIcon the file manager shows for path (a new reference), or nullptr.
GIcon* IconOf(const std::string& path) {
  if (IsDesktopEntry(path) && IsTrustedLauncher(path)) {
    if (GDesktopAppInfo* app = g_desktop_app_info_new_from_filename(path.c_str())) {
      GIcon* icon = g_app_info_get_icon(G_APP_INFO(app));
      if (icon != nullptr) g_object_ref(icon);
      g_object_unref(app);
      if (icon != nullptr) return icon;
    }
  }
  GFile* file = g_file_new_for_path(path.c_str());
  GFileInfo* info = g_file_query_info(file, "standard::icon,metadata::custom-icon",
                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  g_object_unref(file);
  if (info == nullptr) return nullptr;
  GIcon* icon = nullptr;
  if (const char* custom = g_file_info_get_attribute_string(info, "metadata::custom-icon")) {
    GFile* iconFile = g_file_new_for_uri(custom);
    icon = g_file_icon_new(iconFile);
    g_object_unref(iconFile);
  } else if (GIcon* standard = g_file_info_get_icon(info)) {
    icon = G_ICON(g_object_ref(standard));
  }
  g_object_unref(info);
  return icon;
}

}  // namespace

PictureBox::PictureBox(int width, int height)
    : surface_(new Surface{cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)}),
      width_(width),
      height_(height) {
  ThemeColors(back_, fore_);
  Cls();
}

PictureBox::~PictureBox() {
  cairo_surface_destroy(surface_->surface);
}

void PictureBox::SetColors(std::uint32_t back, std::uint32_t fore) {
  back_ = back;
  fore_ = fore;
}

void PictureBox::Cls() {
  cairo_t* cr = cairo_create(surface_->surface);
  SetSource(cr, back_);
  cairo_paint(cr);
  cairo_destroy(cr);
}

void PictureBox::PaintPicture(const Picture& picture, int x, int y) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.argb.size() != static_cast<size_t>(picture.width) * picture.height)
    return;
  // Cairo wants premultiplied pixels.
  cairo_surface_t* src =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
  cairo_surface_flush(src);
  unsigned char* data = cairo_image_surface_get_data(src);
  int stride = cairo_image_surface_get_stride(src);
  for (int row = 0; row < picture.height; ++row) {
    auto* out = reinterpret_cast<std::uint32_t*>(data + row * stride);
    for (int col = 0; col < picture.width; ++col) {
      std::uint32_t p = picture.argb[static_cast<size_t>(row) * picture.width + col];
      std::uint32_t a = p >> 24;
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      out[col] = a << 24 | pre((p >> 16) & 0xFF) << 16 | pre((p >> 8) & 0xFF) << 8 | pre(p & 0xFF);
    }
  }
  cairo_surface_mark_dirty(src);
  cairo_t* cr = cairo_create(surface_->surface);
  cairo_set_source_surface(cr, src, x, y);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(src);
}

void PictureBox::DrawText(const std::string& text, int left, int top, int right, int bottom,
                          const std::string& font) {
  if (text.empty() || right <= left || bottom <= top) return;
  cairo_t* cr = cairo_create(surface_->surface);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_clip(cr);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string(font.c_str());
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  pango_layout_set_text(layout, text.c_str(), -1);  // invalid UTF-8 is shown replaced
  pango_layout_set_width(layout, -1);               // one line, never wrapped
  pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
  SetSource(cr, fore_);
  cairo_move_to(cr, left, top);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_destroy(cr);
}

Picture PictureBox::Image() const {
  cairo_surface_flush(surface_->surface);
  Picture p;
  p.width = width_;
  p.height = height_;
  p.argb.resize(static_cast<size_t>(width_) * height_);
  const unsigned char* data = cairo_image_surface_get_data(surface_->surface);
  int stride = cairo_image_surface_get_stride(surface_->surface);
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width_; ++x)
      p.argb[static_cast<size_t>(y) * width_ + x] = row[x] | 0xFF000000u;
  }
  return p;
}

bool PictureBox::SaveBitmap(const std::string& path) const {
  Picture p = Image();
  std::vector<unsigned char> rgb(p.argb.size() * 3);
  for (size_t i = 0; i < p.argb.size(); ++i) {
    rgb[i * 3] = (p.argb[i] >> 16) & 0xFF;
    rgb[i * 3 + 1] = (p.argb[i] >> 8) & 0xFF;
    rgb[i * 3 + 2] = p.argb[i] & 0xFF;
  }
  return stbi_write_bmp(path.c_str(), p.width, p.height, 3, rgb.data()) != 0;
}

std::optional<Picture> ShellIcon(const std::string& path, int size) {
  if (!EnsureGtk()) return std::nullopt;
  GIcon* icon = IconOf(path);
  if (icon == nullptr) return std::nullopt;
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  GtkIconInfo* info = gtk_icon_theme_lookup_by_gicon(
      theme, icon, size, static_cast<GtkIconLookupFlags>(GTK_ICON_LOOKUP_FORCE_SIZE));
  g_object_unref(icon);
  if (info == nullptr) return std::nullopt;
  GdkPixbuf* pixbuf = gtk_icon_info_load_icon(info, nullptr);
  g_object_unref(info);
  if (pixbuf == nullptr) return std::nullopt;
  Picture p = FromPixbuf(pixbuf);
  g_object_unref(pixbuf);
  return p;
}

}  // namespace platform
