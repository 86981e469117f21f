// Tests of the rules about owners and permissions run as an unprivileged user: root owns
// every file it makes and may write anywhere, so under root those rules are never exercised.
// Run as root, such a test program starts itself again as user 65534, with every X server,
// compositor and program it starts; or one check runs in a child as that user.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

namespace testsupport {

constexpr uid_t kUnprivilegedUser = 65534;

// For a static initialiser of the test program. As root: runs beforeRestart (still as root),
// then starts the program again with the same arguments as kUnprivilegedUser; with
// giveFilesAway the new process keeps the one capability of giving its files to another user
// (CAP_CHOWN, for fixtures that must be someone else's; the programs it starts do not get it),
// no other. True when the process runs unprivileged (the restart failed otherwise: the tests
// that need it fail on geteuid()).
bool RestartUnprivileged(bool giveFilesAway, const std::function<void()>& beforeRestart = {});

// Runs check in a child process, as kUnprivilegedUser when this process is root (else as this
// user); true when it made no test fail (its failures are printed as it meets them).
bool RunAsUnprivilegedUser(const std::function<void()>& check);

// A user id that is neither this process's nor root's.
uid_t OtherUser();

// Gives path to OtherUser(); false where this process may not (a run started by an
// unprivileged user, where such cases are left out).
bool GiveToOtherUser(const std::string& path);

}  // namespace testsupport
