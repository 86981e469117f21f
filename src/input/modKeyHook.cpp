// The low-level keyboard hook and its dispatch to clsKeyHook.
#include "input/modKeyHook.h"

#include <cstring>

namespace input {

clsKeyHook* KeyHookReceiver = nullptr;

namespace {

platform::HHOOK hookHandle = 0;
platform::KBDLLHOOKSTRUCT lastRecord{};

constexpr std::uint32_t vkEscape = 27;

}  // namespace

void InstallKeyHook() {
  hookHandle = platform::SetWindowsHookExA(platform::WH_KEYBOARD_LL, &KeyHookProc,
                                           platform::GetModuleHandleA(nullptr), 0);
}

void RemoveKeyHook() {
  if (hookHandle == 0) return;
  if (platform::UnhookWindowsHookEx(hookHandle)) hookHandle = 0;
}

platform::LRESULT KeyHookProc(int code, platform::WPARAM message, platform::LPARAM record) {
  if (record != 0)
    std::memcpy(&lastRecord, reinterpret_cast<const void*>(record), sizeof lastRecord);
  const bool press = message == platform::WM_KEYDOWN || message == platform::WM_SYSKEYDOWN;
  // A handler that fails must not keep the key from being passed on.
  try {
    if (clsKeyHook* kh = KeyHookReceiver; kh != nullptr && record != 0) {
      switch (lastRecord.vkCode) {
        case 'W':
          press ? kh->KeyWDown() : kh->KeyWUp();
          break;
        case 'A':
          press ? kh->KeyADown() : kh->KeyAUp();
          break;
        case 'S':
          press ? kh->KeySDown() : kh->KeySUp();
          break;
        case 'D':
          press ? kh->KeyDDown() : kh->KeyDUp();
          break;
        case vkEscape:
          press ? kh->KeyEscDown() : kh->KeyEscUp();
          break;
        default:
          break;
      }
    }
  } catch (...) {
  }
  return platform::CallNextHookEx(hookHandle, code, message, record);
}

platform::HHOOK KeyHookHandle() {
  return hookHandle;
}

const platform::KBDLLHOOKSTRUCT& LastKeyRecord() {
  return lastRecord;
}

}  // namespace input
