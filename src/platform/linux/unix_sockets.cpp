// Connected unix sockets from the kernel's socket diagnostics, and the sockets a process
// holds from /proc/PID/fd.
#include "platform/linux/unix_sockets.h"

#include <dirent.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <unordered_map>

namespace platform::unixsock {

namespace {

constexpr unsigned kEstablished = 1;  // TCP_ESTABLISHED: connected stream sockets

struct SocketInfo {
  unsigned peer = 0;
  std::string name;  // bound address; an abstract one starts with '\0'
};
using SocketTable = std::unordered_map<unsigned, SocketInfo>;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

void ReadAttributes(const nlmsghdr* h, SocketTable& table) {
  const auto* m = static_cast<const unix_diag_msg*>(NLMSG_DATA(h));
  SocketInfo& info = table[m->udiag_ino];
  auto* a = reinterpret_cast<rtattr*>(const_cast<unix_diag_msg*>(m) + 1);
  int left = static_cast<int>(h->nlmsg_len) - static_cast<int>(NLMSG_LENGTH(sizeof *m));
  for (; RTA_OK(a, left); a = RTA_NEXT(a, left)) {
    if (a->rta_type == UNIX_DIAG_NAME)
      info.name.assign(static_cast<const char*>(RTA_DATA(a)), RTA_PAYLOAD(a));
    else if (a->rta_type == UNIX_DIAG_PEER && RTA_PAYLOAD(a) >= sizeof(std::uint32_t))
      std::memcpy(&info.peer, RTA_DATA(a), sizeof(std::uint32_t));
  }
}

// Every connected unix socket of this network namespace with its peer and bound address.
bool ConnectedSockets(SocketTable& table) {
  Fd fd(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (fd.get() < 0) return false;
  const timeval limit{1, 0};  // the loop's only thread never waits longer on the kernel
  setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  struct {
    nlmsghdr header;
    unix_diag_req request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  message.request.sdiag_family = AF_UNIX;
  message.request.udiag_states = 1u << kEstablished;
  message.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_PEER;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(fd.get(), &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel),
             sizeof kernel) != static_cast<ssize_t>(sizeof message))
    return false;
  alignas(nlmsghdr) static char buffer[32768];
  for (;;) {
    ssize_t n = recv(fd.get(), buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, n); h = NLMSG_NEXT(h, n)) {
      if (h->nlmsg_type == NLMSG_DONE) return true;
      if (h->nlmsg_type == NLMSG_ERROR) return false;
      if (h->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
          h->nlmsg_len >= NLMSG_LENGTH(sizeof(unix_diag_msg)))
        ReadAttributes(h, table);
    }
  }
}

// The inode of a socket link of /proc/PID/fd ("socket:[N]"), 0 for anything else.
unsigned SocketInode(const std::string& link) {
  constexpr const char kPrefix[] = "socket:[";
  if (link.rfind(kPrefix, 0) != 0 || link.back() != ']') return 0;
  unsigned long inode = 0;
  for (std::size_t i = sizeof kPrefix - 1; i + 1 < link.size(); ++i) {
    if (link[i] < '0' || link[i] > '9' || inode > 0xFFFFFFFFul / 10) return 0;
    inode = inode * 10 + static_cast<unsigned>(link[i] - '0');
  }
  return inode <= 0xFFFFFFFFul ? static_cast<unsigned>(inode) : 0;
}

// Addresses equal but for the leading '\0' of an abstract name.
bool SameServerAddress(const std::string& a, const std::string& b) {
  auto bare = [](const std::string& s) { return !s.empty() && s[0] == '\0' ? s.substr(1) : s; };
  return !bare(a).empty() && bare(a) == bare(b);
}

}  // namespace

bool HoldsConnectionToServerOf(pid_t pid, int connectedFd) {
  struct stat own {};
  if (pid <= 0 || fstat(connectedFd, &own) != 0 || !S_ISSOCK(own.st_mode)) return false;
  SocketTable table;
  if (!ConnectedSockets(table)) return false;
  const auto ours = table.find(static_cast<unsigned>(own.st_ino));
  if (ours == table.end()) return false;
  const auto server = table.find(ours->second.peer);
  if (server == table.end() || server->second.name.empty()) return false;
  const std::string serverAddress = server->second.name;

  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(fds.c_str());
  if (dir == nullptr) return false;
  bool holds = false;
  while (dirent* e = readdir(dir)) {
    char target[64];
    const ssize_t n = readlinkat(dirfd(dir), e->d_name, target, sizeof target - 1);
    if (n <= 0) continue;
    const auto socket = table.find(SocketInode(std::string(target, static_cast<std::size_t>(n))));
    if (socket == table.end() || socket->second.peer == 0) continue;
    const auto peer = table.find(socket->second.peer);
    if (peer != table.end() && SameServerAddress(peer->second.name, serverAddress)) holds = true;
  }
  closedir(dir);
  return holds;
}

}  // namespace platform::unixsock
