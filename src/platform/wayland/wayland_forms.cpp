// The forms on Wayland: surfaces given their role (layer surface or top-level), sized by the
// compositor's configure events, pictures in shared-memory buffers, close requests raised as
// the form's Close event.
#include "platform/wayland/wayland_forms.h"

#include <algorithm>
#include <map>

#include <SDL.h>

#include "platform/linux/form_painter.h"
#include "platform/loop.h"
#include "platform/sdl_windows.h"
#include "platform/termination.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/wayland_backends.h"
#include "platform/wayland/wayland_seat.h"
#include "platform/wayland/wayland_session.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace platform::wayland {

namespace {

struct Form {
  FormKind kind = FormKind::Main;
  FormEvents events;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  int width = 0, height = 0;  // asked for at creation, then as configured
  bool configured = false;
  // GL frames: the compositor's answer to the last one is awaited; the size changed since.
  wl_callback* frame = nullptr;
  bool resized = false;
  wl_buffer* buffer = nullptr;  // the last painted picture
  std::optional<FormPicture> picture;
};

// Our forms' handles: a range no X11 window id of this program can take here.
constexpr HWND kFirstHandle = 0x57000001;

class WaylandFormBackend final : public FormBackend {
 public:
  HWND CreateForm(FormKind kind, const std::string& caption, int, int, int width, int height,
                  FormEvents events) override {
    Globals& g = Session();
    const HWND hwnd = next_++;
    Form& form = forms_[hwnd];
    form.kind = kind;
    form.events = std::move(events);
    form.width = width;
    form.height = height;
    form.surface = wl_compositor_create_surface(g.compositor);
    if (g.layerShell != nullptr)
      MakeLayer(form, hwnd);
    else
      MakeToplevel(form, hwnd, caption);
    wl_surface_commit(form.surface);
    // The compositor answers the first commit with the size the form is to have.
    while (!form.configured)
      if (!Roundtrip()) {
        DestroyForm(hwnd);
        return 0;
      }
    if (kind == FormKind::Main) {
      main_ = hwnd;
      WatchTermination(form.events.Close);
      OnConnectionLost([this] { RaiseClose(main_); });
      AddLoopPump(&PumpSdl);
      WatchSeat();  // the form's mouse events and the keys come through the seat
      PrepareSimulatedInput();
    }
    return hwnd;
  }

  // A surface appears with its first picture: the splash's is painted here, the main form's
  // comes with the first presented frame.
  bool ShowForm(HWND hwnd) override {
    Form* form = Find(hwnd);
    if (form == nullptr) return false;
    if (form->kind == FormKind::Splash && form->buffer == nullptr)
      Attach(*form, form->picture.value_or(FormPicture{}));
    return Roundtrip();
  }

  bool PaintForm(HWND hwnd, const FormPicture& picture) override {
    Form* form = Find(hwnd);
    if (form == nullptr || form->kind == FormKind::Main) return false;
    form->picture = picture;
    return Attach(*form, picture) && Roundtrip();
  }

  void DestroyForm(HWND hwnd) override {
    Form* form = Find(hwnd);
    if (form == nullptr) return;
    if (form->frame != nullptr) wl_callback_destroy(form->frame);
    if (form->layer != nullptr) zwlr_layer_surface_v1_destroy(form->layer);
    if (form->toplevel != nullptr) xdg_toplevel_destroy(form->toplevel);
    if (form->xdgSurface != nullptr) xdg_surface_destroy(form->xdgSurface);
    if (form->buffer != nullptr) wl_buffer_destroy(form->buffer);
    wl_surface_destroy(form->surface);
    forms_.erase(hwnd);
    if (main_ == hwnd) main_ = 0;
    Flush();
  }

  // The compositor sends a frame's callback when it shows the frame, and so paces the next one
  // to its display; it sends none for a surface it does not show (covered, hidden).
  bool FrameWanted(HWND hwnd) override {
    Form* form = Find(hwnd);
    return form != nullptr && (form->frame == nullptr || form->resized);
  }

  void Presenting(HWND hwnd) {
    Form* form = Find(hwnd);
    if (form == nullptr) return;
    form->resized = false;
    if (form->frame != nullptr) return;
    form->frame = wl_surface_frame(form->surface);
    wl_callback_add_listener(form->frame, &kFrameListener, reinterpret_cast<void*>(hwnd));
  }

  Form* Find(HWND hwnd) {
    auto it = forms_.find(hwnd);
    return it == forms_.end() ? nullptr : &it->second;
  }

  HWND Of(wl_surface* surface) const {
    for (const auto& [hwnd, form] : forms_)
      if (form.surface == surface) return hwnd;
    return 0;
  }

  HWND Main() const { return main_; }

  // Without interactivity the compositor takes the keyboard away; on demand again right
  // after, it comes back only with a click.
  void LetKeyboardGo() {
    Form* form = Find(main_);
    if (form == nullptr || form->layer == nullptr || Session().layerShellVersion < 4) return;
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        form->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    wl_surface_commit(form->surface);
    Roundtrip();
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        form->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND);
    wl_surface_commit(form->surface);
    Flush();
  }

  static WaylandFormBackend& Self();

 private:
  // The main form lies on the bottom layer over the whole output but the panels' zones, takes
  // the keyboard when clicked, and is in no task list; the splash floats centred on top.
  void MakeLayer(Form& form, HWND hwnd) {
    Globals& g = Session();
    const bool main = form.kind == FormKind::Main;
    form.layer = zwlr_layer_shell_v1_get_layer_surface(
        g.layerShell, form.surface, nullptr,
        main ? ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM : ZWLR_LAYER_SHELL_V1_LAYER_TOP, "tarvel");
    if (main) {
      zwlr_layer_surface_v1_set_anchor(
          form.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                          ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
      zwlr_layer_surface_v1_set_size(form.layer, 0, 0);
      zwlr_layer_surface_v1_set_exclusive_zone(form.layer, 0);
      zwlr_layer_surface_v1_set_keyboard_interactivity(
          form.layer, g.layerShellVersion >= 4
                          ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND
                          : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    } else {
      zwlr_layer_surface_v1_set_size(form.layer, static_cast<std::uint32_t>(form.width),
                                     static_cast<std::uint32_t>(form.height));
    }
    zwlr_layer_surface_v1_add_listener(form.layer, &kLayerListener, reinterpret_cast<void*>(hwnd));
  }

  // Without a layer shell the main form is an ordinary full-screen window.
  void MakeToplevel(Form& form, HWND hwnd, const std::string& caption) {
    void* data = reinterpret_cast<void*>(hwnd);
    form.xdgSurface = xdg_wm_base_get_xdg_surface(Session().wmBase, form.surface);
    xdg_surface_add_listener(form.xdgSurface, &kXdgSurfaceListener, data);
    form.toplevel = xdg_surface_get_toplevel(form.xdgSurface);
    xdg_toplevel_add_listener(form.toplevel, &kToplevelListener, data);
    xdg_toplevel_set_app_id(form.toplevel, "tarvel");
    xdg_toplevel_set_title(form.toplevel, caption.empty() ? "Tarvel" : caption.c_str());
    if (form.kind == FormKind::Main) xdg_toplevel_set_fullscreen(form.toplevel, nullptr);
  }

  // Paints the picture into a new shared-memory buffer and shows it.
  bool Attach(Form& form, const FormPicture& picture) {
    const int w = form.width, h = form.height;
    if (w <= 0 || h <= 0) return false;
    wl_buffer* buffer = ShmBuffer(PaintPicture(picture, w, h), w, h);
    if (buffer == nullptr) return false;
    if (form.buffer != nullptr) wl_buffer_destroy(form.buffer);
    form.buffer = buffer;
    wl_surface_attach(form.surface, buffer, 0, 0);
    wl_surface_damage(form.surface, 0, 0, w, h);
    wl_surface_commit(form.surface);
    return true;
  }

  // SDL runs without its video part here: its queue holds the game controllers' events, which
  // its observers see as on X11.
  static void PumpSdl() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) NotifySdlEventObservers(event);
  }

  // A size of 0 leaves it to us: the main form then fills the output (its size at creation
  // only stands in until the first configure), any other keeps its own.
  void Configured(HWND hwnd, std::uint32_t width, std::uint32_t height) {
    Form* form = Find(hwnd);
    if (form == nullptr) return;
    const bool fill = form->kind == FormKind::Main;
    const int w = width > 0 ? static_cast<int>(width) : fill ? Session().outputInfo.width : 0;
    const int h = height > 0 ? static_cast<int>(height) : fill ? Session().outputInfo.height : 0;
    if ((w > 0 && w != form->width) || (h > 0 && h != form->height)) form->resized = true;
    if (w > 0) form->width = w;
    if (h > 0) form->height = h;
    if (form->width <= 0 || form->height <= 0) {
      form->width = Session().outputInfo.width;
      form->height = Session().outputInfo.height;
    }
    form->configured = true;
  }

  static void OnFrameDone(void* data, wl_callback* callback, std::uint32_t) {
    wl_callback_destroy(callback);
    Form* form = Self().Find(reinterpret_cast<HWND>(data));
    if (form != nullptr && form->frame == callback) form->frame = nullptr;
  }

  void RaiseClose(HWND hwnd) {
    auto events = EventsOf(hwnd);
    if (events && events->Close) events->Close();
  }

  static void OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                               std::uint32_t width, std::uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    Self().Configured(reinterpret_cast<HWND>(data), width, height);
  }
  static void OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
    Self().RaiseClose(reinterpret_cast<HWND>(data));
  }
  static void OnXdgConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    Form* form = Self().Find(reinterpret_cast<HWND>(data));
    if (form != nullptr && !form->configured) Self().Configured(reinterpret_cast<HWND>(data), 0, 0);
  }
  static void OnToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width,
                                  std::int32_t height, wl_array*) {
    Self().Configured(reinterpret_cast<HWND>(data), static_cast<std::uint32_t>(std::max(width, 0)),
                      static_cast<std::uint32_t>(std::max(height, 0)));
  }
  static void OnToplevelClose(void* data, xdg_toplevel*) {
    Self().RaiseClose(reinterpret_cast<HWND>(data));
  }

  static constexpr wl_callback_listener kFrameListener = {&OnFrameDone};
  static constexpr zwlr_layer_surface_v1_listener kLayerListener = {&OnLayerConfigure,
                                                                    &OnLayerClosed};
  static constexpr xdg_surface_listener kXdgSurfaceListener = {&OnXdgConfigure};
  // Bounds and capabilities come with later top-level versions, which are not bound.
  static constexpr xdg_toplevel_listener kToplevelListener = {&OnToplevelConfigure,
                                                              &OnToplevelClose, nullptr, nullptr};

  std::map<HWND, Form> forms_;
  HWND next_ = kFirstHandle;
  HWND main_ = 0;
};

WaylandFormBackend& WaylandFormBackend::Self() {
  static auto* backend = new WaylandFormBackend;
  return *backend;
}

}  // namespace

FormBackend& WaylandForms() {
  return WaylandFormBackend::Self();
}

wl_surface* SurfaceOf(HWND hwnd) {
  Form* form = WaylandFormBackend::Self().Find(hwnd);
  return form != nullptr ? form->surface : nullptr;
}

bool SizeOf(HWND hwnd, int* width, int* height) {
  Form* form = WaylandFormBackend::Self().Find(hwnd);
  if (form == nullptr) return false;
  *width = form->width;
  *height = form->height;
  return true;
}

HWND FormOf(wl_surface* surface) {
  return surface != nullptr ? WaylandFormBackend::Self().Of(surface) : 0;
}

std::optional<FormEvents> EventsOf(HWND hwnd) {
  Form* form = WaylandFormBackend::Self().Find(hwnd);
  if (form == nullptr) return std::nullopt;
  return form->events;
}

HWND MainForm() {
  return WaylandFormBackend::Self().Main();
}

void LetKeyboardGo() {
  WaylandFormBackend::Self().LetKeyboardGo();
}

void Presenting(HWND hwnd) {
  WaylandFormBackend::Self().Presenting(hwnd);
}

}  // namespace platform::wayland
