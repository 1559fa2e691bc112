// The procedures that read the iSCSI objects, in process on the demo host:
// each answer against the library's own records for the same handles, as the
// conversion rules make them, and the statuses of objects without children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApiTestUtil.h"
#include "TreeExpect.h"

#include "RequestFrame.h"

namespace {

using vtlx_test::Chain;
using vtlx_test::Kids;
using vtlx_test::Text;

// A handler's response, released with its codec as the dispatcher would.
template <class P>
class Answer {
 public:
  Answer(P* slot, xdrproc_t codec) : slot_(slot), codec_(codec) {}
  ~Answer() {
    if (slot_ != nullptr) xdr_free(codec_, reinterpret_cast<char*>(slot_));
  }
  auto* get() const { return slot_ == nullptr ? nullptr : *slot_; }

 private:
  P* slot_;
  xdrproc_t codec_;
};

template <class P>
Answer<P> Take(P* slot, bool_t (*codec)(XDR*, P*)) {
  return Answer<P>(slot, reinterpret_cast<xdrproc_t>(codec));
}

GenericRequest For(VtDM_UINT32 handle) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = static_cast<int>(handle);
  return request;
}

// Every iSCSI device of the host, in the tree's order.
std::vector<VtDM_UINT32> Devices() {
  std::vector<VtDM_UINT32> out;
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  host.Version = 1;
  if (VtDM_GetHostInfo(&host) != VtDM_eOk) return out;
  for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, host.Handle))
    for (VtDM_UINT32 p : Kids(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : Kids(VtDM_GetFunctionHandles, p))
        for (VtDM_UINT32 d : Kids(VtDM_GetISCSIHandles, f)) out.push_back(d);
  return out;
}

// The PCI bus of the function that holds an iSCSI device.
VtDM_UINT32 BusOf(VtDM_UINT32 device) {
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  host.Version = 1;
  if (VtDM_GetHostInfo(&host) != VtDM_eOk) return 0;
  for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, host.Handle))
    for (VtDM_UINT32 p : Kids(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : Kids(VtDM_GetFunctionHandles, p))
        for (VtDM_UINT32 d : Kids(VtDM_GetISCSIHandles, f))
          if (d == device) {
            VtDM_FUNCTION_R_INFO info;
            memset(&info, 0, sizeof info);
            info.Version = 1;
            if (VtDM_GetFunctionInfosByHandle(f, &info) != VtDM_eOk) return 0;
            return info.BusNo;
          }
  return 0;
}

// The demo host's boot session (eth1) is on its second-generation adapter,
// bus 3; no other iSCSI device has a session.
constexpr VtDM_UINT32 kBootSessionBus = 3;

class IscsiObjHandlers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override { ASSERT_EQ(VtDM_eOk, api.status); }
  vtdm_test::ApiOnHost api;
};

TEST_F(IscsiObjHandlers, SessionsPortalsAndTargetsOfEveryDeviceMatchTheLibrary) {
  const auto devices = Devices();
  // The demo host's iSCSI offload on three adapters and the Zr4's storage
  // function; one of them has the boot session.
  ASSERT_EQ(4u, devices.size());
  size_t sessions = 0, targets = 0;
  for (VtDM_UINT32 d : devices) {
    const std::string at = "device " + std::to_string(d);
    GenericRequest request = For(d);
    auto s = Take(getiscsisessions_1_svc(&request, nullptr), xdr_PGetISCSISessionsResponse);
    ASSERT_NE(nullptr, s.get());
    VtDM_UINT32 n = 0;
    const VtDM_Status fetched = VtDM_GetISCSISessionHandles(d, &n, nullptr, 0);
    // Status 1 when the device has no session: the handle fetch's own answer.
    EXPECT_EQ(fetched == VtDM_eOk && n == 0 ? 1 : static_cast<int>(fetched), s.get()->status.iStatus) << at;
    vtlx_test::ExpectSessions(s.get()->sessions, d, true, false, at);
    sessions += Chain(s.get()->sessions).size();

    auto p = Take(getiscsiportals_1_svc(&request, nullptr), xdr_PGetISCSIPortalsResponse);
    ASSERT_NE(nullptr, p.get());
    const auto portals = Kids(VtDM_GetISCSIPortalHandles, d);
    EXPECT_EQ(portals.empty() ? 1 : 0, p.get()->status.iStatus) << at;
    ASSERT_EQ(portals.size(), Chain(p.get()->portals).size()) << at;
    for (size_t k = 0; k < portals.size(); ++k) {
      EXPECT_EQ(static_cast<int>(portals[k]), Chain(p.get()->portals)[k]->iUniqueId) << at;
      GenericRequest byPortal = For(portals[k]);
      auto t = Take(getiscsitargets_1_svc(&byPortal, nullptr), xdr_PGetTargetsResponse);
      ASSERT_NE(nullptr, t.get());
      EXPECT_EQ(0, t.get()->status.iStatus) << at;
      vtlx_test::ExpectPortalTargets(t.get()->targets, portals[k], at + " portal " + std::to_string(k));
      targets += Chain(t.get()->targets).size();
    }
  }
  EXPECT_EQ(1u, sessions);
  // The boot target, under the boot iface's initiator portal of eth1's device.
  EXPECT_EQ(1u, targets);
}

TEST_F(IscsiObjHandlers, StatisticsNegotiationAndSessionCounters) {
  size_t bootDevices = 0;
  for (VtDM_UINT32 d : Devices()) {
    const std::string at = "device " + std::to_string(d);
    GenericRequest request = For(d);
    auto stats = Take(getiscsistatistics_1_svc(&request, nullptr), xdr_PGetStatsResponse);
    ASSERT_NE(nullptr, stats.get());
    VtDM_ISCSI_STATS_R_INFO m;
    memset(&m, 0, sizeof m);
    m.Version = 1;
    VtDM_ISCSI_STATS_R_INFO* pm = &m;
    // The library's answer passes through; a failed read leaves the counters 0.
    const VtDM_Status read = VtDM_GetISCSIStatsInfo(1, &d, &pm);
    EXPECT_EQ(static_cast<int>(read), stats.get()->status.iStatus) << at;
    if (read != VtDM_eOk) memset(&m, 0, sizeof m);
    vtlx_test::ExpectIscsiStats(stats.get()->iSCSIStats, m, at);
    // Only its own member of the shared response is filled.
    EXPECT_EQ(0, stats.get()->nicStats.iStatus) << at;

    auto negotiation = Take(getiscsinegotiationinfo_1_svc(&request, nullptr), xdr_PGetISCSINegotiationInfoResponse);
    ASSERT_NE(nullptr, negotiation.get());
    ASSERT_EQ(0, negotiation.get()->status.iStatus) << at;
    VtDM_ISCSI_NEGOTIATION_R_INFO n;
    memset(&n, 0, sizeof n);
    n.Version = 1;
    VtDM_ISCSI_NEGOTIATION_R_INFO* pn = &n;
    ASSERT_EQ(VtDM_eOk, VtDM_GetISCSINegotiationInfo(1, &d, &pn));
    const IscsiNegotiationInfo& w = negotiation.get()->info;
    EXPECT_EQ(static_cast<int>(n.MaxOutstandingR2T), w.iMaxOutstandingR2T) << at;
    EXPECT_EQ(static_cast<int>(n.FirstBurstLength), w.iFirstBurstLength) << at;
    EXPECT_EQ(static_cast<int>(n.MaxBurstLength), w.iMaxBurstLength) << at;
    EXPECT_EQ(static_cast<int>(n.ErrorRecoveryLevel), w.iErrorRecoveryLevel) << at;
    EXPECT_EQ(static_cast<int>(n.DefaultTimeToWait), w.iDefaultTimeToWait) << at;
    EXPECT_EQ(static_cast<int>(n.DefaultTimeToRetain), w.iDefaultTimeToRetain) << at;
    EXPECT_EQ(static_cast<int>(n.MaxConnections), w.iMaxConnections) << at;
    EXPECT_EQ(n.InitialR2T, w.bInitialR2T) << at;
    EXPECT_EQ(n.ImmediateData, w.bImmediateData) << at;
    EXPECT_EQ(n.DataSequenceInOrder, w.bDataSequenceInOrder) << at;
    EXPECT_EQ(n.DataPDUInOrder, w.bDataPDUInOrder) << at;
    EXPECT_EQ(0, w.iReserved + w.iReserved1 + w.iReserved2 + w.bReserved) << at;

    VtDM_UINT32 count = 0;
    ASSERT_EQ(VtDM_eOk, VtDM_GetISCSISessionHandles(d, &count, nullptr, 0)) << at;
    if (BusOf(d) != kBootSessionBus) {
      EXPECT_EQ(0u, count) << at << ": only the boot device has a session";
      continue;
    }
    ASSERT_EQ(1u, count) << at << ": the boot session";
    ++bootDevices;
    std::vector<VtDM_UINT32> sessions(count);
    ASSERT_EQ(VtDM_eOk, VtDM_GetISCSISessionHandles(d, &count, sessions.data(), 0));
    GenericRequest bySession = For(sessions[0]);
    auto counters = Take(getiscsisessionstats_1_svc(&bySession, nullptr), xdr_PGetIscsiSessionStatsResponse);
    ASSERT_NE(nullptr, counters.get());
    ASSERT_EQ(0, counters.get()->status.iStatus);
    VtDM_ISCSI_SESSION_STATS_INFO s;
    memset(&s, 0, sizeof s);
    s.Version = 1;
    VtDM_ISCSI_SESSION_STATS_INFO* ps = &s;
    ASSERT_EQ(VtDM_eOk, VtDM_GetISCSISessionStats(1, sessions.data(), &ps));
    const IscsiSessionStats& c = counters.get()->stats;
    EXPECT_EQ(s.BytesSent, vtlx_test::Counter(c.iBytesSent));
    EXPECT_EQ(s.BytesReceived, vtlx_test::Counter(c.iBytesReceived));
    EXPECT_EQ(s.PDUCommandsSent, vtlx_test::Counter(c.iPDUCommandsSent));
    EXPECT_EQ(s.PDUResponsesReceived, vtlx_test::Counter(c.iPDUResponsesReceived));
    EXPECT_EQ(s.DigestErrors, vtlx_test::Counter(c.iDigestErrors));
    EXPECT_EQ(s.ConnectionTimeoutErrors, vtlx_test::Counter(c.iConnectionTimeoutErrors));
    EXPECT_EQ(s.FormatErrors, vtlx_test::Counter(c.iFormatErrors));
    // The single session's read carries the counters alone.
    EXPECT_EQ("", Text(c.acSessionName));
    EXPECT_EQ(0u, vtlx_test::Counter(c.iSessionId));
  }
  EXPECT_EQ(1u, bootDevices);
}

TEST_F(IscsiObjHandlers, InitiatorNameHostTargetsAndTheirPortals) {
  auto name = Take(getiscsiinitiatorname_1_svc(nullptr, nullptr), xdr_PGetISCSIInitiatorNameResponse);
  ASSERT_NE(nullptr, name.get());
  EXPECT_EQ(0, name.get()->status.iStatus);
  // The demo host's initiator name file.
  EXPECT_EQ("iqn.2001-04.com.veltrin:demo-host", Text(name.get()->acInitiatorName));

  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  host.Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&host));
  GenericRequest request = For(host.Handle);
  auto targets = Take(gethostiscsitargets_1_svc(&request, nullptr), xdr_PGetHostISCSITargetsResponse);
  ASSERT_NE(nullptr, targets.get());
  const auto handles = Kids(VtDM_GetHostiSCSITargetHandles, host.Handle);
  EXPECT_EQ(handles.empty() ? 1 : 0, targets.get()->status.iStatus);
  const auto chain = Chain(targets.get()->targets);
  ASSERT_EQ(handles.size(), chain.size());
  for (size_t i = 0; i < handles.size(); ++i) {
    VtDM_TARGET_R_INFO m;
    memset(&m, 0, sizeof m);
    m.Version = 1;
    VtDM_TARGET_R_INFO* pm = &m;
    VtDM_UINT32 h = handles[i];
    ASSERT_EQ(VtDM_eOk, VtDM_GetHostiSCSITargetInfos(host.Handle, 1, &h, &pm));
    vtlx_test::ExpectTarget(*chain[i], m, h, true, "host target " + std::to_string(i));
  }

  auto portals = Take(getiscsitargetportals_1_svc(nullptr, nullptr), xdr_PGetISCSIPortalsResponse);
  ASSERT_NE(nullptr, portals.get());
  std::vector<std::pair<VtDM_UINT32, VtDM_UINT32>> expected;  // portal, target
  for (VtDM_UINT32 t : handles)
    for (VtDM_UINT32 p : Kids(VtDM_GetISCSITargetPortalHandles, t)) expected.emplace_back(p, t);
  const auto got = Chain(portals.get()->portals);
  if (handles.empty()) {
    EXPECT_EQ(1, portals.get()->status.iStatus);
  } else {
    EXPECT_EQ(0, portals.get()->status.iStatus);
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(static_cast<int>(expected[i].first), got[i]->iUniqueId) << i;
      ASSERT_NE(nullptr, got[i]->devices) << i;
      EXPECT_EQ(static_cast<int>(expected[i].second), got[i]->devices->iUniqueId) << i;
      EXPECT_EQ(nullptr, got[i]->devices->next) << i;
    }
  }
}

TEST_F(IscsiObjHandlers, AHandleThatIsNoObjectAnswersTheLibrarysStatus) {
  GenericRequest request = For(0x7777);
  auto sessions = Take(getiscsisessions_1_svc(&request, nullptr), xdr_PGetISCSISessionsResponse);
  ASSERT_NE(nullptr, sessions.get());
  EXPECT_NE(0, sessions.get()->status.iStatus);
  EXPECT_EQ(nullptr, sessions.get()->sessions);
  auto targets = Take(getiscsitargets_1_svc(&request, nullptr), xdr_PGetTargetsResponse);
  ASSERT_NE(nullptr, targets.get());
  EXPECT_NE(0, targets.get()->status.iStatus);
  EXPECT_EQ(nullptr, targets.get()->targets);
  auto negotiation = Take(getiscsinegotiationinfo_1_svc(&request, nullptr), xdr_PGetISCSINegotiationInfoResponse);
  ASSERT_NE(nullptr, negotiation.get());
  EXPECT_NE(0, negotiation.get()->status.iStatus);
}

}  // namespace
