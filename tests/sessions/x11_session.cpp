// Input devices through XInput2's device list: the physical ones are the slave pointers and
// keyboards the server added for the seat's devices.
#include "sessions/x11_session.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace sessions {

std::vector<std::string> X11InputDevices(const std::string& display) {
  std::vector<std::string> names;
  Display* dpy = XOpenDisplay(display.c_str());
  if (dpy == nullptr) return names;
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(dpy, XIAllDevices, &count);
  for (int i = 0; i < count; ++i)
    if ((devices[i].use == XISlavePointer || devices[i].use == XISlaveKeyboard) &&
        std::string(devices[i].name).find("XTEST") == std::string::npos)
      names.emplace_back(devices[i].name);
  XIFreeDeviceInfo(devices);
  XCloseDisplay(dpy);
  return names;
}

}  // namespace sessions
