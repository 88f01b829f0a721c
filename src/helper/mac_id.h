// The machine's network identity: the hardware address of a network adapter
// and the machine's own IPv4 address as seen by a broadcast probe.
//
// Every call opens its own socket and closes it before returning; nothing is
// cached, so each call repeats the kernel queries.  Runs on the calling
// thread (the host's script thread for the add-on).  GetMacAddr reports its
// progress as plain lines on standard output and its failures there too
// ("socket" errors go to standard error), as field tools expect.
#pragma once

#include <string>

#define VELTRO_EXPORT __attribute__((visibility("default")))

namespace LinuxShell {

class VELTRO_EXPORT MacId {
 public:
  // The hardware address of the LAST interface that the kernel lists for
  // IPv4 (SIOCGIFCONF), as 12 upper-case hex digits without separators, or
  // "" when the list or the address cannot be read or there is no interface.
  static std::string GetMacAddr();

  // The machine's IPv4 address in dotted form: sends "broadcast test" to
  // 255.255.255.255:7778 from a socket bound to port 7778 and answers the
  // sender address of the first datagram that arrives there (normally our
  // own broadcast, looped back by the kernel).  "" when the socket cannot be
  // set up, the send fails or nothing arrives within kProbeTimeoutMs.
  static std::string GetIp();

  static constexpr unsigned short kProbePort = 7778;
  static constexpr int kProbeTimeoutMs = 3000;
};

// GetIp with its ports and time limit as parameters: binds `listen_port`,
// broadcasts to `send_port` and waits at most `timeout_ms` for a datagram.
// The socket is closed on every path.
std::string ProbeOwnAddress(unsigned short listen_port, unsigned short send_port,
                            int timeout_ms);

}  // namespace LinuxShell
