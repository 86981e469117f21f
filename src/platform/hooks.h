// System-wide observation hooks: the low-level keyboard hook (every key press and release of
// the desktop, whichever window has the focus, never consumed) and the WinEvent hook
// (foreground-window changes). Callbacks arrive on the user-interface thread through the
// message loop. Back ends: x11 (XInput2 raw keys and the root window's _NET_ACTIVE_WINDOW on
// the platform's X11 connection), wayland (our surfaces' keys) and fake (tests inject events;
// platform/fake/fake_hooks.h).
#pragma once
#include <cstdint>

#include "platform/types.h"

namespace platform {

using HHOOK = std::uintptr_t;
using HWINEVENTHOOK = std::uintptr_t;
using HINSTANCE = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr int WH_KEYBOARD_LL = 13;
inline constexpr int HC_ACTION = 0;

inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;  // a press while Alt is held
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;

// Flags of a low-level key event.
inline constexpr std::uint32_t LLKHF_INJECTED = 0x10;  // came from a simulating device (XTest)
inline constexpr std::uint32_t LLKHF_ALTDOWN = 0x20;
inline constexpr std::uint32_t LLKHF_UP = 0x80;

// Extra information carried by simulated input.
inline constexpr std::uint32_t SimulatedInputMark = 0xFFFF8001u;

// The low-level key event record: 20 bytes.
struct KBDLLHOOKSTRUCT {
  std::uint32_t vkCode;       // virtual-key code of the key in the current layout (0: unmapped)
  std::uint32_t scanCode;     // hardware key code
  std::uint32_t flags;        // LLKHF_*
  std::uint32_t time;         // server time in ms
  std::uint32_t dwExtraInfo;  // SimulatedInputMark for simulated keys, else 0
};
static_assert(sizeof(KBDLLHOOKSTRUCT) == 20);

// nCode, the message (WM_KEYDOWN ...) and the address of a KBDLLHOOKSTRUCT.
using HOOKPROC = LRESULT (*)(int nCode, WPARAM wParam, LPARAM lParam);

// The module instance of the running executable (nonzero for nullptr, 0 for any other name).
HINSTANCE GetModuleHandleA(const char* moduleName);

// Installs a hook; only WH_KEYBOARD_LL for all threads (thread 0) exists. 0 on failure (no key
// source, another hook type, a thread given).
HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, std::uint32_t dwThreadId);
// False when hhk is not installed.
bool UnhookWindowsHookEx(HHOOK hhk);
// Passes the event to the hook installed before hhk; 0 at the end of the chain. Observation
// never consumes a key: the focused window receives it whatever a hook returns.
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);

inline constexpr std::uint32_t EVENT_MIN = 0x00000001;
inline constexpr std::uint32_t EVENT_MAX = 0x7FFFFFFF;
inline constexpr std::uint32_t EVENT_SYSTEM_FOREGROUND = 0x0003;
inline constexpr std::uint32_t WINEVENT_OUTOFCONTEXT = 0x0000;

using WINEVENTPROC = void (*)(HWINEVENTHOOK hWinEventHook, std::uint32_t event, HWND hwnd,
                              std::int32_t idObject, std::int32_t idChild,
                              std::uint32_t idEventThread, std::uint32_t dwmsEventTime);

// Reports events in [eventMin, eventMax] of all processes and threads, out of context (on the
// installing thread). The events reported here: EVENT_SYSTEM_FOREGROUND with the new
// foreground window. 0 on failure.
HWINEVENTHOOK SetWinEventHook(std::uint32_t eventMin, std::uint32_t eventMax,
                              HINSTANCE hmodWinEventProc, WINEVENTPROC pfnWinEventProc,
                              std::uint32_t idProcess, std::uint32_t idThread,
                              std::uint32_t dwFlags);
bool UnhookWinEvent(HWINEVENTHOOK hWinEventHook);

}  // namespace platform
