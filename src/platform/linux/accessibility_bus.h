// The session's accessibility bus (AT-SPI), where it runs: the events applications report on
// it, delivered on the loop, and what the bus itself knows of a sender. Applications send an
// event only while a listener has asked the registry for it, which Listen does.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace linux_shared {

struct AccessibleEvent {
  std::string sender;  // the application's unique name on the bus
  std::string path;    // the object the event is about
  std::string member;  // the signal ("Activate", "StateChanged", ...)
  std::string detail;  // its first argument ("focused" for a state change)
  std::int32_t detail1 = 0;
  std::string text;  // its data where that is a string (a window's title)
};

// True when the session runs an accessibility bus and this process reached it (asked once;
// a bus is never started for this).
bool AccessibilityBusRuns();
// Delivers the signals of one interface (org.a11y.atspi.Event.Window, ...) to handler, on the
// loop, having asked the registry for the events of the kinds named as it names them
// ("window:activate", "object:state-changed:focused"); false where there is no bus or the
// registry refused.
bool ListenToAccessibleEvents(const std::vector<std::string>& kinds, const char* interface,
                              std::function<void(const AccessibleEvent&)> handler);
// The process behind a sender as the bus knows it (the bus, not the sender, tells); 0 when
// unknown.
std::uint32_t AccessibleSenderPid(const std::string& sender);
// The accessible name of an application (its root object), asked once per sender and
// briefly: empty when it does not answer in time.
std::string AccessibleApplicationName(const std::string& sender);

}  // namespace linux_shared
