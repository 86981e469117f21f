// TarvelContextMenu PATH: a pop-up menu at the pointer with what can be done to PATH (open,
// open with, open its folder, copy the path, move to the trash unless PATH is the desktop or
// home folder, properties, and for a folder a terminal there). It ends on Esc, on a click outside,
// or once the chosen action is done.
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "platform/linux/app_launch.h"
#include "sibling_common.h"
#include "trash_rule.h"

namespace {

struct Menu {
  GFile* file = nullptr;
  std::string path;
  bool isFolder = false;
  bool keepRunning = false;  // an action that needs the program a while longer (a dialog)
  int status = 0;
  GtkWidget* anchor = nullptr;  // the one-pixel window the menu opens from
  bool anchorDrawn = false;     // it has been on screen
  int anchorWaits = 0;
  int showAttempts = 0;
};

Menu menu;

void Quit() {
  gtk_main_quit();
}

gboolean QuitUnlessBusy(gpointer) {
  if (!menu.keepRunning) Quit();
  return G_SOURCE_REMOVE;
}

void Report(GError* error) {
  if (error == nullptr) return;
  std::fprintf(stderr, "TarvelContextMenu: %s\n", error->message);
  menu.status = 1;
  g_error_free(error);
}

// Opens target with app as the world starts programs: in a session of its own, from the home
// folder, its output in the user's journal (platform/linux/app_launch.h).
void LaunchOn(GAppInfo* app, GFile* target) {
  char* uri = g_file_get_uri(target);
  GList uris{uri, nullptr, nullptr};
  GError* error = nullptr;
  platform::LaunchApplication(app, &uris, nullptr, "", &error);
  Report(error);
  g_free(uri);
}

// Opens target with the default application of its type.
void LaunchUri(GFile* target) {
  GError* error = nullptr;
  GAppInfo* app = g_file_query_default_handler(target, nullptr, &error);
  Report(error);
  if (app == nullptr) return;
  LaunchOn(app, target);
  g_object_unref(app);
}

void OnOpen(GtkMenuItem*, gpointer) {
  LaunchUri(menu.file);
}

void OnOpenWith(GtkMenuItem*, gpointer app) {
  LaunchOn(G_APP_INFO(app), menu.file);
}

void OnOpenFolder(GtkMenuItem*, gpointer) {
  GFile* parent = g_file_get_parent(menu.file);
  LaunchUri(parent != nullptr ? parent : menu.file);
  if (parent != nullptr) g_object_unref(parent);
}

// The clipboard lives in this process: stay until another program owns it (or the path was
// handed to a clipboard manager).
void OnClipboardOwnerChange(GtkClipboard* clipboard, GdkEvent*, gpointer) {
  if (gtk_clipboard_get_owner(clipboard) == nullptr) Quit();
}

void OnCopyPath(GtkMenuItem*, gpointer) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, menu.path.c_str(), -1);
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_PRIMARY), menu.path.c_str(), -1);
  gtk_clipboard_set_can_store(clipboard, nullptr, 0);
  gtk_clipboard_store(clipboard);
  menu.keepRunning = true;
  g_signal_connect(clipboard, "owner-change", G_CALLBACK(OnClipboardOwnerChange), nullptr);
}

void OnTrash(GtkMenuItem*, gpointer) {
  GError* error = nullptr;
  g_file_trash(menu.file, nullptr, &error);
  Report(error);
}

std::string Permissions(guint32 mode) {
  std::string s = (mode & 0040000) ? "d" : "-";
  const char* bits = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i) s += (mode & (0400 >> i)) ? bits[i] : '-';
  return s;
}

void OnProperties(GtkMenuItem*, gpointer) {
  GError* error = nullptr;
  GFileInfo* info = g_file_query_info(menu.file, "standard::*,time::modified,unix::mode",
                                      G_FILE_QUERY_INFO_NONE, nullptr, &error);
  if (info == nullptr) {
    Report(error);
    return;
  }
  const char* type = g_file_info_get_content_type(info);
  char* description = g_content_type_get_description(type != nullptr ? type : "");
  char* size = g_format_size(static_cast<guint64>(g_file_info_get_size(info)));
  GDateTime* modified = g_file_info_get_modification_date_time(info);
  char* when =
      modified != nullptr ? g_date_time_format(modified, "%Y-%m-%d %H:%M:%S") : g_strdup("");
  std::string perms =
      Permissions(g_file_info_get_attribute_uint32(info, G_FILE_ATTRIBUTE_UNIX_MODE));

  GtkWidget* dialog = gtk_dialog_new_with_buttons("Properties", nullptr, GTK_DIALOG_MODAL, "_Close",
                                                  GTK_RESPONSE_CLOSE, nullptr);
  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
  gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
  const std::pair<const char*, std::string> rows[] = {
      {"Name", g_file_info_get_display_name(info)},
      {"Location", menu.path},
      {"Type", description},
      {"Size", menu.isFolder ? std::string() : std::string(size)},
      {"Modified", when},
      {"Permissions", perms}};
  int row = 0;
  for (const auto& [label, value] : rows) {
    GtkWidget* key = gtk_label_new(label);
    gtk_widget_set_halign(key, GTK_ALIGN_END);
    GtkWidget* val = gtk_label_new(value.c_str());
    gtk_widget_set_halign(val, GTK_ALIGN_START);
    gtk_label_set_selectable(GTK_LABEL(val), TRUE);
    gtk_grid_attach(GTK_GRID(grid), key, 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), val, 1, row, 1, 1);
    ++row;
  }
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid);
  gtk_widget_show_all(dialog);
  menu.keepRunning = true;
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, gint, gpointer) { Quit(); }),
                   nullptr);
  if (modified != nullptr) g_date_time_unref(modified);
  g_free(when);
  g_free(size);
  g_free(description);
  g_object_unref(info);
}

// The first terminal emulator found on PATH, or an empty string.
std::string FindTerminal() {
  for (const char* name : {"x-terminal-emulator", "gnome-terminal", "xfce4-terminal", "konsole",
                           "mate-terminal", "lxterminal", "xterm"}) {
    if (char* found = g_find_program_in_path(name)) {
      std::string path = found;
      g_free(found);
      return path;
    }
  }
  return "";
}

void OnTerminal(GtkMenuItem*, gpointer terminal) {
  const char* argv[] = {static_cast<const char*>(terminal), nullptr};
  GError* error = nullptr;
  g_spawn_async(menu.path.c_str(), const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr,
                nullptr, nullptr, &error);
  Report(error);
}

GtkWidget* AddItem(GtkWidget* shell, const char* label, GCallback action, gpointer data) {
  GtkWidget* item = gtk_menu_item_new_with_label(label);
  if (action != nullptr) g_signal_connect(item, "activate", action, data);
  gtk_menu_shell_append(GTK_MENU_SHELL(shell), item);
  return item;
}

GtkWidget* BuildMenu() {
  GtkWidget* popup = gtk_menu_new();
  AddItem(popup, "Open", G_CALLBACK(OnOpen), nullptr);

  GtkWidget* with = AddItem(popup, "Open With", nullptr, nullptr);
  GtkWidget* apps = gtk_menu_new();
  GFileInfo* info = g_file_query_info(menu.file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  const char* type = info != nullptr ? g_file_info_get_content_type(info) : nullptr;
  GList* list = type != nullptr ? g_app_info_get_all_for_type(type) : nullptr;
  for (GList* l = list; l != nullptr; l = l->next)
    AddItem(apps, g_app_info_get_display_name(G_APP_INFO(l->data)), G_CALLBACK(OnOpenWith),
            l->data);  // the list is kept for the life of the program
  if (list == nullptr) gtk_widget_set_sensitive(with, FALSE);
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(with), apps);
  if (info != nullptr) g_object_unref(info);

  AddItem(popup, "Open Containing Folder", G_CALLBACK(OnOpenFolder), nullptr);
  AddItem(popup, "Copy Path", G_CALLBACK(OnCopyPath), nullptr);
  // The desktop folder itself (a shot that hit nothing) and the home folder keep out of the
  // trash: trashing either takes every desktop entry with it.
  g_autofree char* local = g_file_get_path(menu.file);
  if (local == nullptr || sibling::MayTrash(local, sibling::FoldersNeverTrashed()))
    AddItem(popup, "Move to Trash", G_CALLBACK(OnTrash), nullptr);
  AddItem(popup, "Properties", G_CALLBACK(OnProperties), nullptr);
  if (menu.isFolder) {
    static std::string terminal = FindTerminal();
    if (!terminal.empty())
      AddItem(popup, "Open Terminal Here", G_CALLBACK(OnTerminal), terminal.data());
  }
  gtk_widget_show_all(popup);
  return popup;
}

// Opens the menu at the pointer. A menu needs a triggering event to take its grab; with none
// (the program was just started), a button press on a one-pixel window at the pointer stands in.
// Another program may hold the pointer or the keyboard for a moment (the world letting go of
// them); the toolkit then shows nothing, so the menu tries again every 100 ms and, after 3 s,
// ends with status 1 and says why instead of waiting unseen (as it does when the session has
// not shown the anchor within 10 s).
constexpr int kShowAttempts = 30;
constexpr int kAnchorWaits = 100;  // 10 s for the session to show the anchor
constexpr guint kShowRetryMs = 100;

gboolean ShowMenu(gpointer popup) {
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  if (menu.anchor == nullptr) {
    menu.anchor = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_default_size(GTK_WINDOW(menu.anchor), 1, 1);
    // Of a fixed size: a tiling compositor floats it (under Wayland it is a window of its own,
    // which sway would otherwise lay over the whole workspace).
    gtk_window_set_resizable(GTK_WINDOW(menu.anchor), FALSE);
    // A window that cannot be resized takes its content's size, not the default one: an empty
    // one is 200 x 200 pixels, which showed under the menu; it stays one pixel.
    gtk_widget_set_size_request(menu.anchor, 1, 1);
    g_signal_connect(menu.anchor, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer) {
                       menu.anchorDrawn = true;
                       return FALSE;
                     }),
                     nullptr);
  }
  gtk_window_move(GTK_WINDOW(menu.anchor), x, y);
  gtk_widget_show(menu.anchor);
  // The menu opens once the anchor has been drawn: a compositor may refuse a pop-up whose
  // parent it has not mapped yet (wayfire: "attempting to create a popup with unknown
  // parent"), and the toolkit would not know.
  if (!menu.anchorDrawn) {
    if (++menu.anchorWaits < kAnchorWaits) {
      g_timeout_add(kShowRetryMs, ShowMenu, popup);
      return G_SOURCE_REMOVE;
    }
    std::fprintf(stderr, "TarvelContextMenu: cannot show the menu: its window was not drawn\n");
    menu.status = 1;
    Quit();
    return G_SOURCE_REMOVE;
  }
  GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
  trigger->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(menu.anchor)));
  trigger->button.time = GDK_CURRENT_TIME;
  trigger->button.button = 3;
  trigger->button.x_root = x;
  trigger->button.y_root = y;
  gdk_event_set_device(trigger, pointer);
  gtk_menu_popup_at_pointer(GTK_MENU(popup), trigger);
  gdk_event_free(trigger);
  // The menu's window is shown only once the menu holds the pointer and the keyboard.
  if (gtk_widget_get_visible(gtk_widget_get_toplevel(GTK_WIDGET(popup)))) return G_SOURCE_REMOVE;
  if (++menu.showAttempts < kShowAttempts) {
    g_timeout_add(kShowRetryMs, ShowMenu, popup);
    return G_SOURCE_REMOVE;
  }
  std::fprintf(stderr,
               "TarvelContextMenu: cannot show the menu: another program holds the pointer or "
               "the keyboard\n");
  menu.status = 1;
  Quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  g_set_prgname("TarvelContextMenu");
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: TarvelContextMenu PATH\n");
    return 2;
  }
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "TarvelContextMenu: cannot open the display\n");
    return 1;
  }
  sibling::SetWindowClass();
  menu.path = argv[1];
  menu.file = g_file_new_for_commandline_arg(argv[1]);
  menu.isFolder =
      g_file_query_file_type(menu.file, G_FILE_QUERY_INFO_NONE, nullptr) == G_FILE_TYPE_DIRECTORY;
  GtkWidget* popup = BuildMenu();
  g_signal_connect(popup, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer) {
                     // The chosen item runs right after the menu closes: look once it has.
                     g_idle_add(QuitUnlessBusy, nullptr);
                   }),
                   nullptr);
  g_idle_add(ShowMenu, popup);
  gtk_main();
  g_object_unref(menu.file);
  return menu.status;
}
