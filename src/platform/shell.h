// The shell's ShellExecuteA. The verb "runas" relaunches a program in place: the process
// becomes the given executable with the given parameters (no change of privilege, ever). The
// default verb ("" or "open") starts a program with its parameters as one argument, or, with
// no parameters, opens the file as the file manager would (platform/launch.h).
// Back ends: linux and fake (platform/fake/fake_shell.h).
#pragma once
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace platform {

inline constexpr int SW_SHOWNORMAL = 1;
// Results of ShellExecuteA: above 32 is success.
inline constexpr std::intptr_t SE_ERR_FNF = 2;               // the file or program is not there
inline constexpr std::intptr_t SE_ERR_ACCESSDENIED = 5;      // an untrusted desktop entry
inline constexpr std::intptr_t SE_ERR_ASSOCINCOMPLETE = 27;  // its application did not start
inline constexpr std::intptr_t SE_ERR_NOASSOC = 31;          // no application opens its type
inline constexpr std::intptr_t SE_OK = 42;

class ShellBackend {
 public:
  virtual ~ShellBackend() = default;
  virtual std::intptr_t ShellExecuteA(HWND owner, const std::string& operation,
                                      const std::string& file, const std::string& parameters,
                                      const std::string& directory, int showCmd) = 0;
};

ShellBackend& Shell();

// "runas": replaces the process with file, given parameters as its one argument (none when
// empty), in directory; returns only on failure (SE_ERR_FNF).
// "" or "open" (any case) with parameters: starts file (a name ending in ".exe" also finds the
// program without it) with the parameters as its one argument, their enclosing double quotes
// removed, never through a shell. Without parameters: opens file with its default action;
// SE_ERR_FNF when it is not there, SE_ERR_ACCESSDENIED for an untrusted desktop entry,
// SE_ERR_NOASSOC when no application opens its type, SE_ERR_ASSOCINCOMPLETE when the
// application did not start. Other verbs give SE_ERR_NOASSOC.
std::intptr_t ShellExecuteA(HWND owner, const std::string& operation, const std::string& file,
                            const std::string& parameters, const std::string& directory,
                            int showCmd);

}  // namespace platform
