// LinuxShell::MacId and GetMacAddrId, each run in a network namespace the
// test builds, so the interface list is known and broadcasts stay inside.
#include "helper/mac_id.h"

#include <gtest/gtest.h>

#include <chrono>

#include "helper/linux_shell.h"
#include "private_network.h"

namespace {

// One veth pair; only v0 carries an IPv4 address, so the list the kernel
// gives is lo, v0.
const char kLoopbackAndVeth[] =
    "ip link set lo up; "
    "ip link add v0 address 02:00:00:00:00:0a type veth peer name v1 address 02:00:00:00:00:0b; "
    "ip addr add 192.0.2.1/24 dev v0; ip link set v0 up; ip link set v1 up; "
    "ip route add default dev v0";

}  // namespace

TEST(GetMacAddr, TableOfInterfaceLists) {
  struct Case {
    const char* setup;
    const char* mac;
  } cases[] = {
      {"", ""},                            // no interface with an address
      {"ip link set lo up", "000000000000"},  // loopback only
      {kLoopbackAndVeth, "02000000000A"},     // the last interface, not the first
  };
  for (const Case& c : cases) {
    auto mac = RunInPrivateNetwork(c.setup, [] { return LinuxShell::GetMacAddrId(); });
    if (!mac) GTEST_SKIP() << "cannot create a network namespace with: " << c.setup;
    EXPECT_EQ(*mac, c.mac) << c.setup;
  }
}

TEST(GetIp, AnswersTheAddressOurOwnBroadcastComesFrom) {
  auto answer = RunInPrivateNetwork(kLoopbackAndVeth, [] {
    // Twice: the second probe can only bind its port if the first closed
    // its socket.
    return LinuxShell::MacId::GetIp() + " " + LinuxShell::MacId::GetIp();
  });
  if (!answer) GTEST_SKIP() << "cannot create a network namespace with a veth pair";
  EXPECT_EQ(*answer, "192.0.2.1 192.0.2.1");
}

TEST(GetIp, NoRouteForTheBroadcastAnswersEmptyAtOnce) {
  auto answer = RunInPrivateNetwork("ip link set lo up", [] {
    auto start = std::chrono::steady_clock::now();
    std::string ip = LinuxShell::MacId::GetIp();
    auto waited = std::chrono::steady_clock::now() - start;
    return "[" + ip + "] " + (waited < std::chrono::seconds(1) ? "prompt" : "slow");
  });
  if (!answer) GTEST_SKIP() << "cannot create a network namespace";
  EXPECT_EQ(*answer, "[] prompt");
}

TEST(ProbeOwnAddress, GivesUpAfterItsTimeLimitAndReleasesThePort) {
  auto answer = RunInPrivateNetwork(kLoopbackAndVeth, [] {
    // Broadcasting to another port means nothing arrives on ours.
    auto start = std::chrono::steady_clock::now();
    std::string silent = LinuxShell::ProbeOwnAddress(7779, 7780, 300);
    auto waited = std::chrono::steady_clock::now() - start;
    bool in_time = waited >= std::chrono::milliseconds(250) && waited < std::chrono::seconds(2);
    std::string again = LinuxShell::ProbeOwnAddress(7779, 7779, 2000);
    return "[" + silent + "] " + (in_time ? "in-time " : "wrong-time ") + again;
  });
  if (!answer) GTEST_SKIP() << "cannot create a network namespace with a veth pair";
  EXPECT_EQ(*answer, "[] in-time 192.0.2.1");
}
