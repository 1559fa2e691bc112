// Converters on the demo host whose outcome a whole tree does not show: link
// states of many handles, the extended link status, parameter changes whose
// count and chain disagree, and a port's settings read for no port.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ApiTestUtil.h"
#include "RpcConverters.h"
#include "TreeExpect.h"

namespace {

using vtlx_test::Chain;
using vtlx_test::Kids;
using vtlx_test::Text;

// An integer parameter of a NIC device that can take another value than its
// current one, and that value.
struct Change {
  std::string name;
  VtDM_UINT32 from = 0;
  VtDM_UINT32 to = 0;
};

bool FindIntChange(VtDM_UINT32 handle, Change* change) {
  auto params = vtlx_test::CountedRecords<VtDM_ADVANCED_PARAM_INFO>(
      [handle](VtDM_UINT32* n, VtDM_ADVANCED_PARAM_INFO** l) { return VtDM_GetAdvancedParams(handle, n, l); },
      1);
  for (const auto& p : params) {
    if (p.Type != VtDM_kIntParam || p.IntStep == 0 || p.IntMax <= p.IntMin) continue;
    change->name = Text(p.Name);
    change->from = p.IntCurrentValue;
    change->to = p.IntCurrentValue + p.IntStep <= p.IntMax ? p.IntCurrentValue + p.IntStep
                                                            : p.IntCurrentValue - p.IntStep;
    return true;
  }
  return false;
}

class Converters : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api.status);
    for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, 0))
      for (VtDM_UINT32 p : Kids(VtDM_GetPhyPortHandles, a))
        for (VtDM_UINT32 f : Kids(VtDM_GetFunctionHandles, p)) {
          functions.push_back(f);
          for (VtDM_UINT32 n : Kids(VtDM_GetNdisHandles, f)) nics.push_back(n);
        }
    ASSERT_GE(nics.size(), 3u);
  }
  static int LinkOf(VtDM_UINT32 handle) {
    VtDM_LINK_STATUS_EX_INFO r;
    memset(&r, 0, sizeof r);
    r.version = 1;
    EXPECT_EQ(VtDM_eOk, VtDM_GetLinkStatusExInfo(handle, &r));
    return static_cast<int>(r.link_status.link_status);
  }
  // The first NIC device with an integer parameter that can change.
  VtDM_UINT32 ChangeableNic(Change* change) const;
  vtdm_test::ApiOnHost api;
  std::vector<VtDM_UINT32> functions, nics;
};

VtDM_UINT32 Converters::ChangeableNic(Change* change) const {
  for (VtDM_UINT32 n : nics)
    if (FindIntChange(n, change)) return n;
  ADD_FAILURE() << "the demo host has a NIC device with an integer parameter";
  return 0;
}

void FreeStates(GetLinkStateResponse& response) {
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_GetLinkStateResponse), reinterpret_cast<char*>(&response));
}

TEST_F(Converters, LinkStatesAnswerInRequestOrderWithAnUnknownHandleAtMinusOne) {
  GetLinkStateRequest request;
  memset(&request, 0, sizeof request);
  request.iHandleCount = 3;
  request.iHandles[0] = static_cast<int>(nics[0]);
  request.iHandles[1] = 0x7FFFFF00;  // names no object
  request.iHandles[2] = static_cast<int>(nics[2]);
  GetLinkStateResponse response;
  memset(&response, 0, sizeof response);
  EXPECT_EQ(VtDM_eOk, VTLX_RPC_GetLinkStates(&request, &response));
  auto states = Chain(response.states);
  ASSERT_EQ(3u, states.size());
  EXPECT_EQ(static_cast<int>(nics[0]), states[0]->iUniqueId);
  EXPECT_EQ(0, states[0]->status.iStatus);
  EXPECT_EQ(LinkOf(nics[0]), states[0]->iState);
  EXPECT_EQ(0x7FFFFF00, states[1]->iUniqueId);
  EXPECT_NE(0, states[1]->status.iStatus);
  EXPECT_EQ(-1, states[1]->iState);
  EXPECT_EQ(static_cast<int>(nics[2]), states[2]->iUniqueId);
  EXPECT_EQ(LinkOf(nics[2]), states[2]->iState);
  FreeStates(response);
}

TEST_F(Converters, ALinkStateCountBeyondTheRequestsRoomReadsNoFurtherThanItsHandles) {
  // A count from the wire that the record cannot hold: the request is
  // followed by memory the converter must never read as handles.
  struct Padded {
    GetLinkStateRequest request;
    int beyond[64];
  };
  auto* padded = static_cast<Padded*>(calloc(1, sizeof(Padded)));
  ASSERT_NE(nullptr, padded);
  padded->request.iHandleCount = 600;
  for (int& h : padded->request.iHandles) h = static_cast<int>(nics[0]);
  for (int& h : padded->beyond) h = static_cast<int>(nics[1]);
  GetLinkStateResponse response;
  memset(&response, 0, sizeof response);
  EXPECT_EQ(VtDM_eOk, VTLX_RPC_GetLinkStates(&padded->request, &response));
  auto states = Chain(response.states);
  EXPECT_EQ(512u, states.size());
  for (const LinkState* s : states) EXPECT_EQ(static_cast<int>(nics[0]), s->iUniqueId);
  FreeStates(response);
  free(padded);

  GetLinkStateRequest negative;
  memset(&negative, 0, sizeof negative);
  negative.iHandleCount = -5;
  memset(&response, 0, sizeof response);
  EXPECT_EQ(VtDM_eOk, VTLX_RPC_GetLinkStates(&negative, &response));
  EXPECT_EQ(nullptr, response.states);
}

TEST_F(Converters, LinkStatusCarriesTheRecordsAddressesAndChecksumWords) {
  int read_ok = 0;
  for (VtDM_UINT32 n : nics) {
    VtDM_LINK_STATUS_EX_INFO m;
    memset(&m, 0, sizeof m);
    m.version = 1;
    const VtDM_Status read = VtDM_GetLinkStatusExInfo(n, &m);
    LinkStatusInfo w;
    memset(&w, 0, sizeof w);
    ASSERT_EQ(read, VTLX_RPC_GetLinkStatusExInfo(n, &w)) << n;
    if (read != VtDM_eOk) continue;
    ++read_ok;
    EXPECT_EQ(static_cast<int>(m.link_status.link_status), w.linkStatus.iLinkStatus);
    EXPECT_EQ(static_cast<int>(m.mtu), w.iMTU);
    EXPECT_EQ(static_cast<int>(m.line_speed_Kbps), w.iLineSpeedKBPS);
    EXPECT_EQ(0, memcmp(m.IPAddress.addr, w.ipAddress.acIPAddress, 16)) << "raw bytes";
    vtlx_test::ExpectMac(w.CurrentMacAddr, m.CurrentMacAddr.MAC_Address, "current");
    VtDM_UINT8 text[VTDM_ADDR_STR_LEN] = {};
    if (m.IPSubnetMask.sin_family == 2) {
      // The library's mask is its dotted text; the wire carries that text.
      char mask[17] = {};
      memcpy(mask, m.IPSubnetMask.addr, 16);
      EXPECT_EQ(strcmp(mask, "0.0.0.0") == 0 ? std::string() : std::string(mask), Text(w.IPSubnetMask.acIPAddress));
    } else if (m.IPSubnetMask.addr_ipv4 != 0) {
      ASSERT_EQ(VtDM_eOk, VtDM_IPv4NumToStr(m.IPSubnetMask.addr_ipv4, text));
      EXPECT_EQ(Text(text), Text(w.IPSubnetMask.acIPAddress));
    } else {
      ASSERT_EQ(VtDM_eOk, VtDM_IPv6NumToStr(m.IPSubnetMask.addr_ipv6, text));
      EXPECT_EQ(Text(text), Text(w.IPSubnetMask.acIPv6Str));
    }
    const VtDM_UINT32 rx = m.ol_802_3_tcpip_chksum.V4Receive_flags;
    const auto& wrx = w.ol_802_3_tcpip_chksum;
    EXPECT_EQ(static_cast<int>(rx), wrx.iV4Receive_flags);
    EXPECT_EQ((rx & 0x1) ? 1 : 0, wrx.IPv4Receive.iIpOptionsSupported);
    EXPECT_EQ((rx & 0x2) ? 1 : 0, wrx.IPv4Receive.iTcpOptionsSupported);
    EXPECT_EQ((rx & 0x4) ? 1 : 0, wrx.IPv4Receive.iTcpChecksum);
    EXPECT_EQ((rx & 0x8) ? 1 : 0, wrx.IPv4Receive.iUdpChecksum);
    EXPECT_EQ((rx & 0x10) ? 1 : 0, wrx.IPv4Receive.iIpChecksum);
    EXPECT_EQ(+m.ol_802_3_lso.TcpOptions != 0 ? 1 : 0, w.ol_802_3_lso.bTcpOptions);
  }
  EXPECT_GE(read_ok, 3);
  LinkStatusInfo untouched;
  memset(&untouched, 0x5A, sizeof untouched);
  EXPECT_NE(VtDM_eOk, VTLX_RPC_GetLinkStatusExInfo(0x7FFFFF00, &untouched));
  EXPECT_EQ(0x5A5A5A5A, untouched.iMTU) << "a failed read leaves the record untouched";
}

VtDM_UINT32 CurrentValue(VtDM_UINT32 handle, const std::string& name) {
  auto params = vtlx_test::CountedRecords<VtDM_ADVANCED_PARAM_INFO>(
      [handle](VtDM_UINT32* n, VtDM_ADVANCED_PARAM_INFO** l) { return VtDM_GetAdvancedParams(handle, n, l); },
      1);
  for (const auto& p : params)
    if (Text(p.Name) == name) return p.IntCurrentValue;
  ADD_FAILURE() << name << " is gone";
  return 0;
}

// A parameter record of a set request naming an integer parameter.
FunctionParameter* Request(const std::string& name, VtDM_UINT32 value) {
  auto* p = static_cast<FunctionParameter*>(calloc(1, sizeof(FunctionParameter)));
  strncpy(p->acName, name.c_str(), sizeof p->acName - 1);
  p->iType = VtDM_kIntParam;
  p->iCurrentValue = static_cast<int>(value);
  return p;
}

void FreeChain(FunctionParameter* head) {
  while (head != nullptr) {
    FunctionParameter* next = head->next;
    free(head);
    head = next;
  }
}

TEST_F(Converters, ASetChainShorterThanItsCountIsAppliedWithoutReadingPastIt) {
  Change change;
  const VtDM_UINT32 nic = ChangeableNic(&change);
  FunctionParameter* chain = Request(change.name, change.to);
  EXPECT_EQ(VtDM_eOk, VTLX_RPC_SetFunctionAdvancedParams(nic, 5, chain, 1, 0));
  EXPECT_EQ(change.to, CurrentValue(nic, change.name));
  FreeChain(chain);
}

TEST_F(Converters, ASetChainLongerThanItsCountAppliesOnlyTheCountedParameters) {
  Change change;
  const VtDM_UINT32 nic = ChangeableNic(&change);
  FunctionParameter* chain = Request(change.name, change.to);
  chain->next = Request(change.name, change.from);  // past the count: never applied
  EXPECT_EQ(VtDM_eOk, VTLX_RPC_SetFunctionAdvancedParams(nic, 1, chain, 0, 0));
  EXPECT_EQ(change.to, CurrentValue(nic, change.name));
  FreeChain(chain);
}

TEST_F(Converters, ASetWithACountOfZeroOrLessChangesNothing) {
  Change change;
  const VtDM_UINT32 nic = ChangeableNic(&change);
  FunctionParameter* chain = Request(change.name, change.to);
  for (int count : {0, -1}) {
    EXPECT_NE(VtDM_eOk, VTLX_RPC_SetFunctionAdvancedParams(nic, count, chain, 0, 0)) << count;
    EXPECT_EQ(change.from, CurrentValue(nic, change.name)) << count;
  }
  FreeChain(chain);
}

TEST_F(Converters, EveryNicDeviceGetsItsOwnCountersInItsOwnRecord) {
  // All NIC devices of the host in one list, as the snapshot does per function.
  Function holder;
  memset(&holder, 0, sizeof holder);
  const auto n = static_cast<VtDM_UINT32>(nics.size());
  ASSERT_EQ(VtDM_eOk, VTLX_RPC_GetNdisInfo(nics.data(), n, &holder));
  ASSERT_EQ(VtDM_eOk, VTLX_RPC_GetNdisStatsInfos(nics.data(), n, holder.nicFunctions));
  auto chain = Chain(static_cast<const NicFunction*>(holder.nicFunctions));
  ASSERT_EQ(nics.size(), chain.size());
  for (size_t i = 0; i < chain.size(); ++i) {
    VtDM_NDIS_STATS_INFO s;
    memset(&s, 0, sizeof s);
    s.Version = 1;
    VtDM_NDIS_STATS_INFO* list[1] = {&s};
    ASSERT_EQ(VtDM_eOk, VtDM_GetNdisStatsInfo(1, &nics[i], list));
    EXPECT_EQ(static_cast<int>(nics[i]), chain[i]->iUniqueId);
    EXPECT_EQ(+s.PacketsReceived, vtlx_test::Counter(chain[i]->stats.iPacketsReceived)) << i;
    EXPECT_EQ(+s.SingleCollisionFrames, vtlx_test::Counter(chain[i]->stats.iSingleCollisionFrames)) << i;
  }
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_Function), reinterpret_cast<char*>(&holder));
}

// A port's configuration getters on a handle that names no port: the
// library's status, and the caller's record as it was.
TEST_F(Converters, PortSettingsOfAnUnknownPortLeaveTheRecordAsItWas) {
  const VtDM_UINT32 none = 0x7ffffff0;
  auto marked = [](auto& record) { memset(&record, 0x5A, sizeof record); };
  auto untouched = [](const auto& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
      if (bytes[i] != 0x5A) return false;
    return true;
  };
  for (int current : {0, 1}) {
    PhysicalPortDCBXCfg dcbx;
    marked(dcbx);
    VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS d;
    memset(&d, 0, sizeof d);
    d.Version = 1;
    const VtDM_Status dcbxStatus =
        current ? VtDM_GetPhyPortCurrentDCBXConfig(none, &d) : VtDM_GetPhyPortDCBXConfig(none, &d);
    ASSERT_NE(VtDM_eOk, dcbxStatus);
    EXPECT_EQ(dcbxStatus, VTLX_RPC_GetPhyPortDCBXConfig(none, &dcbx, current)) << current;
    EXPECT_TRUE(untouched(dcbx)) << current;
    PhyPortLLDPConfig lldp;
    marked(lldp);
    VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS l;
    memset(&l, 0, sizeof l);
    l.Version = 1;
    const VtDM_Status lldpStatus =
        current ? VtDM_GetPhyPortCurrentLLDPConfig(none, &l) : VtDM_GetPhyPortLLDPConfig(none, &l);
    ASSERT_NE(VtDM_eOk, lldpStatus);
    EXPECT_EQ(lldpStatus, VTLX_RPC_GetPhyPortLLDPConfig(none, &lldp, current)) << current;
    EXPECT_TRUE(untouched(lldp)) << current;
  }
  PhyPortBootConfig boot;
  marked(boot);
  VtDM_RBX_BOOT_CFG_INFO b;
  memset(&b, 0, sizeof b);
  b.Version = 1;
  const VtDM_Status bootStatus = VtDM_GetBootCfgInfo(none, &b);
  ASSERT_NE(VtDM_eOk, bootStatus);
  EXPECT_EQ(bootStatus, VTLX_RPC_GetBootCfgInfo(none, &boot));
  EXPECT_TRUE(untouched(boot));
}

}  // namespace
