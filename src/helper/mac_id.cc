/*
 * Reads the machine's network identity with socket ioctls and a UDP broadcast. GetMacAddr lists
 * IPv4 interfaces with SIOCGIFCONF, takes the last record and formats its hardware address. GetIp
 * delegates to ProbeOwnAddress, which broadcasts one datagram and reports the source address of
 * the first datagram to arrive. Each call opens one datagram socket, and SocketCloser closes it on
 * every return path.
 */
#include "helper/mac_id.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace LinuxShell {

namespace {

// Room for 16 interface records.
constexpr int kMaxInterfaces = 16;

// GetMacAddr's progress lines: plain text on standard output, flushed so
// they keep their place among the diagnostic lines of the same stream.
__attribute__((format(printf, 1, 2))) void PrintPlain(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fflush(stdout);
}

// The line printed is the caller's argument, so the message points at the failing step rather than
// at this helper.
void PrintIoctlFailure(int line) {
  PrintPlain("ioctl: %s [%s:%d]\n", std::strerror(errno), "../src/linux_shell", line);
}

// Closes the socket when the scope ends, whichever way it ends.
class SocketCloser {
 public:
  explicit SocketCloser(int fd) : fd_(fd) {}
  ~SocketCloser() {
    // A negative descriptor, meaning socket() failed, is never passed to close.
    if (fd_ >= 0) close(fd_);
  }
  // Copying is deleted so that one descriptor cannot be closed twice.
  SocketCloser(const SocketCloser&) = delete;
  SocketCloser& operator=(const SocketCloser&) = delete;

 private:
  int fd_;
};

}  // namespace

std::string MacId::GetMacAddr() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) {
    std::perror("socket");
    return std::string();
  }
  SocketCloser closer(fd);

  struct ifreq records[kMaxInterfaces];
  std::memset(records, 0, sizeof records);
  struct ifconf list;
  // ifc_len goes in as the buffer size and comes back as the bytes filled. With more than 16
  // interfaces the kernel fills only the first 16.
  list.ifc_len = sizeof records;
  list.ifc_req = records;
  if (ioctl(fd, SIOCGIFCONF, &list) != 0) {
    PrintIoctlFailure(170);
    return std::string();
  }

  // For example, three interfaces give ifc_len = 3 * sizeof(ifreq), so count is 3 and records[2]
  // is the one used.
  int count = list.ifc_len / static_cast<int>(sizeof(struct ifreq));
  PrintPlain("interface num = %d\n", count);
  if (count <= 0) return std::string();

  const struct ifreq& last = records[count - 1];
  PrintPlain("\ndevice name: %s\n", last.ifr_name);

  // The copy carries ifr_name into both ioctls. SIOCGIFFLAGS only has to succeed; its flags are
  // overwritten by SIOCGIFHWADDR through the shared union.
  struct ifreq request = last;
  if (ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
    PrintIoctlFailure(130);
    return std::string();
  }
  if (ioctl(fd, SIOCGIFHWADDR, &request) != 0) {
    PrintIoctlFailure(162);
    return std::string();
  }

  const unsigned char* hw = reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
  // Six bytes at two hex digits each make 12 characters, plus the NUL.
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", hw[0], hw[1], hw[2], hw[3],
                hw[4], hw[5]);
  PrintPlain("device mac: %s\n", text);
  return text;
}

std::string MacId::GetIp() { return ProbeOwnAddress(kProbePort, kProbePort, kProbeTimeoutMs); }

std::string ProbeOwnAddress(unsigned short listen_port, unsigned short send_port,
                            int timeout_ms) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return std::string();
  SocketCloser closer(fd);

  int on = 1;
  // Without SO_BROADCAST the kernel refuses a send to the broadcast address.
  if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) return std::string();

  struct sockaddr_in local;
  std::memset(&local, 0, sizeof local);
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(listen_port);
  // Binding the listening port on all local addresses fails when another socket already holds that
  // port.
  if (bind(fd, reinterpret_cast<struct sockaddr*>(&local), sizeof local) != 0) {
    return std::string();
  }

  struct sockaddr_in everyone;
  std::memset(&everyone, 0, sizeof everyone);
  everyone.sin_family = AF_INET;
  everyone.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  everyone.sin_port = htons(send_port);
  static const char kProbe[] = "broadcast test";
  if (sendto(fd, kProbe, sizeof kProbe - 1, 0, reinterpret_cast<struct sockaddr*>(&everyone),
             sizeof everyone) < 0) {
    return std::string();  // nothing was sent, so nothing can come back
  }

  struct pollfd wait_for = {fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&wait_for, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  // 0 means the timeout passed with nothing to read; a negative value is any other poll error.
  if (ready <= 0) return std::string();

  char answer[1024];
  struct sockaddr_in sender;
  socklen_t sender_length = sizeof sender;
  // Only the sender address is used. The payload is not read, and a datagram longer than 1024
  // bytes is cut off.
  if (recvfrom(fd, answer, sizeof answer, 0, reinterpret_cast<struct sockaddr*>(&sender),
               &sender_length) < 0) {
    return std::string();
  }
  char dotted[INET_ADDRSTRLEN] = "";
  if (inet_ntop(AF_INET, &sender.sin_addr, dotted, sizeof dotted) == nullptr) return std::string();
  return dotted;
}

}  // namespace LinuxShell
