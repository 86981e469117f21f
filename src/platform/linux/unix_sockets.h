// Which processes hold a connection to a local server, as the kernel's socket diagnostics
// (NETLINK_SOCK_DIAG, unix_diag) tell: every connected unix socket with its peer and the
// address it is bound to.
#pragma once
#include <sys/types.h>

namespace platform::unixsock {

// True when process pid holds a socket whose peer is one of the server's sockets: a socket
// bound to the address that the peer of connectedFd (our own connection to the server) is
// bound to. A server listening on a path and on the abstract name of the same path (as X
// servers do) counts as one. False when anything cannot be read.
bool HoldsConnectionToServerOf(pid_t pid, int connectedFd);

}  // namespace platform::unixsock
