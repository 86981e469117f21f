// A gamepad for unit tests: the test sets what XInputGetState and XInputGetBatteryInformation
// return and reads what XInputEnable was told.
#pragma once
#include "platform/gamepad.h"

namespace platform::fake {

class FakeGamepad final : public XInputBackend {
 public:
  // Installs itself as the XInput back end for its lifetime.
  FakeGamepad();
  ~FakeGamepad() override;
  FakeGamepad(const FakeGamepad&) = delete;
  FakeGamepad& operator=(const FakeGamepad&) = delete;

  // What GetState returns for user index 0 (other indices: not connected), and the reading
  // it fills in when that is ERROR_SUCCESS.
  std::uint32_t stateResult = ERROR_DEVICE_NOT_CONNECTED;
  XINPUT_STATE state;
  // What GetBatteryInformation returns, and the record it fills in on ERROR_SUCCESS.
  std::uint32_t batteryResult = ERROR_DEVICE_NOT_CONNECTED;
  XINPUT_BATTERY_INFORMATION battery;
  // The last XInputEnable argument, and how many readings were asked for.
  bool enabled = true;
  int stateCalls = 0;

  std::uint32_t GetState(std::uint32_t userIndex, XINPUT_STATE* out) override;
  std::uint32_t GetBatteryInformation(std::uint32_t userIndex, std::uint8_t devType,
                                      XINPUT_BATTERY_INFORMATION* out) override;
  void Enable(bool enable) override { enabled = enable; }
};

}  // namespace platform::fake
