// Reads of the objects below an iSCSI device and the host's iSCSI targets:
// portals, sessions with their counters and connections, and LUNs; and the
// detach of a session from its target.
#include "VtCallFrame.h"
#include "VtStorageFill.h"

#include "TmISCSIConnection.h"
#include "TmISCSILun.h"
#include "TmISCSISession.h"
#include "TmPortal.h"
#include "TslyUtils.h"

#include <cstring>

namespace {

VtLookupRule Rule(eVtDM_ObjectType kind, VtDM_Status notFound) {
  return VtLookupRule{kind, notFound, VtLookupTrace::kBare};
}

// The argument checks of these getters, in their order: count (89), records
// (91), handles (90), the first record (91).
template <class Rec>
VtDM_Status CheckArgs(VtDM_UINT32 count, const VtDM_UINT32* handles, Rec** records) {
  if (count == 0) return VtDM_eBadFirstParams;
  if (records == nullptr) return VtDM_eBadThirdParams;
  if (handles == nullptr) return VtDM_eBadSecondParams;
  if (records[0] == nullptr) return VtDM_eBadThirdParams;
  return VtDM_eOk;
}

// 1 when the address is an IPv4 one: not 0 and printable as dotted text.
VtDM_Boolean IsIPv4(VtDM_UINT32 address) {
  TslyString text;
  return VtBool(address != 0 && IPv4NumToStr(address, text));
}

// The address part of a portal record: IPv4 and IPv6 address and port.
void IscsiObjectsFillAddress(VtDM_PORTAL_R_INFO& out, const PORTAL_R_INFO& in) {
  memcpy(out.IpV6Address, in.IpV6Address, sizeof out.IpV6Address);
  out.PortNumber = in.PortNumber;
  out.IpV4Address = in.IpV4Address;
}

void FillPortal(VtDM_PORTAL_R_INFO& out, const PORTAL_R_INFO& in) {
  static_assert(sizeof out.HBAInstanceName == sizeof in.HBAInstanceName, "one width");
  memcpy(out.HBAInstanceName, in.HBAInstanceName, sizeof out.HBAInstanceName);
  IscsiObjectsFillAddress(out, in);
  out.InitiatorPort = in.InitiatorPort;
  out.IsIPv4 = IsIPv4(in.IpV4Address);
}

void FillSession(TmISCSISession& session, VtDM_UINT32 handle, const ISCSI_SESSION_R_INFO& in,
                 VtDM_ISCSI_SESSION_R_INFO& out) {
  VtCopyText(out.TargetName, in.TargetName);
  IscsiObjectsFillAddress(out.InitiatorPortal, in.InitiatorPortal);
  IscsiObjectsFillAddress(out.TargetPortal, in.TargetPortal);
  TslyString hba;
  session.GetHBAInstanceName(hba);
  if (!hba.IsEmpty()) {
    VtCopyText(out.InitiatorPortal.HBAInstanceName, hba);
    VtCopyText(out.TargetPortal.HBAInstanceName, hba);
  }
  if (in.Connected) {
    out.InitiatorPortal.InitiatorPort = static_cast<VtDM_UINT32>(in.InitiatorPortal.PortNumber);
    out.TargetPortal.InitiatorPort = static_cast<VtDM_UINT32>(in.InitiatorPortal.PortNumber);
  }
  const VtDM_Boolean v4 = VtBool(session.IsUsingIpV4());
  out.InitiatorPortal.IsIPv4 = v4;
  out.TargetPortal.IsIPv4 = v4;
  out.SessionID = in.SessionID;
  out.SessionID2 = in.SessionID2;
  out.TSIH = in.TSIH;
  out.SCSIBusNumber = in.SCSIBusNumber;
  out.SCSITargetNumber = in.SCSITargetNumber;
  out.Handle = handle;
  out.MaxOutstandingR2T = in.MaxOutstandingR2T;
  out.MaxUnsolicitedFirstDataBurstLength = in.MaxUnsolicitedFirstDataBurstLength;
  out.MaxDataBurstLength = in.MaxDataBurstLength;
  out.DefaultTimeToWait = in.DefaultTimeToWait;
  out.DefaultTimeToRetain = in.DefaultTimeToRetain;
  out.Connected = VtBool(in.Connected);
  out.InitialR2T = VtBool(in.InitialR2T);
  out.ImmediateData = VtBool(in.ImmediateData);
  out.DataSequenceInOrder = VtBool(in.DataSequenceInOrder);
  out.DataPDUInOrder = VtBool(in.DataPDUInOrder);
  out.ErrorRecoveryLevel = in.ErrorRecoveryLevel;
}

}  // namespace

VtDM_Status Vt_getISCSIPortalInfos(VtDM_UINT32 uISCSIPortalHandlesCount,
                                   VtDM_UINT32* pISCSIPortalHandles,
                                   VtDM_PORTAL_R_INFO** pISCSIPortalInfos) {
  const VtLookupRule rule = {kVtDM_Portal, VtDM_eInvalidTmISCSIPortalHash, VtLookupTrace::kNone};
  VtOp op("Vt_getISCSIPortalInfos");
  if (!op.Host() ||
      !op.Ok(CheckArgs(uISCSIPortalHandlesCount, pISCSIPortalHandles, pISCSIPortalInfos)))
    return op.Failed();
  for (VtDM_UINT32 i = 0;; ++i) {
    const VtDM_UINT32 handle = pISCSIPortalHandles[i];
    TmPortalPtr portal = VtLookup<TmPortal>(kVtDM_Portal, handle);
    if (!portal) {
      LINENO_LOG.Print(TSLY_DBG_DEBUG,
                       "Vt_getISCSIPortalInfos: get Hash FAILED. HASH_NOT_FOUND hash  = %u "
                       "objectType = %d\n",
                       handle, static_cast<int>(kVtDM_Portal));
      return rule.notFound;
    }
    PORTAL_R_INFO info = {};
    if (!op.Model(portal->GetPortalInfo(info))) return op.Failed();
    VtDM_PORTAL_R_INFO& rec = *pISCSIPortalInfos[i];
    if (!op.Version(VtVersionOk(rec))) return op.Failed();
    FillPortal(rec, info);
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                     "Vt_getISCSIPortalInfos:  info.HBAInstanceName = %.512s Hash = %u\n",
                     reinterpret_cast<const char*>(info.HBAInstanceName), handle);
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                     "Vt_getISCSIPortalInfos: [%u] HBAInstanceName = %.512s PortNumber = %d\n", i,
                     reinterpret_cast<const char*>(rec.HBAInstanceName),
                     static_cast<int>(rec.PortNumber));
    if (i + 1 == uISCSIPortalHandlesCount) break;
    if (pISCSIPortalInfos[i + 1] == nullptr) return VtDM_eBadThirdParams;
  }
  return op.Done();
}

VtDM_Status Vt_getISCSISessionInfos(VtDM_UINT32 uISCSISessionHandlesCount,
                                    VtDM_UINT32* pISCSISessionHandles,
                                    VtDM_ISCSI_SESSION_R_INFO** pISCSISessionInfos) {
  VtOp op("Vt_getISCSISessionInfos");
  if (!op.Host() ||
      !op.Ok(CheckArgs(uISCSISessionHandlesCount, pISCSISessionHandles, pISCSISessionInfos)))
    return op.Failed();
  VtDM_UINT32 i = 0;
  return VtReadEach<TmISCSISession>(
      op, Rule(kVtDM_iSCSISession, VtDM_eInvalidTmISCSISessionHash), uISCSISessionHandlesCount,
      pISCSISessionHandles, pISCSISessionInfos,
      [&](TmISCSISession& session, VtDM_ISCSI_SESSION_R_INFO& rec) {
        const VtDM_UINT32 handle = pISCSISessionHandles[i++];
        ISCSI_SESSION_R_INFO info;
        ErrorStatus es = session.GetISCSISessionInfo(info);
        if (es != eOk) return getStatusCode(es);
        if (!VtVersionOk(rec)) return VtDM_eVersionNotSupported;
        FillSession(session, handle, info, rec);
        return VtDM_eOk;
      });
}

VtDM_Status Vt_getISCSISessionStats(VtDM_UINT32 uISCSISessionHandlesCount,
                                    VtDM_UINT32* pISCSISessionHandles,
                                    VtDM_ISCSI_SESSION_STATS_INFO** pISCSISessionStats) {
  VtOp op("Vt_getISCSISessionStats");
  if (!op.Host() ||
      !op.Ok(CheckArgs(uISCSISessionHandlesCount, pISCSISessionHandles, pISCSISessionStats)))
    return op.Failed();
  return VtReadEach<TmISCSISession>(
      op, Rule(kVtDM_iSCSISession, VtDM_eInvalidTmISCSISessionHash), uISCSISessionHandlesCount,
      pISCSISessionHandles, pISCSISessionStats,
      [](TmISCSISession& session, VtDM_ISCSI_SESSION_STATS_INFO& rec) {
        ISCSI_SESSION_STATS_INFO in;
        ErrorStatus es = session.GetISCSISessionStats(in);
        if (es != eOk) return getStatusCode(es);
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSISessionStats: SessionName = %s\n",
                         in.SessionName.GetString());
        if (!VtVersionOk(rec)) return VtDM_eVersionNotSupported;
        VtCopyText(rec.SessionName, in.SessionName);
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSISessionStats: copied SessionName = %.256s\n",
                         reinterpret_cast<const char*>(rec.SessionName));
        rec.SessionId = in.SessionId;
        rec.BytesSent = in.BytesSent;
        rec.BytesReceived = in.BytesReceived;
        rec.PDUCommandsSent = in.PDUCommandsSent;
        rec.PDUResponsesReceived = in.PDUResponsesReceived;
        rec.DigestErrors = in.DigestErrors;
        rec.ConnectionTimeoutErrors = in.ConnectionTimeoutErrors;
        rec.FormatErrors = in.FormatErrors;
        return VtDM_eOk;
      });
}

VtDM_Status Vt_getISCSIConnectionInfos(VtDM_UINT32 uISCSIConnectionHandlesCount,
                                       VtDM_UINT32* pISCSIConnectionHandles,
                                       VtDM_ISCSI_CONNECTION_R_INFO** pISCSIConnectionInfos) {
  VtOp op("Vt_getISCSIConnectionInfos");
  if (!op.Host() || !op.Ok(CheckArgs(uISCSIConnectionHandlesCount, pISCSIConnectionHandles,
                                     pISCSIConnectionInfos)))
    return op.Failed();
  return VtReadEach<TmISCSIConnection>(
      op, Rule(kVtDM_iSCSIConnection, VtDM_eInvalidTmISCSIConnectionHash),
      uISCSIConnectionHandlesCount, pISCSIConnectionHandles, pISCSIConnectionInfos,
      [](TmISCSIConnection& connection, VtDM_ISCSI_CONNECTION_R_INFO& rec) {
        ISCSI_CONNECTION_R_INFO in;
        ErrorStatus es = connection.GetISCSIConnectionInfo(in);
        if (es != eOk) {
          LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                           "Vt_getISCSIConnectionInfos: GetISCSIConnectionInfo failed status  = %d\n",
                           static_cast<int>(es));
          return getStatusCode(es);
        }
        if (!VtVersionOk(rec)) return VtDM_eVersionNotSupported;
        rec.ConnectionID = in.ConnectionID;
        rec.AuthType = in.AuthType;
        rec.MaxReceiveDataSegmentLength = in.MaxReceiveDataSegmentLength;
        rec.MaxTransmitDataSegmentLength = in.MaxTransmitDataSegmentLength;
        rec.HeaderDigest = in.HeaderDigest;
        rec.DataDigest = in.DataDigest;
        rec.ActiveiSCSIVersion = VtBool(in.ActiveiSCSIVersion);
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIConnectionInfos: ConnectionID = %llu\n",
                         static_cast<unsigned long long>(rec.ConnectionID));
        return VtDM_eOk;
      });
}

VtDM_Status Vt_getiSCSILunInfos(VtDM_UINT32 uiSCSILunHandlesCount, VtDM_UINT32* piSCSILunHandles,
                                VtDM_LUN_R_INFO** pLunInfos) {
  VtOp op("Vt_getiSCSILunInfos");
  if (!op.Host() || !op.Ok(CheckArgs(uiSCSILunHandlesCount, piSCSILunHandles, pLunInfos)))
    return op.Failed();
  return VtReadEach<TmISCSILun>(
      op, Rule(kVtDM_iSCSILun, VtDM_eFailed), uiSCSILunHandlesCount, piSCSILunHandles, pLunInfos,
      [](TmISCSILun& lun, VtDM_LUN_R_INFO& rec) {
        LUN_R_INFO in;
        ErrorStatus es = lun.GetISCSILunRecord(in);
        if (es != eOk) return getStatusCode(es);
        if (!VtVersionOk(rec)) return VtDM_eVersionNotSupported;
        VtFillLunInfo(in, rec);
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getiSCSILunInfos: DeviceName = %s\n",
                         in.DeviceName.GetString());
        return VtDM_eOk;
      });
}

VtDM_Status Vt_iSCSISessionDetachFromTarget(VtDM_UINT32 uISCSISessionHandle) {
  static const VtChange kDetach = {ISCSI_SESSION_DETACH_FROM_TARGET,
                                   VtDM_ISCSI_SESSION_DETACH_FROM_TARGET_MASK_1, VtDM_NO_OP_2};
  VtOp op("Vt_iSCSISessionDetachFromTarget");
  TmISCSISessionPtr session;
  VtDM_UINT32 seq = 0;
  if (!op.Host() ||
      !op.Lookup(Rule(kVtDM_iSCSISession, VtDM_eInvalidTmISCSISessionHash), uISCSISessionHandle,
                 session) ||
      !op.Block(uISCSISessionHandle, kDetach.kind) ||
      !op.Ok(VtCheckSequence(*session, uISCSISessionHandle, kDetach, &seq)))
    return op.Failed();
  ErrorStatus es = session->DetachFromTarget();
  if (es != eOk) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                     "Vt_iSCSISessionDetachFromTarget: DetachFromTarget failed %d .\n",
                     static_cast<int>(es));
    return getStatusCode(es);
  }
  if (!op.Ok(VtCommitChange(*session, kDetach, seq))) return op.Failed();
  return op.Done();
}
