// The address check of "cfg iSCSIMgmt IPV4ADDR=" against the host's other
// iSCSI devices, on a Windows host through the stand-in agent with two
// iSCSI devices (tests/support/winagent/WinResourceFixture.h, "--host
// iscsi-dhcp"): the Morvik's device takes its IPv4 address from DHCP and
// reports the address it was given, the Gorse's holds a static one. A
// device that takes its address from DHCP holds none of its own, so its
// address may be given to another device; a static device's may not.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "TestRoot.h"
#include "WinAgentStandIn.h"
#include "WinResourceFixture.h"

namespace {

namespace rfx = win_resource_fixture;

// The device's MAC as "list iscsi" shows it: twelve hex digits.
std::string PeerMac(const rfx::IscsiPeer& peer) {
  char text[13];
  snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", peer.mac[0], peer.mac[1], peer.mac[2], peer.mac[3],
           peer.mac[4], peer.mac[5]);
  return text;
}

pelorcli_test::RunResult SetAddress(const rfx::IscsiPeer& on, const char* address, const std::string& home) {
  return clicmd_test::RunRemote({"-t", "iscsi", "-f", "mac", "-i", PeerMac(on),
                                 std::string("cfg iSCSIMgmt IPV4ADDR=") + address},
                                home);
}

TEST(IscsiAddressInUse, AnAddressHeldThroughDhcpIsFreeAStaticOneIsNot) {
  WinAgentStandIn agent("", "iscsi-dhcp");
  ASSERT_TRUE(agent.Registered());
  vtdm_test::ScopedTempDir home("home");
  const rfx::IscsiPeer& dhcp = rfx::kIscsiPeers[0];
  const rfx::IscsiPeer& fixed = rfx::kIscsiPeers[1];
  ASSERT_TRUE(dhcp.ipv4Dhcp);
  ASSERT_FALSE(fixed.ipv4Dhcp);

  // The refusal first: the host keeps an address it is given.
  const auto refused = SetAddress(dhcp, fixed.ipv4, home.path());
  EXPECT_EQ("IPv4 - Duplicate IP Address\n", clicmd_test::Printed(refused));
  EXPECT_EQ(36, refused.status);

  const auto taken = SetAddress(fixed, dhcp.ipv4, home.path());
  EXPECT_EQ("", clicmd_test::Printed(taken));
  EXPECT_EQ(0, taken.status);
}

}  // namespace
