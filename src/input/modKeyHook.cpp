// The low-level keyboard hook and its dispatch to clsKeyHook.
#include "input/modKeyHook.h"

#include <cstring>

#include "core/shared_state.h"

namespace input {

clsKeyHook* KeyHookReceiver = nullptr;

namespace {

platform::HHOOK hookHandle = 0;
platform::KBDLLHOOKSTRUCT lastRecord{};

constexpr std::int32_t vkEscape = 27;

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
    // The walking keys are the bound ones (W, A, S, D unless the settings bind others).
    if (clsKeyHook* kh = KeyHookReceiver; kh != nullptr && record != 0) {
      const auto vk = static_cast<std::int32_t>(lastRecord.vkCode);
      if (vk == core::KeyForward)
        press ? kh->KeyWDown() : kh->KeyWUp();
      else if (vk == core::KeyLeft)
        press ? kh->KeyADown() : kh->KeyAUp();
      else if (vk == core::KeyBack)
        press ? kh->KeySDown() : kh->KeySUp();
      else if (vk == core::KeyRight)
        press ? kh->KeyDDown() : kh->KeyDUp();
      else if (vk == vkEscape)
        press ? kh->KeyEscDown() : kh->KeyEscUp();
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
