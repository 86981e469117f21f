// The installed observation hooks, their handles and their chains, over the back end in use.
#include "platform/hooks.h"

#include <algorithm>
#include <vector>

#include "platform/hook_backend.h"
#include "platform/services.h"

namespace platform {

namespace {

struct KeyHook {
  HHOOK handle;
  HOOKPROC proc;
};
struct EventHook {
  HWINEVENTHOOK handle;
  std::uint32_t eventMin, eventMax;
  WINEVENTPROC proc;
};

// Installation order: the newest hook is last and runs first.
std::vector<KeyHook>& KeyHooks() {
  static auto* hooks = new std::vector<KeyHook>;
  return *hooks;
}
std::vector<EventHook>& EventHooks() {
  static auto* hooks = new std::vector<EventHook>;
  return *hooks;
}

std::uintptr_t nextHandle = 0x1000;

}  // namespace

HookBackend& Hooks() {
  return Service(&Services::hooks);
}

HINSTANCE GetModuleHandleA(const char* moduleName) {
  return moduleName == nullptr ? 0x400000 : 0;
}

HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE, std::uint32_t dwThreadId) {
  if (idHook != WH_KEYBOARD_LL || lpfn == nullptr || dwThreadId != 0) return 0;
  if (KeyHooks().empty() && !Hooks().StartKeys()) return 0;
  HHOOK handle = ++nextHandle;
  KeyHooks().push_back({handle, lpfn});
  return handle;
}

bool UnhookWindowsHookEx(HHOOK hhk) {
  auto& hooks = KeyHooks();
  auto it =
      std::find_if(hooks.begin(), hooks.end(), [&](const KeyHook& h) { return h.handle == hhk; });
  if (it == hooks.end()) return false;
  hooks.erase(it);
  if (hooks.empty()) Hooks().StopKeys();
  return true;
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
  const auto& hooks = KeyHooks();
  for (std::size_t i = hooks.size(); i > 0; --i) {
    if (hooks[i - 1].handle != hhk) continue;
    if (i - 1 == 0) return 0;
    return hooks[i - 2].proc(nCode, wParam, lParam);
  }
  return 0;
}

void DeliverLowLevelKey(std::uint32_t message, const KBDLLHOOKSTRUCT& record) {
  if (KeyHooks().empty()) return;
  KBDLLHOOKSTRUCT copy = record;  // hooks get a record of their own, as from the system
  KeyHooks().back().proc(HC_ACTION, message, reinterpret_cast<LPARAM>(&copy));
}

HWINEVENTHOOK SetWinEventHook(std::uint32_t eventMin, std::uint32_t eventMax, HINSTANCE,
                              WINEVENTPROC pfnWinEventProc, std::uint32_t idProcess,
                              std::uint32_t idThread, std::uint32_t dwFlags) {
  if (pfnWinEventProc == nullptr || eventMin > eventMax || idProcess != 0 || idThread != 0 ||
      dwFlags != WINEVENT_OUTOFCONTEXT)
    return 0;
  if (EventHooks().empty() && !Hooks().StartForeground()) return 0;
  HWINEVENTHOOK handle = ++nextHandle;
  EventHooks().push_back({handle, eventMin, eventMax, pfnWinEventProc});
  return handle;
}

bool UnhookWinEvent(HWINEVENTHOOK hWinEventHook) {
  auto& hooks = EventHooks();
  auto it = std::find_if(hooks.begin(), hooks.end(),
                         [&](const EventHook& h) { return h.handle == hWinEventHook; });
  if (it == hooks.end()) return false;
  hooks.erase(it);
  if (hooks.empty()) Hooks().StopForeground();
  return true;
}

void DeliverWinEvent(std::uint32_t event, HWND hwnd, std::uint32_t timeMs) {
  // A copy: a callback may remove its hook.
  const std::vector<EventHook> hooks = EventHooks();
  for (const EventHook& h : hooks) {
    if (event < h.eventMin || event > h.eventMax) continue;
    h.proc(h.handle, event, hwnd, 0, 0, 0, timeMs);
  }
}

}  // namespace platform
