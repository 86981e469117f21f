// The test gamepad.
#include "platform/fake/fake_gamepad.h"

#include "platform/services.h"

namespace platform::fake {

FakeGamepad::FakeGamepad() {
  UseService(&Services::gamepad, this);
}
FakeGamepad::~FakeGamepad() {
  UseService(&Services::gamepad, nullptr);
}

std::uint32_t FakeGamepad::GetState(std::uint32_t userIndex, XINPUT_STATE* out) {
  ++stateCalls;
  if (userIndex != 0) return ERROR_DEVICE_NOT_CONNECTED;
  if (stateResult == ERROR_SUCCESS) *out = state;
  return stateResult;
}

std::uint32_t FakeGamepad::GetBatteryInformation(std::uint32_t userIndex, std::uint8_t,
                                                 XINPUT_BATTERY_INFORMATION* out) {
  if (userIndex != 0) return ERROR_DEVICE_NOT_CONNECTED;
  if (batteryResult == ERROR_SUCCESS) *out = battery;
  return batteryResult;
}

}  // namespace platform::fake
