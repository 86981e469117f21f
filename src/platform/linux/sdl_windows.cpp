// SDL video start-up, the HWND -> SDL window registry and the SDL event observers.
#include "platform/sdl_windows.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <map>
#include <vector>

namespace platform {

namespace {
std::map<HWND, SDL_Window*>& Windows() {
  static auto* windows = new std::map<HWND, SDL_Window*>;
  return *windows;
}
std::vector<std::function<void(const SDL_Event&)>>& Observers() {
  static auto* observers = new std::vector<std::function<void(const SDL_Event&)>>;
  return *observers;
}
}  // namespace

bool EnsureSdlVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // SIGINT and SIGTERM end the program as usual; SDL would turn them into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

HWND RegisterSdlWindow(SDL_Window* window) {
  if (window == nullptr) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  HWND hwnd = static_cast<HWND>(info.info.x11.window);
  Windows()[hwnd] = window;
  return hwnd;
}

void UnregisterSdlWindow(HWND hwnd) {
  Windows().erase(hwnd);
}

SDL_Window* SdlWindowOf(HWND hwnd) {
  auto it = Windows().find(hwnd);
  return it == Windows().end() ? nullptr : it->second;
}

void AddSdlEventObserver(std::function<void(const SDL_Event&)> observer) {
  Observers().push_back(std::move(observer));
}

void NotifySdlEventObservers(const SDL_Event& event) {
  for (std::size_t i = 0; i < Observers().size(); ++i) Observers()[i](event);
}

}  // namespace platform
