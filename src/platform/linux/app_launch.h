// Starting an application for the user as desktop shells start them: in a session of its own
// (its own process group, away from the terminal the world may have been started from), in
// the home folder unless its entry names another (Path=), its output in the user's journal
// where the journal runs (else in the X session's log, ~/.xsession-errors, where there is
// one, else where the world's own output goes), and in a systemd user
// scope of its own where the user's systemd answers on the session bus. The world's end,
// Ctrl+C in its terminal or closing that terminal ends none of them.
#pragma once
#include <gio/gio.h>

#include <string>

namespace platform {

// Launches app with the URIs (a list of strings, or nullptr) in the context (may be nullptr).
// It is named in the journal and in its scope by its desktop file's id without ".desktop",
// else by fileName (the desktop file it was read from) likewise, else by its program's name.
// False, with the reason in error where given, when it could not be started.
bool LaunchApplication(GAppInfo* app, GList* uris, GAppLaunchContext* context,
                       const std::string& fileName = "", GError** error = nullptr);

}  // namespace platform
