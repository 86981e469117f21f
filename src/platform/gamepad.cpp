// The platform's XInput calls, forwarded to the back end in use.
#include "platform/gamepad.h"

#include "platform/services.h"

namespace platform {

XInputBackend& XInput() {
  return Service(&Services::gamepad);
}

std::uint32_t XInputGetState(std::uint32_t dwUserIndex, XINPUT_STATE* pState) {
  if (pState == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
  return XInput().GetState(dwUserIndex, pState);
}

std::uint32_t XInputGetBatteryInformation(std::uint32_t dwUserIndex, std::uint8_t devType,
                                          XINPUT_BATTERY_INFORMATION* pBatteryInformation) {
  if (pBatteryInformation == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
  return XInput().GetBatteryInformation(dwUserIndex, devType, pBatteryInformation);
}

void XInputEnable(bool enable) {
  XInput().Enable(enable);
}

}  // namespace platform
