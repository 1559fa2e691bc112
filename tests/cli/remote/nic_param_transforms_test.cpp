// The conversions of agent records into the host API's: counters the agent
// reports as all 0xFF or all 0xCC, NIC device addresses, NIC device records
// and advanced parameters, with values written here by hand.
#include "HostApi.h"
#include "AgentClient.h"
#include "NdisTransforms.h"
#include "ParamTransforms.h"

#include <gtest/gtest.h>
#include <string>

namespace {

void Bytes8(char (&out)[8], std::initializer_list<int> bytes) {
  int i = 0;
  for (int b : bytes) out[i++] = static_cast<char>(b);
}

TEST(NicParamTransforms, CountersAllFFOrAllCCReadAsZero) {
  struct Case {
    std::initializer_list<int> bytes;
    uint64_t value;
  } cases[] = {
      {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, 0},
      {{0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc}, 0},
      {{0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, 0xfffffffffffffffeull},
      {{0x2a, 0, 0, 0, 0, 0, 0, 0}, 42},
  };
  for (const Case& c : cases) {
    char wire[8];
    Bytes8(wire, c.bytes);
    uint64_t out = 7;
    gu_CopyStatCounter(&out, wire, sizeof out);
    EXPECT_EQ(c.value, out);
  }
  // The NIC counters: a 64-bit one of eight 0xCC reads 0, a 32-bit one is
  // the first four bytes unfiltered.
  NICStats wire;
  memset(&wire, 0, sizeof wire);
  memset(wire.iPacketsReceived, 0xCC, 8);
  memset(wire.iLateCollisions, 0xFF, 8);
  Bytes8(wire.iPacketsTransmitted, {5, 1, 0, 0, 0, 0, 0, 0});
  GAM_NDIS_STATS_INFO stats;
  memset(&stats, 0xA5, sizeof stats);
  gu_GamNdisStats_And_YxNicStats(&stats, &wire, 1);
  EXPECT_EQ(1u, static_cast<uint64_t>(stats.Ndis.Version));
  EXPECT_EQ(0u, static_cast<uint64_t>(stats.Ndis.PacketsReceived));
  EXPECT_EQ(0x105u, static_cast<uint64_t>(stats.Ndis.PacketsTransmitted));
  EXPECT_EQ(0xFFFFFFFFu, static_cast<uint32_t>(stats.Ndis.LateCollisions));
  // The maker-specific record always says version 2.
  NICVLTNStats vltn;
  memset(&vltn, 0, sizeof vltn);
  GAM_NIC_VLTN_STATS_INFO v;
  memset(&v, 0, sizeof v);
  gu_GamNdisVltnStats_And_YxNicVltnStats(&v, &vltn, 1);
  EXPECT_EQ(2u, static_cast<uint64_t>(v.Version));
}

TEST(NicParamTransforms, NicDeviceAddresses) {
  struct Case {
    int v4;
    const char* v6;
    const char* dotted;
    short family;
    uint8_t kind;
    uint8_t b0, b1, b15;
  } cases[] = {
      {0x0100000A, "", "", 2, 0, 10, 0, 0},               // the number itself
      {0, "", "10.0.0.5", 2, 0, 10, 0, 0},                // the dotted text
      {0, "fe80::1", "", 23, 1, 0xfe, 0x80, 1},           // an IPv6 text
      {0, "10.1.0.0::", "10.1.2.3", 2, 0, 10, 1, 0},      // a text ending in "::" counts as IPv4
  };
  for (const Case& c : cases) {
    NDISIPAddresses wire;
    memset(&wire, 0, sizeof wire);
    wire.iAddrIpv4 = c.v4;
    strcpy(wire.acAddrIpv6, c.v6);
    strcpy(wire.acAddr, c.dotted);
    wire.wSinFamily = c.family;
    GAM_IPADDR a;
    memset(&a, 0, sizeof a);
    gu_xform_GamIPAddr_And_RpcNDISIPAddress(&a, &wire, 1);
    EXPECT_EQ(c.kind, a.Padding[0]) << c.v6 << c.dotted;
    EXPECT_EQ(c.family, static_cast<short>(a.sin_family));
    EXPECT_EQ(c.b0, a.addr[0]) << c.v6 << c.dotted;
    EXPECT_EQ(c.b1, a.addr[1]) << c.v6 << c.dotted;
    EXPECT_EQ(c.b15, a.addr[15]) << c.v6 << c.dotted;
  }
}

TEST(NicParamTransforms, NicDeviceRecordTakesTheIPv6AddressWhenTheIPv4OneIsEmpty) {
  NicFunction wire;
  memset(&wire, 0, sizeof wire);
  strcpy(wire.acTitle, "eth9");
  strcpy(wire.TerVaneIPv6.acIPv6Str, "fe80::2");
  wire.iUniqueId = 0x1234;
  wire.iMTU = 9000;
  wire.MacAddress.acbytes[0] = 0x1E;
  wire.MacAddress.acbytes[5] = 0x6B;
  GAM_NDIS_R_INFO info;
  memset(&info, 0xA5, sizeof info);
  gu_xform_GamNicFunInfo_And_RpcNicFunInfo(&info, &wire, 1);
  EXPECT_EQ(std::string("eth9"), info.Title);
  EXPECT_EQ(0x1234u, static_cast<uint32_t>(info.Handle));
  EXPECT_EQ(9000u, static_cast<uint32_t>(info.MTU));
  EXPECT_EQ(0x1E, info.MacAddress.MAC_Address[0]);
  EXPECT_EQ(0x6B, info.MacAddress.MAC_Address[5]);
  EXPECT_EQ(23, static_cast<int>(info.TerVaneIP.sin_family));
  EXPECT_EQ(0xfe, info.TerVaneIP.addr[0]);
  EXPECT_EQ(2, info.TerVaneIP.addr[15]);
  // With an IPv4 text that one is used.
  strcpy(wire.TerVaneIPv4.acIPAddress, "10.0.0.5");
  gu_xform_GamNicFunInfo_And_RpcNicFunInfo(&info, &wire, 1);
  EXPECT_EQ(2, static_cast<int>(info.TerVaneIP.sin_family));
  EXPECT_EQ(10, info.TerVaneIP.addr[0]);
  EXPECT_EQ(5, info.TerVaneIP.addr[3]);
}

TEST(NicParamTransforms, AdvancedParameterBothWaysKeepsTheListLinks) {
  FunctionParameter wire;
  memset(&wire, 0, sizeof wire);
  strcpy(wire.acName, "FlowControl");
  strcpy(wire.acStrDefaultValue, "Autoneg");
  wire.iBase[0] = 16;
  wire.iMax = 7;
  wire.eCurrentValue = 3;
  wire.iType = 2;
  GAM_ADVANCED_PARAM_INFO p;
  memset(&p, 0xA5, sizeof p);
  gu_GamAdvParam_And_YxFunParam(&p, &wire, 1);
  EXPECT_EQ(1u, static_cast<uint64_t>(p.Version));
  EXPECT_EQ(std::string("FlowControl"), p.Name);
  EXPECT_EQ(std::string("Autoneg"), p.StrDefaultValue);
  EXPECT_EQ(16u, static_cast<uint64_t>(p.IntBase));
  EXPECT_EQ(7u, static_cast<uint32_t>(p.IntMax));
  EXPECT_EQ(3u, static_cast<uint32_t>(p.EnumCurrentValue));
  EXPECT_EQ(0u, static_cast<uint32_t>(p.Reserved[0]));
  // Toward the agent: the fields back, the record's links as they were.
  FunctionParameter next, back;
  memset(&back, 0x5A, sizeof back);
  back.next = &next;
  back.valueDescription = nullptr;
  p.EnumCurrentValue = 5;
  gu_GamAdvParam_And_YxFunParam(&p, &back, 0);
  EXPECT_EQ(&next, back.next);
  EXPECT_EQ(std::string("FlowControl"), back.acName);
  EXPECT_EQ(5, back.eCurrentValue);
  EXPECT_EQ(0, back.acDescription[200]) << "the record is cleared first";
}

}  // namespace

namespace {

// The agent client drops a reply whose count or length fields break the
// wire rules before anyone indexes with them.
TEST(ReplyRules, TheAgentClientChecksTheRepliesItIndexesWith) {
  RawDMIReply dmi;
  memset(&dmi, 0, sizeof dmi);
  dmi.dmiData.iSize = 512;
  EXPECT_TRUE(RpcAgent_ReplyPasses(dmi));
  dmi.dmiData.iSize = 513;
  EXPECT_FALSE(RpcAgent_ReplyPasses(dmi));
  GetNDISIPAddressesResponse addresses;
  memset(&addresses, 0, sizeof addresses);
  addresses.iCount = 1;  // and no list
  EXPECT_FALSE(RpcAgent_ReplyPasses(addresses));
  GetSRIOVResponse sriov;
  memset(&sriov, 0, sizeof sriov);
  sriov.switchInfo.switchFriendlyName.iLength = -1;
  EXPECT_FALSE(RpcAgent_ReplyPasses(sriov));
  GetIscsiGeneralConfigResponse general;
  memset(&general, 0, sizeof general);
  general.cfg.iCfgEntryCount = 2;
  EXPECT_FALSE(RpcAgent_ReplyPasses(general));
  PhysicalDiskInfo disk;
  memset(&disk, 0, sizeof disk);
  disk.iVpd83IdSize = 300;
  GetPhysicalDisksResponse disks;
  memset(&disks, 0, sizeof disks);
  disks.physicalDiskInfo = &disk;
  EXPECT_FALSE(RpcAgent_ReplyPasses(disks));
  // A reply without such fields always passes.
  GetHostInfoResponse host;
  memset(&host, 0xFF, sizeof host);
  EXPECT_TRUE(RpcAgent_ReplyPasses(host));
}

}  // namespace
