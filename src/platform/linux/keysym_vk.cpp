// Keysyms to virtual-key codes, and the keysym of a key code in the current layout.
#include "platform/linux/keysym_vk.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace platform::x11 {

namespace {

struct Mapping {
  KeySym keysym;
  std::uint32_t vk;
};

// Keys without a letter or digit, with their virtual-key codes (left and right modifiers
// apart, as a low-level hook reports them).
constexpr Mapping kNamedKeys[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},       {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D},
    {XK_Pause, 0x13},       {XK_Caps_Lock, 0x14}, {XK_Escape, 0x1B},       {XK_space, 0x20},
    {XK_Prior, 0x21},       {XK_Next, 0x22},      {XK_End, 0x23},          {XK_Home, 0x24},
    {XK_Left, 0x25},        {XK_Up, 0x26},        {XK_Right, 0x27},        {XK_Down, 0x28},
    {XK_Print, 0x2C},       {XK_Insert, 0x2D},    {XK_Delete, 0x2E},       {XK_Super_L, 0x5B},
    {XK_Super_R, 0x5C},     {XK_Menu, 0x5D},      {XK_KP_0, 0x60},         {XK_KP_1, 0x61},
    {XK_KP_2, 0x62},        {XK_KP_3, 0x63},      {XK_KP_4, 0x64},         {XK_KP_5, 0x65},
    {XK_KP_6, 0x66},        {XK_KP_7, 0x67},      {XK_KP_8, 0x68},         {XK_KP_9, 0x69},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},    {XK_KP_Subtract, 0x6D},  {XK_KP_Decimal, 0x6E},
    {XK_KP_Divide, 0x6F},   {XK_KP_Enter, 0x0D},  {XK_Num_Lock, 0x90},     {XK_Scroll_Lock, 0x91},
    {XK_Shift_L, 0xA0},     {XK_Shift_R, 0xA1},   {XK_Control_L, 0xA2},    {XK_Control_R, 0xA3},
    {XK_Alt_L, 0xA4},       {XK_Alt_R, 0xA5},     {XK_Meta_L, 0xA4},       {XK_Meta_R, 0xA5},
};

}  // namespace

std::uint32_t VirtualKeyFromKeysym(KeySym keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<std::uint32_t>(keysym - XK_a + 'A');
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<std::uint32_t>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<std::uint32_t>(keysym);
  if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<std::uint32_t>(0x70 + keysym - XK_F1);
  for (const Mapping& m : kNamedKeys)
    if (m.keysym == keysym) return m.vk;
  return 0;
}

KeySym KeysymFromVirtualKey(std::uint32_t vk) {
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return vk;
  if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);
  for (const Mapping& m : kNamedKeys)
    if (m.vk == vk) return m.keysym;
  return NoSymbol;
}

KeySym KeysymOfKeycode(Display* display, unsigned keycode) {
  XkbStateRec state{};
  const int group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
  const auto code = static_cast<KeyCode>(keycode);
  // A group the key does not have gives NoSymbol.
  return HookKeysym(group, XkbNumKbdGroups,
                    [&](int g) { return XkbKeycodeToKeysym(display, code, g, 0); });
}

bool IsAltKeysym(KeySym keysym) {
  return keysym == XK_Alt_L || keysym == XK_Alt_R || keysym == XK_Meta_L || keysym == XK_Meta_R;
}

}  // namespace platform::x11
