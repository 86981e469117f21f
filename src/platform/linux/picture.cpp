// Pictures and the picture box on Cairo image surfaces, text through Pango, icons from the
// GTK icon theme through GIO.
#include "platform/picture.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/desktop_entry.h"
#include "platform/file_replace.h"
#include "platform/linux/desktop_entry_contents.h"
#include "platform/linux/gtk_session.h"
#include "platform/linux/picture_file.h"
#include "platform/linux/thumbnail.h"

namespace platform {

struct PictureBox::Surface {
  cairo_surface_t* surface;
};

namespace {

// Icons larger than any theme's (4096 x 4096) or their files are not decoded.
constexpr long long kMaxIconPixels = 4096LL * 4096;
constexpr std::size_t kMaxIconBytes = 16u << 20;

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

// The icon a desktop entry names (Icon=, in the user's language): a file when it is an
// absolute path, else a theme icon, with the image extensions entries often add dropped.
GIcon* NamedIcon(GKeyFile* keys) {
  g_autofree char* name = g_key_file_get_locale_string(
      keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_ICON, nullptr, nullptr);
  if (name == nullptr || name[0] == '\0') return nullptr;
  if (g_path_is_absolute(name)) {
    g_autoptr(GFile) file = g_file_new_for_path(name);
    return g_file_icon_new(file);
  }
  if (char* dot = std::strrchr(name, '.'))
    if (g_str_equal(dot, ".png") || g_str_equal(dot, ".xpm") || g_str_equal(dot, ".svg"))
      *dot = '\0';
  // As toolkits look it up: the name, then its shorter generic forms ("image-viewer", "image").
  return g_themed_icon_new_with_default_fallbacks(name);
}

// What a toolkit shows where the theme has none of an entry's own icons: the generic icon of
// its type (an application's for a launcher, the folder's, the generic icon of a document's
// MIME type), then GTK's own picture of a missing image, which every GTK carries.
GIcon* GenericIconOf(const DesktopEntry& entry) {
  g_autofree char* generic = nullptr;
  switch (entry.GetKind()) {
    case DesktopEntry::Kind::Launcher:
      generic = g_strdup("application-x-executable");
      break;
    case DesktopEntry::Kind::Folder:
      generic = g_strdup("folder");
      break;
    case DesktopEntry::Kind::Special:
      generic = g_content_type_get_generic_icon_name("application/octet-stream");
      break;
    default: {
      g_autoptr(GFile) file = g_file_new_for_path(entry.Path().c_str());
      // The type by the name alone: the file is not read again.
      g_autoptr(GFileInfo) info = g_file_query_info(file, "standard::fast-content-type",
                                                    G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
      const char* type = info != nullptr
                             ? g_file_info_get_attribute_string(info, "standard::fast-content-type")
                             : nullptr;
      generic =
          g_content_type_get_generic_icon_name(type != nullptr ? type : "application/octet-stream");
    }
  }
  const char* names[] = {generic != nullptr ? generic : "application-x-generic", "image-missing"};
  return g_themed_icon_new_from_names(const_cast<char**>(names), 2);
}

// The GIcon the file manager shows for an entry (a new reference), or nullptr: a trusted
// launcher's own icon; the generic icon of unknown contents for a FIFO, socket or device,
// which is never opened; otherwise the file's custom icon or the icon of its type.
GIcon* IconOf(const DesktopEntry& entry) {
  if (entry.GetKind() == DesktopEntry::Kind::Special)
    return g_content_type_get_icon("application/octet-stream");
  if (entry.GetKind() == DesktopEntry::Kind::Launcher && entry.Trusted())
    if (GIcon* own = NamedIcon(entry.Contents()->keys)) return own;
  g_autoptr(GFile) file = g_file_new_for_path(entry.Path().c_str());
  g_autoptr(GFileInfo) info = g_file_query_info(file, "standard::icon,metadata::custom-icon",
                                                G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  if (info == nullptr) return nullptr;
  if (const char* custom = g_file_info_get_attribute_string(info, "metadata::custom-icon")) {
    g_autoptr(GFile) iconFile = g_file_new_for_uri(custom);
    return g_file_icon_new(iconFile);
  }
  GIcon* standard = g_file_info_get_icon(info);
  return standard != nullptr ? G_ICON(g_object_ref(standard)) : nullptr;
}

// The icon's picture at size, decoded within the limits of every picture from outside: a
// file icon only when it is a local file, a theme icon from its file (GTK's own icons, which
// have none, as GTK gives them); scaled so that its larger side is size, as GTK scales icons.
GdkPixbuf* LoadIcon(GIcon* icon, int size) {
  const PictureLimits limits{kMaxIconPixels, size, kMaxIconBytes};
  g_autoptr(GdkPixbuf) pixbuf = nullptr;
  if (G_IS_FILE_ICON(icon)) {
    g_autofree char* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
    if (path != nullptr) pixbuf = DecodePictureFile(path, limits);
  } else if (g_autoptr(GtkIconInfo) info = gtk_icon_theme_lookup_by_gicon(
                 gtk_icon_theme_get_default(), icon, size,
                 static_cast<GtkIconLookupFlags>(GTK_ICON_LOOKUP_FORCE_SIZE))) {
    const char* file = gtk_icon_info_get_filename(info);
    pixbuf =
        file != nullptr ? DecodePictureFile(file, limits) : gtk_icon_info_load_icon(info, nullptr);
  }
  if (pixbuf == nullptr) return nullptr;
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  if (std::max(width, height) == size) return GDK_PIXBUF(g_object_ref(pixbuf));
  const double scale = double(size) / std::max(width, height);
  return gdk_pixbuf_scale_simple(pixbuf, std::max(1, int(std::lround(width * scale))),
                                 std::max(1, int(std::lround(height * scale))),
                                 GDK_INTERP_BILINEAR);
}

}  // namespace

PictureBox::PictureBox(int width, int height) : PictureBox(width, height, 0, 0) {
  ThemeColors(back_, fore_);
  Cls();
}

PictureBox::PictureBox(int width, int height, std::uint32_t back, std::uint32_t fore)
    : surface_(new Surface{cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)}),
      width_(width),
      height_(height),
      back_(back),
      fore_(fore) {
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
  pango_layout_set_text(layout, text.c_str(), -1);       // invalid UTF-8 is shown replaced
  pango_layout_set_single_paragraph_mode(layout, TRUE);  // a line break is shown, not taken
  pango_layout_set_width(layout, -1);                    // one line, never wrapped
  pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
  // The text begins at the edge its own direction starts from: a right-to-left line at the
  // right edge, so that a text too long for the rectangle loses its end, never its start.
  int x = left;
  const PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line != nullptr && line->resolved_dir == PANGO_DIRECTION_RTL) {
    int width = 0;
    pango_layout_get_pixel_size(layout, &width, nullptr);
    x = right - width;
  }
  SetSource(cr, fore_);
  cairo_move_to(cr, x, top);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_destroy(cr);
}

int PictureBox::DrawTextBlock(const std::string& text, int left, int top, int right, int bottom,
                              const std::string& font) {
  if (text.empty() || right <= left || bottom <= top) return top;
  cairo_t* cr = cairo_create(surface_->surface);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_clip(cr);
  PangoFontDescription* desc = pango_font_description_from_string(font.c_str());
  auto layoutOf = [&](const std::string& paragraph, int lines) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_text(layout, paragraph.c_str(), -1);  // invalid UTF-8 is shown replaced
    pango_layout_set_width(layout, (right - left) * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_height(layout, -lines);  // at most this many lines, the last shortened
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    return layout;
  };
  std::vector<std::string> paragraphs;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    paragraphs.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The lines the rectangle holds, from the height of one line of the font.
  PangoLayout* probe = layoutOf("X", 1);
  int lineHeight = 1;
  pango_layout_get_pixel_size(probe, nullptr, &lineHeight);
  g_object_unref(probe);
  const int room = std::max(1, (bottom - top) / std::max(1, lineHeight));
  const int count = static_cast<int>(paragraphs.size());
  SetSource(cr, fore_);
  int y = top;
  for (int i = 0; i < count && i < room; ++i) {
    const int lines = i == 0 && count < room ? room - count + 1 : 1;
    PangoLayout* layout = layoutOf(paragraphs[static_cast<std::size_t>(i)], lines);
    cairo_move_to(cr, left, y);
    pango_cairo_show_layout(cr, layout);
    int height = 0;
    pango_layout_get_pixel_size(layout, nullptr, &height);
    y += height;
    g_object_unref(layout);
  }
  pango_font_description_free(desc);
  cairo_destroy(cr);
  return std::min(y, bottom);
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
  std::vector<unsigned char> file;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (stbi_write_bmp_to_func(append, &file, p.width, p.height, 3, rgb.data()) == 0) return false;
  return ReplaceFile(path, file.data(), file.size(), 0666);
}

std::optional<Picture> ShellIcon(const DesktopEntry& entry, int size) {
  if (!EnsureGtk()) return std::nullopt;
  g_autoptr(GdkPixbuf) pixbuf = DocumentThumbnail(entry, size);
  if (pixbuf == nullptr) {
    g_autoptr(GIcon) icon = IconOf(entry);
    if (icon != nullptr) pixbuf = LoadIcon(icon, size);
  }
  if (pixbuf == nullptr) {
    g_autoptr(GIcon) generic = GenericIconOf(entry);
    pixbuf = LoadIcon(generic, size);
  }
  if (pixbuf == nullptr) return std::nullopt;
  return FromPixbuf(pixbuf);
}

}  // namespace platform
