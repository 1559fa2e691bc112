// The host's queries over its hardware tree on the demo host, connected
// locally: its FCoE devices and the fabric targets below them, the ports
// that can boot from iSCSI or FCoE, the iSCSI address-in-use test, and the
// team member checks of the utility. Expected values come from the demo
// host's description (sim/builder/hosts/demo.host).
#include "PhysicalTreeView.h"

#include "Function.h"
#include "Ndis.h"
#include "Storage.h"
#include "TeamMgrDataInfo.h"
#include "Utility.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using tree_test::ModelHost;

class HostLookups : public tree_test::LocalDemoTree {};

std::vector<std::pair<std::string, int32_t>> PortsNamed(const std::list<DataObject*>& ports) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (DataObject* p : ports) {
    auto* port = static_cast<PhysicalPort*>(p);
    out.emplace_back(tree_test::DemoFamilyOf(static_cast<PhysicalAdapter*>(port->GetParent())), port->GetPortNumber());
  }
  return out;
}

// The Morvik adapter's eth3 carries the FCoE offload of its driver, and the
// Zr4 adapter an FCoE storage function (on eth6); the second generation
// adapter's FC host is no FCoE device. Tree order: Morvik before Zr4.
TEST_F(HostLookups, FCoEDevicesAreTheMorvikAndZr4Ones) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  std::vector<std::string> families;
  for (DataObject* d : m.host->GetFCoEHBAs()) {
    auto* function = dynamic_cast<Function*>(d->GetParent());
    ASSERT_NE(nullptr, function);
    auto* port = static_cast<PhysicalPort*>(function->GetParent());
    families.push_back(tree_test::DemoFamilyOf(static_cast<PhysicalAdapter*>(port->GetParent())));
  }
  EXPECT_EQ((std::vector<std::string>{"morvik", "zr4"}), families);
}

// eth3's fabric: the online target 0x500143800a0b0c01; the offline one
// (0x...0c02) is not reported. The Zr4 FCoE function has no fabric.
TEST_F(HostLookups, FCoETargetsAreTheOnlineFabricTargets) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  std::vector<DataObject*> targets = m.host->GetFCoETargets();
  ASSERT_EQ(1u, targets.size());
  FCoETargetRInfo info;
  ASSERT_EQ(0u, static_cast<FCoETarget*>(targets[0])->GetTargetInfo(info));
  const uint8_t wwpn[8] = {0x50, 0x01, 0x43, 0x80, 0x0a, 0x0b, 0x0c, 0x01};
  EXPECT_EQ(0, memcmp(wwpn, info.Wwpn, sizeof wwpn));
  // The VN ports the target hangs below tell the state the host reports.
  size_t vnPorts = 0;
  for (DataObject* d : m.host->GetFCoEHBAs())
    for (DataObject* v : static_cast<FCoE*>(d)->GetVNPorts()) {
      ++vnPorts;
      uint32_t handle = v->GetHandle(), reported = 0xEE, state = 0xDD;
      ASSERT_EQ(0, GAM_GetVNPortStates(hostId, 1, &handle, &reported));
      EXPECT_EQ(0u, static_cast<VNPort*>(v)->GetVNPortState(state));
      EXPECT_EQ(reported, state);
    }
  EXPECT_LE(1u, vnPorts);
  Host none;
  EXPECT_TRUE(none.GetFCoETargets().empty());
  EXPECT_TRUE(none.GetFCoEHBAs().empty());
  EXPECT_TRUE(none.GetIscsiBootSupportedPorts().empty());
}

// A port is listed when an offload device of the kind reaches its boot
// configuration: iSCSI through eth1 (which boots from iSCSI), the Morvik's
// eth4 (its port 1) and both Zr4 ports (whose NVRAM keeps a boot block per
// port, reached through the adapter's iSCSI function); FCoE through eth3
// (the Morvik's port 0, its fcoeboot settings) and eth6 (the Zr4 FCoE
// function). Ports without such a device (eth2, the Wexa and the other
// maker's) are not.
TEST_F(HostLookups, BootCapablePortsAreThoseWithAnOffloadDeviceOfTheKind) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  const std::vector<std::pair<std::string, int32_t>> iscsi = {
      {"secondgen", 0}, {"morvik", 1}, {"zr4", 0}, {"zr4", 1}};
  const std::vector<std::pair<std::string, int32_t>> fcoe = {{"morvik", 0}, {"zr4", 1}};
  EXPECT_EQ(iscsi, PortsNamed(m.host->GetIscsiBootSupportedPorts()));
  EXPECT_EQ(fcoe, PortsNamed(m.host->GetFCoEBootSupportedPorts()));
}

uint32_t IPv4(const char* text) {
  in_addr a{};
  EXPECT_EQ(1, inet_pton(AF_INET, text, &a));
  return a.s_addr;
}

// eth1's iSCSI device has one iface with the port's static address; the
// other iSCSI devices hold none. A device is never the user of the address
// it is asked about for itself; a Linux host has no teams.
TEST_F(HostLookups, AnIscsiAddressIsUsedByTheOtherDeviceThatHoldsIt) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  DataObject* eth1Device = nullptr;
  for (DataObject* d : m.host->GetIscsiHBAs()) {
    IscsiGeneralSettings settings;
    if (static_cast<iSCSI*>(d)->GetGeneralConfig(settings) == 0 && !settings.ipv4Addresses.empty()) eth1Device = d;
  }
  ASSERT_NE(nullptr, eth1Device);
  const struct {
    const char* address;
    DataObject* skip;
    bool used;
  } cases[] = {
      {"192.168.20.11", nullptr, true},
      {"192.168.20.11", eth1Device, false},
      {"192.168.30.11", nullptr, false},  // eth3's own address, not its iSCSI device's
      {"192.168.20.12", nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.used, m.host->IsIPv4AddressUsedByIscsi(IPv4(c.address), c.skip)) << c.address;
    EXPECT_FALSE(m.host->IsIPv4AddressUsedByTeam(IPv4(c.address))) << c.address;
    EXPECT_FALSE(m.host->IsIPv4AddressUsedByHost(IPv4(c.address))) << c.address;
  }
  in6_addr v6{};
  ASSERT_EQ(1, inet_pton(AF_INET6, "fd00:50::11", &v6));
  EXPECT_FALSE(m.host->IsIPv6AddressUsedByIscsi(v6.s6_addr, nullptr));
  EXPECT_FALSE(m.host->IsIPv6AddressUsedByTeam(v6.s6_addr));
  EXPECT_FALSE(m.host->IsIPv6AddressUsedByHost(v6.s6_addr));
}

// The NIC devices of the description by interface name.
Ndis* DeviceOf(ModelHost& m, const char* ifname) {
  for (Ndis* n : m.host->GetNdisList()) {
    TslyStringT<char> title;
    n->GetTitle(title);
    if (std::string(title.GetString()).find(std::string("(") + ifname + ")") != std::string::npos) return n;
  }
  return nullptr;
}

// eth3 (Morvik, partitioned, FCoE offload), eth4 (its other partition,
// iSCSI offload), eth1 (iSCSI offload, not partitioned), eth0 (Wexa, no
// offload).
TEST_F(HostLookups, MemberTestsLookAtTheFunctionBelowTheDevice) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  const struct {
    const char* ifname;
    bool fcoe, iscsi, mf;
  } cases[] = {{"eth3", true, false, true},
               {"eth4", false, true, true},
               {"eth1", false, true, false},
               {"eth0", false, false, false}};
  for (const auto& c : cases) {
    Ndis* device = DeviceOf(m, c.ifname);
    ASSERT_NE(nullptr, device) << c.ifname;
    const std::string suffix = std::string("(") + c.ifname + ")";
    Utility::Text title;
    EXPECT_EQ(c.fcoe, gUtil.IsMemberWithFCoE(m.host.get(), device->GetHandle(), title)) << c.ifname;
    EXPECT_EQ(c.fcoe, std::string(title.GetString()).find(suffix) != std::string::npos) << c.ifname;
    title = Utility::Text();
    EXPECT_EQ(c.iscsi, gUtil.IsMemberWithISCSI(m.host.get(), device->GetHandle(), title)) << c.ifname;
    EXPECT_EQ(c.iscsi, std::string(title.GetString()).find(suffix) != std::string::npos) << c.ifname;
    title = Utility::Text();
    // The multi-function test names the device whatever it answers.
    EXPECT_EQ(c.mf, gUtil.IsMemberInMFMode(m.host.get(), device->GetHandle(), title)) << c.ifname;
    EXPECT_NE(std::string::npos, std::string(title.GetString()).find(suffix)) << c.ifname;
  }
  Utility::Text title;
  EXPECT_FALSE(gUtil.IsMemberWithFCoE(m.host.get(), 0xDEAD, title));
  EXPECT_FALSE(gUtil.IsMemberInMFMode(nullptr, DeviceOf(m, "eth3")->GetHandle(), title));
  EXPECT_STREQ("", title.GetString());
}

std::string MacOf(Ndis* device) {
  TslyStringT<char> mac;
  device->GetMACAddress(mac);
  return mac.GetString();
}

// A team of eth0 and eth3 (primary) and eth4 (standby): the second member
// is the first with an FCoE device and the first with a partitioned
// function, the third the first with an iSCSI device.
TEST_F(HostLookups, TheFirstQualifyingTeamMemberIsNamed) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  Ndis* eth0 = DeviceOf(m, "eth0");
  Ndis* eth3 = DeviceOf(m, "eth3");
  Ndis* eth4 = DeviceOf(m, "eth4");
  ASSERT_NE(nullptr, eth0);
  ASSERT_NE(nullptr, eth3);
  ASSERT_NE(nullptr, eth4);
  TeamMgrDataInfo teams;
  teams.SetParent(m.host.get());
  uint32_t lines = 0;
  const std::string text =
      "name: Mixed\ntype: 0\npnic: " + MacOf(eth0) + "\npnic: " + MacOf(eth3) + "\nsnic: " + MacOf(eth4) + "\n";
  ASSERT_EQ(0u, teams.AddTeamsFromText(TslyStringT<char>(text.c_str()), lines));
  TslyStringT<char> eth3Title, eth4Title;
  eth3->GetTitle(eth3Title);
  eth4->GetTitle(eth4Title);

  const struct {
    bool (Utility::*find)(TeamMgrDataInfo*, const Utility::Text&, Utility::Text&) const;
    std::string expected;
  } finds[] = {{&Utility::FindTeamMemberWithFCoE, std::string(eth3Title.GetString()) + "\n"},
               {&Utility::FindTeamMemberWithISCSI, std::string(eth4Title.GetString()) + "\n"},
               {&Utility::FindTeamMemberInMFMode, std::string(eth3Title.GetString()) + "\n"}};
  for (const auto& f : finds) {
    Utility::Text out("stale");
    EXPECT_TRUE((gUtil.*f.find)(&teams, "Mixed", out));
    EXPECT_EQ(f.expected, out.GetString());
    out = "stale";
    EXPECT_FALSE((gUtil.*f.find)(&teams, "Absent", out));
    EXPECT_STREQ("", out.GetString());
    out = "stale";
    EXPECT_FALSE((gUtil.*f.find)(nullptr, "Mixed", out));
    EXPECT_STREQ("", out.GetString());
  }
  // Without a host above, no member can be found.
  teams.SetParent(nullptr);
  Utility::Text out;
  EXPECT_FALSE(gUtil.FindTeamMemberWithFCoE(&teams, "Mixed", out));
  EXPECT_STREQ("", out.GetString());
}

}  // namespace
