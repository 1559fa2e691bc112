// The iSCSI part of the expected tree, written from the conversion rules and
// checked against the management C API's own records for the same handles.
#include <arpa/inet.h>

#include <typeinfo>

#include "TreeExpect.h"

namespace vtlx_test {

namespace {

// The library's records of the handles; status: its answer (a read that must
// succeed when no status is asked for).
template <class Rec, class Api>
std::vector<Rec> ByHandles(Api api, const std::vector<VtDM_UINT32>& handles, VtDM_Status* status = nullptr) {
  // The vector gets its full size before addresses are taken in the loop below; growing it
  // afterwards would move the records and leave the pointers dangling.
  std::vector<Rec> recs(handles.size());
  std::vector<Rec*> ptrs;
  for (Rec& r : recs) {
    // The records are plain C structs, so they are zeroed first and then given their version. A
    // field the library leaves alone therefore compares as 0 or an empty string, not as leftover
    // memory.
    memset(&r, 0, sizeof r);
    r.Version = 1;
    ptrs.push_back(&r);
  }
  // The library takes the handles through a non-const pointer, so it gets a copy and the caller's
  // list stays usable for matching records to handles by index.
  std::vector<VtDM_UINT32> h = handles;
  // One call reads the whole batch, so there is a single status for the batch and not one per
  // handle. With three handles the library gets the count 3, three handles and three record
  // pointers.
  const VtDM_Status s = api(static_cast<VtDM_UINT32>(h.size()), h.data(), ptrs.data());
  if (status != nullptr)
    *status = s;
  else
    EXPECT_EQ(VtDM_eOk, s) << typeid(Rec).name();
  // Record i belongs to handle i, which the callers rely on when they compare by index. The
  // records come back even after a failed read, so a caller that asked for the status must look at
  // it before using them.
  return recs;
}

std::string Dotted(VtDM_UINT32 address) {
  if (address == 0) return "";
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

// An IPv6 address is expected as raw bytes, with both of its text fields empty. One array element
// holds one byte: for fe80::1 element 0 is 0xFE, element 1 is 0x80 and element 15 is 1.
void ExpectV6(const IPAddress& w, const VtDM_UINT8 (&bytes)[16], const std::string& at) {
  for (int k = 0; k < 16; ++k) EXPECT_EQ(bytes[k], w.wIPAddress[k]) << at << " byte " << k;
  EXPECT_EQ("", Text(w.acIPAddress)) << at;
  EXPECT_EQ("", Text(w.acIPv6Str)) << at;
}

// A portal: stand-alone ones cut the HBA name to 255 bytes and set the IPv4
// flag only from the address; inside a session the flag also comes from the
// library.
void ExpectPortal(const IscsiPortalInfo& w, const VtDM_PORTAL_R_INFO& m, bool inSession, const std::string& at) {
  // The two cuts differ by one byte, so inSession must say where the portal came from; the wrong
  // value shows up for names long enough to reach the limit.
  EXPECT_EQ(inSession ? Cut<256>(m.HBAInstanceName) : Cut<255>(m.HBAInstanceName), Text(w.acHBAInstanceName)) << at;
  EXPECT_EQ(m.PortNumber, w.iPortNumber) << at;
  EXPECT_EQ(static_cast<int>(m.InitiatorPort), w.iInitiatorPort) << at;
  // The address travels as the same 32 bits in a signed int, so one with its top bit set is
  // expected as a negative number. The cast on the library's side keeps both sides of the
  // comparison alike.
  EXPECT_EQ(static_cast<int>(m.IpV4Address), w.ipv4) << at;
  EXPECT_EQ(Dotted(m.IpV4Address), Text(w.acIPv4Str)) << at;
  // With address 0 and the library's flag 1, a session portal is expected to say 1 and a
  // stand-alone portal 0. With a non-zero address both say 1, whatever the library's flag holds.
  const bool v4 = m.IpV4Address != 0 || (inSession && m.IsIPv4 != 0);
  EXPECT_EQ(v4 ? 1 : 0, w.bIsIPv4) << at;
  ExpectV6(w.ipv6, m.IpV6Address, at + " ipv6");
}

// The LUNs of an iSCSI or an FCoE target with their volumes; an iSCSI LUN
// also with the sessions that reach it, an FCoE LUN with none.
void ExpectLuns(const VtLUN* head, VtDM_UINT32 target, bool fcoe, const std::string& where) {
  // The list of handles sets both the expected number of LUNs and their order: the i-th link of
  // the chain is compared with the i-th handle.
  const auto handles = fcoe ? Kids(VtDM_GetFCoELunHandles, target) : Kids(VtDM_GetiSCSILunHandles, target);
  const auto luns = Chain(head);
  // The sizes must agree before the loop indexes both lists together. ASSERT_EQ leaves just this
  // function, so the caller goes on with its next target after a mismatch.
  ASSERT_EQ(handles.size(), luns.size()) << where;
  // Nothing is left to compare once both sides are known to be empty, and the library is not asked
  // for a batch of zero records.
  if (handles.empty()) return;
  const auto recs = ByHandles<VtDM_LUN_R_INFO>(fcoe ? VtDM_GetFCoELunInfos : VtDM_GetiSCSILunInfos, handles);
  for (size_t i = 0; i < luns.size(); ++i) {
    const VtLUN& w = *luns[i];
    const VtDM_LUN_R_INFO& m = recs[i];
    const std::string at = where + " LUN " + std::to_string(i);
    EXPECT_EQ(Text(m.DeviceName), Text(w.acDeviceName)) << at;
    EXPECT_EQ(Text(m.ProductId), Text(w.acProductId)) << at;
    EXPECT_EQ(Text(m.VendorId), Text(w.acVendorId)) << at;
    EXPECT_EQ(Text(m.ProductRevision), Text(w.acProductRevision)) << at;
    ExpectWwn(w.wwuln, m.WWULN, at + " wwuln");
    EXPECT_EQ(m.Capacity, Counter(w.iCapacity)) << at;
    EXPECT_EQ(static_cast<int>(m.SCSIUnitNumber), w.iSCSIUnitNumber) << at;
    EXPECT_EQ(static_cast<int>(m.Lun), w.iLun) << at;
    EXPECT_EQ(static_cast<int>(m.DeviceType), w.iDeviceType) << at;
    // The library's handle doubles as the LUN's unique id, so it is checked against the handle
    // list and not against a field of the record.
    EXPECT_EQ(static_cast<int>(handles[i]), w.iUniqueId) << at;
    // For FCoE the expected list is empty without asking the library, so a session hanging on an
    // FCoE LUN fails the size check below.
    const auto sessions = fcoe ? std::vector<VtDM_LUN_SESSION_R_INFO>() : CountedRecords<VtDM_LUN_SESSION_R_INFO>(
        [&](VtDM_UINT32* n, VtDM_LUN_SESSION_R_INFO** r) { return VtDM_GetiSCSILunSessionInfos(handles[i], n, r); }, 1);
    const auto wsessions = Chain(w.sessions);
    // A mismatch here ends the comparison of the whole LUN list, including the LUNs after this
    // one, because the assertion returns from the function.
    ASSERT_EQ(sessions.size(), wsessions.size()) << at;
    for (size_t k = 0; k < sessions.size(); ++k) {
      // A session is known by two ids, and both must match at the same position, so a reordered
      // chain fails even when it holds the same sessions.
      EXPECT_EQ(sessions[k].SessionID, Counter(wsessions[k]->iSessionID)) << at;
      EXPECT_EQ(sessions[k].SessionID2, Counter(wsessions[k]->iSessionID2)) << at;
    }
    // Volumes are read for both kinds of target; the kind just picks the library function, as it
    // did for the handles and the LUN records.
    const auto volumes = CountedRecords<VtDM_VOLUME_R_INFO>(
        [&](VtDM_UINT32* n, VtDM_VOLUME_R_INFO** r) {
          return fcoe ? VtDM_GetFCoELunVolumeInfos(handles[i], n, r) : VtDM_GetiSCSILunVolumeInfos(handles[i], n, r);
        },
        1);
    const auto wvolumes = Chain(w.volumeInfo);
    ASSERT_EQ(volumes.size(), wvolumes.size()) << at;
    for (size_t k = 0; k < volumes.size(); ++k) {
      const VolumeInfo& v = *wvolumes[k];
      EXPECT_EQ(Text(volumes[k].MountPaths), Text(v.acMountPaths)) << at;
      EXPECT_EQ(Text(volumes[k].VolumeMountPoint), Text(v.acVolumeMountPoint)) << at;
      EXPECT_EQ(Text(volumes[k].VolumeName), Text(v.acVolumeName)) << at;
      EXPECT_EQ(static_cast<int>(volumes[k].PhysicalDrive), v.iPhysicalDrive) << at;
      // The device numbers travel in the reserved words.
      EXPECT_EQ(static_cast<int>(volumes[k].MajorNumber), v.iReserved) << at;
      // A volume with major number 8 and minor number 16 is expected with iReserved 8 and
      // iReserved1 16; swapping the two fields would fail here.
      EXPECT_EQ(static_cast<int>(volumes[k].MinorNumber), v.iReserved1) << at;
    }
  }
}

}  // namespace

// Compares one target's own fields and leaves its LUN chain to the caller. The handle comes in
// separately because the expected unique id is the handle itself; hostLevel chooses what is
// expected of the alias and the persistency flag.
void ExpectTarget(const VtTarget& w, const VtDM_TARGET_R_INFO& m, VtDM_UINT32 handle, bool hostLevel,
                  const std::string& at) {
  EXPECT_EQ(Text(m.TargetIQNName), Text(w.acTargetIQNName)) << at;
  // The alias and the persistency travel for the host's own targets only.
  EXPECT_EQ(hostLevel ? Text(m.TargetAlias) : "", Text(w.acTargetAlias)) << at;
  // For a target below a portal or an FCoE port the expected flag is 0 even when the library's
  // record says otherwise.
  EXPECT_EQ(hostLevel ? m.PersistencyFlag : 0, w.bPersistencyFlag) << at;
  EXPECT_EQ(Text(m.Id), Text(w.acId)) << at;
  EXPECT_EQ(Text(m.ProductId), Text(w.acProductId)) << at;
  EXPECT_EQ(Text(m.VendorId), Text(w.acVendorId)) << at;
  EXPECT_EQ(Text(m.ProductRevision), Text(w.acProductRevision)) << at;
  // The port id is compared as four raw bytes in memory order, so the copy must be made without a
  // byte swap.
  EXPECT_EQ(0, memcmp(&m.PortId, w.acPortId, 4)) << at;
  ExpectWwn(w.acNodeName, m.NodeName, at + " node");
  ExpectWwn(w.acPortName, m.PortName, at + " port");
  EXPECT_EQ(static_cast<int>(m.Type), w.iType) << at;
  EXPECT_EQ(static_cast<int>(m.FCID), w.iFCID) << at;
  EXPECT_EQ(static_cast<int>(m.SCSIBusNumber), w.iSCSIBusNumber) << at;
  EXPECT_EQ(static_cast<int>(m.SCSITargetNumber), w.iSCSITargetNumber) << at;
  // This is the library's own count of LUNs, not the length of the chain; ExpectLuns compares the
  // chain with the handle list on its own.
  EXPECT_EQ(static_cast<int>(m.NumberLUNs), w.iNumberLUNs) << at;
  EXPECT_EQ(static_cast<int>(handle), w.iUniqueId) << at;
}

// Walks the targets below one iSCSI portal: handles first, then their records in one batch, then
// for each target its fields followed by its LUNs. The portal handle must be the one whose chain
// is passed in as head.
void ExpectPortalTargets(const VtTarget* head, VtDM_UINT32 portal, const std::string& where) {
  const auto handles = Kids(VtDM_GetiSCSITargetHandles, portal);
  const auto targets = Chain(head);
  ASSERT_EQ(handles.size(), targets.size()) << where;
  if (handles.empty()) return;
  const auto recs = ByHandles<VtDM_TARGET_R_INFO>(VtDM_GetiSCSITargetInfos, handles);
  for (size_t i = 0; i < targets.size(); ++i) {
    const std::string at = where + " target " + std::to_string(i);
    ExpectTarget(*targets[i], recs[i], handles[i], false, at);
    // The target's own handle is the parent for the LUN lookup, and false selects the iSCSI
    // functions, which also bring in the sessions of a LUN.
    ExpectLuns(targets[i]->luns, handles[i], false, at);
  }
}

// The same walk as for a portal's targets, but starting from a VN port and using the FCoE
// functions for targets, LUNs and volumes.
void ExpectFCoETargets(const VtTarget* head, VtDM_UINT32 vnPort, const std::string& where) {
  const auto handles = Kids(VtDM_GetFCoETargetHandles, vnPort);
  const auto targets = Chain(head);
  ASSERT_EQ(handles.size(), targets.size()) << where;
  if (handles.empty()) return;
  const auto recs = ByHandles<VtDM_TARGET_R_INFO>(VtDM_GetFCoETargetInfos, handles);
  for (size_t i = 0; i < targets.size(); ++i) {
    const std::string at = where + " FCoE target " + std::to_string(i);
    // An FCoE target never carries a host-level target's alias and persistency.
    ExpectTarget(*targets[i], recs[i], handles[i], false, at);
    // Passing true matters beyond the choice of functions: it also makes ExpectLuns expect no
    // sessions.
    ExpectLuns(targets[i]->luns, handles[i], true, at);
  }
}

// Compares a device's sessions in handle order. The two flags tell how much the answer under test
// carries: without withConnections the connection chain must be empty, and without withStats the
// session name in the counters must be.
void ExpectSessions(const IscsiSessionInfo* head, VtDM_UINT32 device, bool withConnections, bool withStats,
                    const std::string& where) {
  VtDM_UINT32 n = 0;
  std::vector<VtDM_UINT32> handles;
  // The first call passes no buffer and learns the count. A failed call or a count of 0 leaves the
  // handle list empty, so the answer is then expected to carry no sessions.
  if (VtDM_GetISCSISessionHandles(device, &n, nullptr, 0) == VtDM_eOk && n != 0) {
    handles.resize(n);
    EXPECT_EQ(VtDM_eOk, VtDM_GetISCSISessionHandles(device, &n, handles.data(), 0));
    // The second call may lower the count. If the first said 3 and the second 2, this drops the
    // third slot, which the library did not fill.
    handles.resize(n);
  }
  const auto sessions = Chain(head);
  ASSERT_EQ(handles.size(), sessions.size()) << where;
  if (handles.empty()) return;
  const auto recs = ByHandles<VtDM_ISCSI_SESSION_R_INFO>(VtDM_GetISCSISessionInfos, handles);
  // The counters are read whatever withStats says, and no status is asked for, so this read must
  // succeed even when the values are not compared.
  const auto stats = ByHandles<VtDM_ISCSI_SESSION_STATS_INFO>(VtDM_GetISCSISessionStats, handles);
  for (size_t i = 0; i < sessions.size(); ++i) {
    const IscsiSessionInfo& w = *sessions[i];
    const VtDM_ISCSI_SESSION_R_INFO& m = recs[i];
    const std::string at = where + " session " + std::to_string(i);
    EXPECT_EQ(Text(m.TargetName), Text(w.acTargetName)) << at;
    // Both portals are compared with inSession set, so the longer name cut and the library's own
    // IPv4 flag apply to them.
    ExpectPortal(w.InitiatorPortal, m.InitiatorPortal, true, at + " initiator portal");
    ExpectPortal(w.TargetPortal, m.TargetPortal, true, at + " target portal");
    EXPECT_EQ(m.SessionID, Counter(w.iSessionID)) << at;
    EXPECT_EQ(m.SessionID2, Counter(w.iSessionID2)) << at;
    EXPECT_EQ(static_cast<int>(m.TSIH), w.iTSIH) << at;
    EXPECT_EQ(static_cast<int>(m.SCSIBusNumber), w.iSCSIBusNumber) << at;
    EXPECT_EQ(static_cast<int>(m.SCSITargetNumber), w.iSCSITargetNumber) << at;
    // A session carries its handle in iHandle, where LUNs, targets and portals use iUniqueId.
    EXPECT_EQ(static_cast<int>(handles[i]), w.iHandle) << at;
    EXPECT_EQ(static_cast<int>(m.MaxOutstandingR2T), w.iMaxOutstandingR2T) << at;
    EXPECT_EQ(static_cast<int>(m.MaxUnsolicitedFirstDataBurstLength), w.iMaxUnsolicitedFirstDataBurstLength) << at;
    EXPECT_EQ(static_cast<int>(m.MaxDataBurstLength), w.iMaxDataBurstLength) << at;
    EXPECT_EQ(static_cast<int>(m.DefaultTimeToWait), w.iDefaultTimeToWait) << at;
    EXPECT_EQ(static_cast<int>(m.DefaultTimeToRetain), w.iDefaultTimeToRetain) << at;
    EXPECT_EQ(static_cast<int>(m.ErrorRecoveryLevel), w.iErrorRecoveryLevel) << at;
    EXPECT_EQ(m.Connected, w.bConnected) << at;
    EXPECT_EQ(m.InitialR2T, w.bInitialR2T) << at;
    EXPECT_EQ(m.ImmediateData, w.bImmediateData) << at;
    EXPECT_EQ(m.DataSequenceInOrder, w.bDataSequenceInOrder) << at;
    EXPECT_EQ(m.DataPDUInOrder, w.bDataPDUInOrder) << at;
    EXPECT_EQ(0, w.iStatus) << at;
    const IscsiSessionStats& s = w.sessionStats;
    const VtDM_ISCSI_SESSION_STATS_INFO& ms = stats[i];
    if (withStats) {
      EXPECT_EQ(Text(ms.SessionName), Text(s.acSessionName)) << at;
      EXPECT_EQ(ms.SessionId, Counter(s.iSessionId)) << at;
      EXPECT_EQ(ms.BytesSent, Counter(s.iBytesSent)) << at;
      EXPECT_EQ(ms.BytesReceived, Counter(s.iBytesReceived)) << at;
      EXPECT_EQ(ms.PDUCommandsSent, Counter(s.iPDUCommandsSent)) << at;
      EXPECT_EQ(ms.PDUResponsesReceived, Counter(s.iPDUResponsesReceived)) << at;
      EXPECT_EQ(ms.DigestErrors, Counter(s.iDigestErrors)) << at;
      EXPECT_EQ(ms.ConnectionTimeoutErrors, Counter(s.iConnectionTimeoutErrors)) << at;
      EXPECT_EQ(ms.FormatErrors, Counter(s.iFormatErrors)) << at;
    } else {
      EXPECT_EQ("", Text(s.acSessionName)) << at << ": the session list carries no counters";
    }
    // Connections hang below the session's handle, not the device's. When they are not wanted the
    // expected list is empty, so connections that were sent anyway fail the size check.
    const auto conns = withConnections ? Kids(VtDM_GetISCSIConnectionHandles, handles[i]) : std::vector<VtDM_UINT32>{};
    const auto wconns = Chain(w.connections);
    ASSERT_EQ(conns.size(), wconns.size()) << at;
    // A session without connections must not end the walk, hence continue and not return: the
    // sessions after it still have to be compared.
    if (conns.empty()) continue;
    const auto crecs = ByHandles<VtDM_ISCSI_CONNECTION_R_INFO>(VtDM_GetISCSIConnectionInfos, conns);
    for (size_t k = 0; k < conns.size(); ++k) {
      const IscsiConnection& c = *wconns[k];
      const VtDM_ISCSI_CONNECTION_R_INFO& mc = crecs[k];
      EXPECT_EQ(mc.ConnectionID, Counter(c.iConnectionID)) << at;
      EXPECT_EQ(static_cast<int>(conns[k]), c.iHandle) << at;
      EXPECT_EQ(static_cast<int>(mc.AuthType), c.iAuthType) << at;
      EXPECT_EQ(static_cast<int>(mc.MaxReceiveDataSegmentLength), c.iMaxReceiveDataSegmentLength) << at;
      EXPECT_EQ(static_cast<int>(mc.MaxTransmitDataSegmentLength), c.iMaxTransmitDataSegmentLength) << at;
      EXPECT_EQ(static_cast<int>(mc.HeaderDigest), c.iHeaderDigest) << at;
      EXPECT_EQ(static_cast<int>(mc.DataDigest), c.iDataDigest) << at;
      EXPECT_EQ(mc.ActiveiSCSIVersion, c.bActiveiSCSIVersion) << at;
    }
  }
}

void ExpectIscsiStats(const IscsiStats& w, const VtDM_ISCSI_STATS_R_INFO& m, const std::string& at) {
  // The two arrays are paired by position alone, so a counter has to stand at the same index in
  // both. A new counter needs a line in each array and a higher bound in the loop.
  const int expected[] = {
      static_cast<int>(m.LoginAcceptRsps),         static_cast<int>(m.LoginOtherFailRsps),
      static_cast<int>(m.LoginRedirectRsps),       static_cast<int>(m.LoginAuthFailRsps),
      static_cast<int>(m.LoginAuthenticateFails),  static_cast<int>(m.LoginNegotiateFails),
      static_cast<int>(m.LogoutNormals),           static_cast<int>(m.LogoutOtherCodes),
      static_cast<int>(m.LoginFailures),           static_cast<int>(m.SessionDigestErrorCount),
      static_cast<int>(m.SessionConnectionTimeoutErrorCount), static_cast<int>(m.SessionFormatErrorCount),
      static_cast<int>(m.SessionFailureCount),     static_cast<int>(m.OffloadTCPConnections)};
  const int got[] = {w.iLoginAcceptRsps,         w.iLoginOtherFailRsps,      w.iLoginRedirectRsps,
                     w.iLoginAuthFailRsps,       w.iLoginAuthenticateFails,  w.iLoginNegotiateFails,
                     w.iLogoutNormals,           w.iLogoutOtherCodes,        w.iLoginFailures,
                     w.iSessionDigestErrorCount, w.iSessionConnectionTimeoutErrorCount,
                     w.iSessionFormatErrorCount, w.iSessionFailureCount,     w.iOffloadTCPConnections};
  // A failure names the counter by its index: "counter 9" is SessionDigestErrorCount, and "counter
  // 13" is OffloadTCPConnections.
  for (size_t i = 0; i < 14; ++i) EXPECT_EQ(expected[i], got[i]) << at << " counter " << i;
  EXPECT_EQ(0, w.iStatus) << at;
}

// Top of the iSCSI comparison: for each device below the function it checks the device's fields,
// then its counters, sessions, portals with their targets, and IPv4 and IPv6 addresses. The text
// in where grows on the way down, so a failure shows its path.
void ExpectIscsi(const IscsiFunction* head, VtDM_UINT32 function, const std::string& where) {
  const auto handles = Kids(VtDM_GetISCSIHandles, function);
  const auto devices = Chain(head);
  ASSERT_EQ(handles.size(), devices.size()) << where;
  if (handles.empty()) return;
  const auto recs = ByHandles<VtDM_ISCSI_R_INFO>(VtDM_GetISCSIInfos, handles);
  VtDM_Status statsStatus = VtDM_eOk;
  // Asking for the status turns off the success check in ByHandles, because a failed read is an
  // expected case here. The list is not const so that it can be zeroed afterwards.
  auto stats = ByHandles<VtDM_ISCSI_STATS_R_INFO>(VtDM_GetISCSIStatsInfo, handles, &statsStatus);
  // A failed read of the counters leaves every device's counters zero.
  if (statsStatus != VtDM_eOk)
    for (auto& m : stats) memset(&m, 0, sizeof m);
  for (size_t i = 0; i < devices.size(); ++i) {
    const IscsiFunction& w = *devices[i];
    const VtDM_ISCSI_R_INFO& m = recs[i];
    const std::string at = where + " iSCSI " + std::to_string(i);
    EXPECT_EQ(Text(m.InstanceId), Text(w.acInstanceId)) << at;
    EXPECT_EQ(Text(m.Description), Text(w.acDescription)) << at;
    EXPECT_EQ(Text(m.Title), Text(w.acTitle)) << at;
    EXPECT_EQ(Text(m.InitiatorName), Text(w.acInitiatorName)) << at;
    EXPECT_EQ(Text(m.DriverVersion), Text(w.acDriverVersion)) << at;
    EXPECT_EQ(Text(m.DriverDate), Text(w.acDriverDate)) << at;
    EXPECT_EQ(Text(m.DriverName), Text(w.acDriverName)) << at;
    ExpectMac(w.mac, m.MACAddress.MAC_Address, at + " mac");
    EXPECT_EQ(static_cast<int>(handles[i]), w.iUniqueId) << at;
    EXPECT_EQ(m.DriverLoaded, w.bDriverLoaded) << at;
    // The negotiation values travel only with their own procedure.
    EXPECT_EQ(0, w.iMaxBurstLength) << at;
    EXPECT_EQ(0, w.bInitialR2T) << at;
    EXPECT_EQ(nullptr, w.params) << at;
    ExpectIscsiStats(w.stats, stats[i], at + " stats");
    // Inside the full tree a session is expected with both its connections and its counters.
    ExpectSessions(w.sessions, handles[i], true, true, at);
    const auto portals = Kids(VtDM_GetISCSIPortalHandles, handles[i]);
    const auto wportals = Chain(w.portals);
    ASSERT_EQ(portals.size(), wportals.size()) << at;
    // An empty portal list skips just this block; returning would leave the addresses below and
    // the remaining devices uncompared.
    if (!portals.empty()) {
      const auto precs = ByHandles<VtDM_PORTAL_R_INFO>(VtDM_GetISCSIPortalInfos, portals);
      for (size_t k = 0; k < portals.size(); ++k) {
        const std::string pat = at + " portal " + std::to_string(k);
        EXPECT_EQ(static_cast<int>(portals[k]), wportals[k]->iUniqueId) << pat;
        // These portals belong to the device and not to a session, so false selects the shorter
        // name cut and an IPv4 flag taken from the address alone.
        ExpectPortal(*wportals[k], precs[k], false, pat);
        ExpectPortalTargets(wportals[k]->devices, portals[k], pat);
      }
    }
    const auto v4 = CountedRecords<VtDM_ISCSI_IPV4_RT>(
        [&](VtDM_UINT32* n, VtDM_ISCSI_IPV4_RT** r) { return VtDM_GetISCSIIPv4Addresses(handles[i], n, r); }, 1);
    const auto w4 = Chain(w.ipv4Addresses);
    ASSERT_EQ(v4.size(), w4.size()) << at;
    for (size_t k = 0; k < v4.size(); ++k) {
      EXPECT_EQ(Dotted(v4[k].IpV4Address), Text(w4[k]->acIPv4Str)) << at;
      EXPECT_EQ(Dotted(v4[k].DefaultGateway), Text(w4[k]->acDefaultGateway)) << at;
      EXPECT_EQ(Dotted(v4[k].SubnetMask), Text(w4[k]->acSubnetMask)) << at;
      EXPECT_EQ(static_cast<int>(v4[k].EnableDHCP), w4[k]->iEnableDHCP) << at;
      EXPECT_EQ(static_cast<int>(v4[k].Flags), w4[k]->iFlags) << at;
    }
    const auto v6 = CountedRecords<VtDM_ISCSI_IPV6_RT>(
        [&](VtDM_UINT32* n, VtDM_ISCSI_IPV6_RT** r) { return VtDM_GetISCSIIPv6Addresses(handles[i], n, r); }, 1);
    const auto w6 = Chain(w.ipv6Addresses);
    ASSERT_EQ(v6.size(), w6.size()) << at;
    for (size_t k = 0; k < v6.size(); ++k) {
      // The address, gateway and mask share one comparison, so the mask too is expected as 16
      // bytes and not as a prefix length.
      ExpectV6(w6[k]->ipAddress, v6[k].IpV6Address, at + " v6 address");
      ExpectV6(w6[k]->defaultGateway, v6[k].DefaultGateway, at + " v6 gateway");
      ExpectV6(w6[k]->subnetMask, v6[k].SubnetMask, at + " v6 mask");
      EXPECT_EQ(static_cast<int>(v6[k].EnableDHCP), w6[k]->iEnableDHCP) << at;
      EXPECT_EQ(static_cast<int>(v6[k].Flags), w6[k]->iFlags) << at;
      EXPECT_EQ(static_cast<int>(v6[k].ScopeId), w6[k]->iScopeId) << at;
      // Not carried: the link-local choice and the flow label.
      EXPECT_EQ(0, w6[k]->iUseLinkLocalAddress) << at;
      EXPECT_EQ(0, w6[k]->iFlowInfo) << at;
    }
  }
}

}  // namespace vtlx_test
