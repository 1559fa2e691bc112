// A discovery portal made from its entry, as the host's enumeration makes
// it: its name with the address and port, and the refresh it takes; an
// initiator portal never read, below no device.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "CliDebugLog.h"
#include "Storage.h"
#include "TestRoot.h"

namespace {

DiscoveryPortalEntry Entry(uint16_t family, std::initializer_list<uint8_t> bytes, uint32_t port) {
  DiscoveryPortalEntry e;
  e.Address.family = family;
  size_t i = 0;
  for (uint8_t b : bytes) e.Address.address[i++] = b;
  e.Address.port = port;
  e.Hba = "iqn.hba";
  e.Number = 7;
  return e;
}

TEST(DiscoveryPortal, TheNameCarriesTheAddressAndPort) {
  iSCSIDiscoveryPortal v4(Entry(2, {192, 0, 2, 10}, 3260));
  TslyStringT<char> name;
  ASSERT_EQ(0u, v4.GetName(name));
  EXPECT_STREQ("Discovery Portal 192.0.2.10:3260", name.GetString());
  iSCSIDiscoveryPortal v6(Entry(23, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x05}, 3261));
  ASSERT_EQ(0u, v6.GetName(name));
  EXPECT_STREQ("Discovery Portal 2001:db8::5:3261", name.GetString());
}

TEST(DiscoveryPortal, OnlyARefreshOfEverythingIsTaken) {
  iSCSIDiscoveryPortal portal(Entry(2, {192, 0, 2, 10}, 3260));
  const std::string log = TslyDebugPelorCli::LogFileName();
  const uint32_t savedLevel = TslyDebugPelorCli::dwDbgLevel;
  unlink(log.c_str());
  TslyDebugPelorCli::dwDbgLevel = kCliLogDebug;
  const uint32_t one = portal.ReInit(1, false);
  TslyDebugPelorCli::dwDbgLevel = savedLevel;
  EXPECT_EQ(30u, one);
  ASSERT_TRUE(vtdm_test::Exists(log));
  const std::string text = vtdm_test::ReadText(log);
  unlink(log.c_str());
  EXPECT_NE(std::string::npos, text.find("iSCSIDiscoveryPortalImp::ReInit() iSCSIPortal::kAll != uFlags\r\n"));
  EXPECT_EQ(0u, portal.ReInit(0xFFFFFFFFu, false));
  // The entry is as it was given.
  DiscoveryPortalEntry entry;
  ASSERT_EQ(0u, portal.GetPortalInfo(entry));
  EXPECT_EQ(3260u, entry.Address.port);
  EXPECT_STREQ("iqn.hba", entry.Hba.GetString());
  EXPECT_EQ(7u, entry.Number);
}

// A portal whose record was never read keeps its cleared address, which
// names no address: its name says DHCP. Below no device there are no
// session counters to read.
TEST(InitiatorPortal, AnUnreadPortalIsNamedDhcpAndHasNoDeviceToAsk) {
  iSCSIPortal portal;
  TslyStringT<char> name;
  ASSERT_EQ(0u, portal.GetName(name));
  EXPECT_STREQ("Portal DHCP", name.GetString());
  IpAddrRecord address;
  address.family = 9;
  ASSERT_EQ(0u, portal.GetPortalInfo(address));
  EXPECT_EQ(0, address.family);
  EXPECT_EQ(30u, portal.RefreshSessionStats());
}

}  // namespace
