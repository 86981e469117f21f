// The gamepad interface the system reads: XInputGetState, XInputGetBatteryInformation and
// XInputEnable with XInput's record layouts and values. Back ends: linux (SDL2's game
// controller API, platform/linux/sdl_xinput.cpp) and fake (platform/fake/fake_gamepad.h).
//
// Only user index 0 exists: the first game controller SDL knows (directly or through its
// mapping database). A controller that goes away is dropped and the next one present takes
// its place, so hot-plugging and waking a sleeping wireless pad need no restart.
#pragma once
#include <cstdint>

namespace platform {

// Buttons in XINPUT_GAMEPAD::wButtons.
inline constexpr std::uint16_t XINPUT_GAMEPAD_DPAD_UP = 0x0001;
inline constexpr std::uint16_t XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
inline constexpr std::uint16_t XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
inline constexpr std::uint16_t XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
inline constexpr std::uint16_t XINPUT_GAMEPAD_START = 0x0010;
inline constexpr std::uint16_t XINPUT_GAMEPAD_BACK = 0x0020;
inline constexpr std::uint16_t XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
inline constexpr std::uint16_t XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
inline constexpr std::uint16_t XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
inline constexpr std::uint16_t XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
// The Guide button (the bit XInput's extended reading gives it).
inline constexpr std::uint16_t XINPUT_GAMEPAD_GUIDE = 0x0400;
inline constexpr std::uint16_t XINPUT_GAMEPAD_A = 0x1000;
inline constexpr std::uint16_t XINPUT_GAMEPAD_B = 0x2000;
inline constexpr std::uint16_t XINPUT_GAMEPAD_X = 0x4000;
inline constexpr std::uint16_t XINPUT_GAMEPAD_Y = 0x8000;

// Triggers 0 to 255; sticks -32768 to 32767, x positive right, y positive up.
struct XINPUT_GAMEPAD {
  std::uint16_t wButtons = 0;
  std::uint8_t bLeftTrigger = 0;
  std::uint8_t bRightTrigger = 0;
  std::int16_t sThumbLX = 0;
  std::int16_t sThumbLY = 0;
  std::int16_t sThumbRX = 0;
  std::int16_t sThumbRY = 0;
  bool operator==(const XINPUT_GAMEPAD&) const = default;
};
static_assert(sizeof(XINPUT_GAMEPAD) == 12);

// dwPacketNumber changes whenever the controller's state has changed since the last reading.
struct XINPUT_STATE {
  std::uint32_t dwPacketNumber = 0;
  XINPUT_GAMEPAD Gamepad;
};
static_assert(sizeof(XINPUT_STATE) == 16);

inline constexpr std::uint8_t BATTERY_DEVTYPE_GAMEPAD = 0x00;
inline constexpr std::uint8_t BATTERY_TYPE_DISCONNECTED = 0x00;
inline constexpr std::uint8_t BATTERY_TYPE_WIRED = 0x01;
inline constexpr std::uint8_t BATTERY_TYPE_ALKALINE = 0x02;
inline constexpr std::uint8_t BATTERY_TYPE_NIMH = 0x03;
inline constexpr std::uint8_t BATTERY_TYPE_UNKNOWN = 0xFF;
// A battery whose kind the controller does not tell (SDL gives levels only): a type with no
// word of its own, where XInput's "unknown" (0xFF) would read as charging.
inline constexpr std::uint8_t BATTERY_TYPE_UNTOLD = 0x04;
inline constexpr std::uint8_t BATTERY_LEVEL_EMPTY = 0x00;
inline constexpr std::uint8_t BATTERY_LEVEL_LOW = 0x01;
inline constexpr std::uint8_t BATTERY_LEVEL_MEDIUM = 0x02;
inline constexpr std::uint8_t BATTERY_LEVEL_FULL = 0x03;

struct XINPUT_BATTERY_INFORMATION {
  std::uint8_t BatteryType = 0;
  std::uint8_t BatteryLevel = 0;
};
static_assert(sizeof(XINPUT_BATTERY_INFORMATION) == 2);

inline constexpr std::uint32_t ERROR_SUCCESS = 0;
// No controller under that user index.
inline constexpr std::uint32_t ERROR_DEVICE_NOT_CONNECTED = 1167;
// The controller does not tell its battery (SDL reports the power level as unknown).
inline constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;

class XInputBackend {
 public:
  virtual ~XInputBackend() = default;
  virtual std::uint32_t GetState(std::uint32_t userIndex, XINPUT_STATE* state) = 0;
  virtual std::uint32_t GetBatteryInformation(std::uint32_t userIndex, std::uint8_t devType,
                                              XINPUT_BATTERY_INFORMATION* info) = 0;
  virtual void Enable(bool enable) = 0;
};

XInputBackend& XInput();

// Reads the controller: ERROR_SUCCESS with the state filled, or ERROR_DEVICE_NOT_CONNECTED.
// While disabled (XInputEnable false) a connected controller reads as neutral (all zero).
std::uint32_t XInputGetState(std::uint32_t dwUserIndex, XINPUT_STATE* pState);
// The gamepad's battery: wired (full), or a battery of untold kind with its level;
// ERROR_NOT_SUPPORTED when the controller does not tell, ERROR_DEVICE_NOT_CONNECTED without one.
std::uint32_t XInputGetBatteryInformation(std::uint32_t dwUserIndex, std::uint8_t devType,
                                          XINPUT_BATTERY_INFORMATION* pBatteryInformation);
void XInputEnable(bool enable);

}  // namespace platform
