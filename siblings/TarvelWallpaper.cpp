// TarvelWallpaper: a full-screen, undecorated desktop window showing the user's wallpaper (as
// the desktop's settings name it) or a calm gradient, with one line saying what happened and
// how to go back. A double click starts the world again and ends this program.
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "sibling_common.h"

namespace {

GdkPixbuf* wallpaper = nullptr;

constexpr const char* kNotice = "You fell off the world. Double-click anywhere to start it again.";

// The picture the desktop's settings name, from the first known schema that is installed.
std::string WallpaperFile() {
  struct Source {
    const char* schema;
    const char* key;
  };
  const Source sources[] = {{"org.gnome.desktop.background", "picture-uri"},
                            {"org.cinnamon.desktop.background", "picture-uri"},
                            {"org.mate.background", "picture-filename"}};
  GSettingsSchemaSource* installed = g_settings_schema_source_get_default();
  for (const Source& s : sources) {
    if (installed == nullptr) break;
    GSettingsSchema* schema = g_settings_schema_source_lookup(installed, s.schema, TRUE);
    if (schema == nullptr) continue;
    bool hasKey = g_settings_schema_has_key(schema, s.key);
    g_settings_schema_unref(schema);
    if (!hasKey) continue;
    GSettings* settings = g_settings_new(s.schema);
    char* value = g_settings_get_string(settings, s.key);
    std::string file;
    if (g_str_has_prefix(value, "file://")) {
      char* path = g_filename_from_uri(value, nullptr, nullptr);
      if (path != nullptr) file = path;
      g_free(path);
    } else {
      file = value;
    }
    g_free(value);
    g_object_unref(settings);
    if (!file.empty()) return file;
  }
  return "";
}

// The one line in the middle of the screen, white on a dark band that keeps it readable over
// any picture.
void DrawNotice(cairo_t* cr, int w, int h) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_text(layout, kNotice, -1);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  pango_font_description_set_absolute_size(font, std::max(14, h / 40) * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  int tw = 0, th = 0;
  pango_layout_get_pixel_size(layout, &tw, &th);
  const double x = (w - tw) / 2.0, y = (h - th) / 2.0, pad = th / 2.0;
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_rectangle(cr, x - 2 * pad, y - pad, tw + 4 * pad, th + 2 * pad);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer) {
  int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  cairo_save(cr);
  if (wallpaper != nullptr) {
    // Scaled to cover the screen, centred.
    double pw = gdk_pixbuf_get_width(wallpaper), ph = gdk_pixbuf_get_height(wallpaper);
    double scale = std::max(w / pw, h / ph);
    cairo_translate(cr, (w - pw * scale) / 2, (h - ph * scale) / 2);
    cairo_scale(cr, scale, scale);
    gdk_cairo_set_source_pixbuf(cr, wallpaper, 0, 0);
    cairo_paint(cr);
  } else {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0.0, 0.18, 0.32, 0.46);
    cairo_pattern_add_color_stop_rgb(gradient, 1.0, 0.06, 0.12, 0.20);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
  }
  cairo_restore(cr);
  DrawNotice(cr, w, h);
  return TRUE;
}

gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer) {
  if (event->type != GDK_2BUTTON_PRESS || event->button != 1) return FALSE;
  std::string world = sibling::ExecutableDir() + "/tarvel";
  const char* argv[] = {world.c_str(), nullptr};
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                     nullptr, &error)) {
    std::fprintf(stderr, "TarvelWallpaper: %s\n", error->message);
    g_error_free(error);
  }
  gtk_main_quit();
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  g_set_prgname("TarvelWallpaper");
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "TarvelWallpaper: cannot open the display\n");
    return 1;
  }
  sibling::SetWindowClass();
  std::string file = WallpaperFile();
  if (!file.empty()) wallpaper = gdk_pixbuf_new_from_file(file.c_str(), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Tarvel Wallpaper");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DESKTOP);
  GdkRectangle screen{0, 0, 1024, 768};
  if (GdkMonitor* primary = gdk_display_get_primary_monitor(gdk_display_get_default()))
    gdk_monitor_get_geometry(primary, &screen);
  else if (GdkMonitor* first = gdk_display_get_monitor(gdk_display_get_default(), 0))
    gdk_monitor_get_geometry(first, &screen);
  gtk_window_move(GTK_WINDOW(window), screen.x, screen.y);
  gtk_window_set_default_size(GTK_WINDOW(window), screen.width, screen.height);

  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(area, "draw", G_CALLBACK(Draw), nullptr);
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnButton), nullptr);
  gtk_container_add(GTK_CONTAINER(window), area);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  if (wallpaper != nullptr) g_object_unref(wallpaper);
  return 0;
}
