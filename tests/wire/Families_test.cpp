// Records that no other test reads through both ends of the wire: what the
// agent's side writes is read back by the client's side (the team records,
// VtDMTeamFields.h; the SR-IOV records, VtDMPartitionFields.h). Every carried
// field has a value of its own; the values expected are written by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PartitionWire.h"
#include "TeamWire.h"

namespace {

constexpr vtwire::Side kAgentSideOfFamilies{vtwire::TextRule::kAgent, false, false, true};
constexpr vtwire::Side kClientSideOfFamilies{vtwire::TextRule::kClient, true, true, false};

// The address hooks carry an address's family and number in the wire's
// type and reserved word, and note each label and index handed to them (-1
// for a single address, which has no place in a list).
std::string g_teamLabels;
void TeamTestAddressOut(IPAddress& out, const VtDM_IPADDR& in, const char* label, int index) {
  g_teamLabels += std::string(label) + "[" + std::to_string(index) + "] ";
  out.wType = static_cast<short>(in.sin_family);
  out.iReserved = static_cast<int>(in.addr_ipv4);
}
void TeamTestAddressIn(VtDM_IPADDR& out, const IPAddress& in) {
  out.sin_family = static_cast<VtDM_UINT16>(in.wType);
  out.addr_ipv4 = static_cast<VtDM_UINT32>(in.iReserved);
}
constexpr vtwire::TeamAddresses kTeamTestAddresses{TeamTestAddressOut, TeamTestAddressIn};

template <class T>
T Cleared() {
  T value;
  memset(&value, 0, sizeof value);
  return value;
}

TEST(FamiliesBothEnds, ATeamArrivesWithWhatTheAgentSends) {
  VtDM_TEAM_INFO r = Cleared<VtDM_TEAM_INFO>();
  r.TeamHandle = 0x11;  // the record's own handle never travels
  strcpy(r.TeamName, "team-alpha");
  strcpy(r.Description, "two ports, one address");
  r.TeamType = 3;
  r.TeamMode = 4;  // not sent by the agent
  r.ProbeEnable = 5;
  r.ProbeFrequency = 6;
  r.ProbeRetries = 7;
  r.ProbeRetryFrequency = 8;
  r.uHyperVMode = 9;  // not sent by the agent
  r.GroupState = 10;
  r.ll_vlan_id = 11;
  r.LinkTargetIPAddrs[3].sin_family = 2;
  r.LinkTargetIPAddrs[3].addr_ipv4 = 0x0A000012;
  r.probe_target_ip_2.sin_family = 23;
  r.probe_target_ip_2.addr_ipv4 = 0x13;
  r.probe_phy_ipv6[7].sin_family = 23;
  r.probe_phy_ipv6[7].addr_ipv4 = 0x14;
  TeamInfo w = Cleared<TeamInfo>();
  g_teamLabels.clear();
  vtwire::TeamInfoToWire(w, r, kAgentSideOfFamilies, 0x5005, kTeamTestAddresses);
  EXPECT_EQ(0x5005, w.iUniqueId);
  EXPECT_EQ(0, w.iTeamMode);
  EXPECT_EQ(0, w.iProbeEnable) << "the probe switch travels in its bool form";
  EXPECT_NE(std::string::npos, g_teamLabels.find("LinkTargetIPAddrs[3] "));
  EXPECT_NE(std::string::npos, g_teamLabels.find("probeTargetIP2[-1] "));
  EXPECT_NE(std::string::npos, g_teamLabels.find("probe_phy_ipv6[7] "));

  VtDM_TEAM_INFO back = Cleared<VtDM_TEAM_INFO>();
  vtwire::TeamInfoFromWire(back, w, kClientSideOfFamilies, kTeamTestAddresses);
  EXPECT_EQ(0x5005u, back.TeamHandle);
  EXPECT_STREQ("team-alpha", back.TeamName);
  EXPECT_STREQ("two ports, one address", back.Description);
  EXPECT_EQ(3u, back.TeamType);
  EXPECT_EQ(0u, back.TeamMode);
  EXPECT_EQ(5, back.ProbeEnable);
  EXPECT_EQ(6u, back.ProbeFrequency);
  EXPECT_EQ(7u, back.ProbeRetries);
  EXPECT_EQ(8u, back.ProbeRetryFrequency);
  EXPECT_EQ(0u, back.uHyperVMode);
  EXPECT_EQ(10u, back.GroupState);
  EXPECT_EQ(11u, back.ll_vlan_id);
  EXPECT_EQ(2, back.LinkTargetIPAddrs[3].sin_family);
  EXPECT_EQ(0x0A000012u, back.LinkTargetIPAddrs[3].addr_ipv4);
  EXPECT_EQ(23, back.probe_target_ip_2.sin_family);
  EXPECT_EQ(0x13u, back.probe_target_ip_2.addr_ipv4);
  EXPECT_EQ(0x14u, back.probe_phy_ipv6[7].addr_ipv4);
}

TEST(FamiliesBothEnds, AVirtualNicAndTheCountersArriveWithWhatTheAgentSends) {
  VtDM_VIR_NIC_INFO r = Cleared<VtDM_VIR_NIC_INFO>();
  strcpy(r.Title, "vnic-7");
  strcpy(r.Description, "the second VLAN");
  const VtDM_UINT8 mac[6] = {0x02, 0x21, 0x32, 0x43, 0x54, 0xE5};
  memcpy(r.CurrentMacAddr.MAC_Address, mac, 6);
  r.DriverLoaded = 1;
  r.LinkStatus = 2;
  r.VlanId = 303;
  strcpy(r.VlanName, "vlan-303");
  strcpy(r.ProductName, "virtual adapter");
  strcpy(r.SubnetMask, "255.255.255.0");  // not sent by the agent
  r.major_version_number = 4;
  r.minor_version_number = 5;
  r.dhcp_enabled = 1;
  r.RSSCaps = 6;
  VirtualNIC w = Cleared<VirtualNIC>();
  vtwire::VirtualNicToWire(w, r, kAgentSideOfFamilies, 0x6006, kTeamTestAddresses);
  VtDM_VIR_NIC_INFO back = Cleared<VtDM_VIR_NIC_INFO>();
  vtwire::VirtualNicFromWire(back, w, kClientSideOfFamilies, kTeamTestAddresses);
  EXPECT_EQ(0x6006u, back.Handle);
  EXPECT_STREQ("vnic-7", back.Title);
  EXPECT_STREQ("the second VLAN", back.Description);
  EXPECT_EQ(0, memcmp(mac, back.CurrentMacAddr.MAC_Address, 6));
  EXPECT_EQ(1, back.DriverLoaded);
  EXPECT_EQ(2u, back.LinkStatus);
  EXPECT_EQ(303u, back.VlanId);
  EXPECT_STREQ("vlan-303", back.VlanName);
  EXPECT_STREQ("virtual adapter", back.ProductName);
  EXPECT_STREQ("", back.SubnetMask);
  EXPECT_EQ(4u, back.major_version_number);
  EXPECT_EQ(5u, back.minor_version_number);
  EXPECT_EQ(1, back.dhcp_enabled);
  EXPECT_EQ(6u, back.RSSCaps);

  VtDM_TEAM_STATS stats = Cleared<VtDM_TEAM_STATS>();
  stats.SendPackets = 21;
  stats.SendPacketsAdjusted = 22;
  stats.LinkPacketsRetried = 23;
  TeamStats ws = Cleared<TeamStats>();
  vtwire::TeamStatsToWire(ws, stats);
  VtDM_TEAM_STATS statsBack = Cleared<VtDM_TEAM_STATS>();
  vtwire::TeamStatsFromWire(statsBack, ws);
  EXPECT_EQ(21u, statsBack.SendPackets);
  EXPECT_EQ(22u, statsBack.SendPacketsAdjusted);
  EXPECT_EQ(23u, statsBack.LinkPacketsRetried);
  EXPECT_EQ(0u, statsBack.Version);
}

// A name of 16-bit units.
VtDM_SRIOV_NAME SriovTestName(const char* text) {
  VtDM_SRIOV_NAME name = Cleared<VtDM_SRIOV_NAME>();
  name.length = static_cast<VtDM_UINT16>(strlen(text));
  for (size_t i = 0; text[i] != '\0'; ++i) name.name[i] = static_cast<unsigned char>(text[i]);
  return name;
}

TEST(FamiliesBothEnds, AVirtualFunctionArrivesWithItsNamesAndHeader) {
  VtDM_SRIOV_VF_INFO r = Cleared<VtDM_SRIOV_VF_INFO>();
  r.version = 1;
  r.vf_header.relative_vf_id = 31;
  r.vf_header.vf_port_instance = 32;
  r.vf_header.num_of_active_vf_chains = 33;
  r.vf_header.features_flag = 34;
  r.bus_no = 35;
  r.device_no = 36;
  r.function_no = 37;
  r.num_of_QPs_requested_by_VM = 38;
  r.num_of_QPs_requested_by_VF = 39;
  r.num_of_QPs_allocated_to_VF = 40;
  r.QPs_numbers_validator = 41;
  r.vm_name = SriovTestName("vm-one");
  r.vm_friendly_name = SriovTestName("the first machine");
  r.vport_name = SriovTestName("port-9");
  r.vf_vport_nic_name = SriovTestName("nic-9");
  r.vf_vport_nic_name.name[2] = 0x263A;  // no narrow form: the agent stops there
  SriovVFInfo w = Cleared<SriovVFInfo>();
  vtwire::SriovToWire(w, r, kAgentSideOfFamilies);
  EXPECT_EQ(6, w.vmName.iLength);
  EXPECT_STREQ("ni", w.vfVportNicName.acName);

  VtDM_SRIOV_VF_INFO back = Cleared<VtDM_SRIOV_VF_INFO>();
  vtwire::SriovFromWire(back, w);
  EXPECT_EQ(31, back.vf_header.relative_vf_id);
  EXPECT_EQ(32, back.vf_header.vf_port_instance);
  EXPECT_EQ(33, back.vf_header.num_of_active_vf_chains);
  EXPECT_EQ(34, back.vf_header.features_flag);
  EXPECT_EQ(35, back.bus_no);
  EXPECT_EQ(36, back.device_no);
  EXPECT_EQ(37, back.function_no);
  EXPECT_EQ(38, back.num_of_QPs_requested_by_VM);
  EXPECT_EQ(39, back.num_of_QPs_requested_by_VF);
  EXPECT_EQ(40, back.num_of_QPs_allocated_to_VF);
  EXPECT_EQ(41, back.QPs_numbers_validator);
  EXPECT_EQ(0u, back.version);
  EXPECT_EQ(17, back.vm_friendly_name.length);
  EXPECT_EQ('t', back.vm_friendly_name.name[0]);
  EXPECT_EQ('e', back.vm_friendly_name.name[16]);
  EXPECT_EQ(0, back.vm_friendly_name.name[17]);
  EXPECT_EQ(6, back.vport_name.length);
  EXPECT_EQ('9', back.vport_name.name[5]);
  EXPECT_EQ(5, back.vf_vport_nic_name.length) << "the length the agent sent";
  EXPECT_EQ('i', back.vf_vport_nic_name.name[1]);
  EXPECT_EQ(0, back.vf_vport_nic_name.name[2]);
}

TEST(FamiliesBothEnds, TheClientSendsANameWholeAndTheCountersAsTheyAre) {
  VtDM_SRIOV_VF_STATS r = Cleared<VtDM_SRIOV_VF_STATS>();
  r.vf_header.relative_vf_id = 51;
  r.total_sent_bytes = 0x0102030405060708ull;
  r.total_sent_pkts = 52;
  r.total_recv_bytes = 0x1112131415161718ull;
  r.total_recv_pkts = 53;
  SriovVFStats w = Cleared<SriovVFStats>();
  vtwire::SriovToWire(w, r, kClientSideOfFamilies);
  VtDM_SRIOV_VF_STATS back = Cleared<VtDM_SRIOV_VF_STATS>();
  vtwire::SriovFromWire(back, w);
  EXPECT_EQ(51, back.vf_header.relative_vf_id);
  EXPECT_EQ(0x0102030405060708ull, back.total_sent_bytes);
  EXPECT_EQ(52u, back.total_sent_pkts);
  EXPECT_EQ(0x1112131415161718ull, back.total_recv_bytes);
  EXPECT_EQ(53u, back.total_recv_pkts);

  VtDM_SRIOV_SWITCH_INFO sw = Cleared<VtDM_SRIOV_SWITCH_INFO>();
  sw.switch_type = 61;
  sw.num_of_available_vfs = 62;
  sw.switch_friendly_name = SriovTestName("switch");
  sw.switch_friendly_name.name[1] = 0x2077;  // the client keeps each unit's low byte
  sw.switch_friendly_name.length = 300;      // and sends the length whole
  SRIOVSwitchInfo ww = Cleared<SRIOVSwitchInfo>();
  vtwire::SriovToWire(ww, sw, kClientSideOfFamilies);
  EXPECT_EQ(61, ww.iSwitchType);
  EXPECT_EQ(62, ww.iAvailableVFs);
  EXPECT_EQ(300, ww.switchFriendlyName.iLength);
  EXPECT_STREQ("switch", ww.switchFriendlyName.acName);
}

}  // namespace
