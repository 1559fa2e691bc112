// Converters of the iSCSI objects: the device with its counters, addresses
// and negotiation defaults; its sessions with their portals, connections and
// counters; its portals, their targets, the targets' LUNs with the LUNs'
// sessions and volumes; the host's own targets and their portals. Every
// record is filled by the shared converters (RpcStorageRows.h); a list's i-th
// record carries the i-th handle it was asked for.
#include "AgentLog.h"
#include "AgentWrappers.h"
#include "RpcConverters.h"
#include "RpcShapes.h"
#include "RpcStorageRows.h"

namespace {

using vtlx::BuildFromHandles;

// The i-th record of a chain receives the i-th value; the walk stops after
// count records or at the chain's end.
template <class Wire, class Put>
void WalkChain(Wire* head, VtDM_UINT32 count, Put put) {
  VtDM_UINT32 i = 0;
  for (Wire* w = head; w != nullptr && i < count; w = w->next, ++i) put(*w, i);
}

void LogPortal(const VtDM_PORTAL_R_INFO& in, const IscsiPortalInfo& out, const char* prefix) {
  Log(VTLX_DETAIL, "%sHBAInstanceName %.256s", prefix, in.HBAInstanceName);
  Log(VTLX_DETAIL, "%sPortNumber %d", prefix, static_cast<int>(in.PortNumber));
  Log(VTLX_DETAIL, "%sInitiatorPort %d", prefix, static_cast<int>(in.InitiatorPort));
  if (out.acIPv4Str[0] != '\0')
    Log(VTLX_DETAIL, "%sIpV4Address = %.16s", prefix, out.acIPv4Str);
  else
    Log(VTLX_DETAIL, "IpV4Address  to string failed");
  vtlx::AddressScratch scratch;
  if (VtDM_IPv6NumToStr(const_cast<VtDM_UINT8*>(in.IpV6Address), scratch.text) == VtDM_eOk)
    Log(VTLX_DETAIL, "IpV6Address = %s", reinterpret_cast<const char*>(scratch.text));
  else
    Log(VTLX_DETAIL, "IpV6Address  to string failed");
  if (in.IsIPv4) Log(VTLX_DETAIL, "IsIPv4 true");
}

void LogTarget(const VtTarget& t) {
  Log(VTLX_DETAIL, "iSCSI target Handle %u", static_cast<unsigned>(t.iUniqueId));
  Log(VTLX_DETAIL, "iSCSI target IQN= %.256s", t.acTargetIQNName);
  Log(VTLX_DETAIL, "iSCSI target id= %.256s", t.acId);
  Log(VTLX_DETAIL, "iSCSI target product id= %.64s", t.acProductId);
  Log(VTLX_DETAIL, "iSCSI target vendor id= %.64s", t.acVendorId);
  Log(VTLX_DETAIL, "iSCSI target product revision= %.64s", t.acProductRevision);
  Log(VTLX_DETAIL, "iSCSI target LUN count %d", t.iNumberLUNs);
}

// Targets of given handles into a chain; host-level targets keep their alias
// and persistency.
VtDM_Status TargetsInto(VtDM_TARGET_R_INFO** list, VtDM_Status status, VtDM_UINT32* handles, VtDM_UINT32 count,
                        VtTarget** head, bool hostLevel) {
  return BuildFromHandles(list, status, handles, count, head,
                          [hostLevel](VtTarget& out, const VtDM_TARGET_R_INFO& in, VtDM_UINT32 handle) {
                            vtlx::StoreRecord(out, in, {handle, hostLevel});
                            LogTarget(out);
                          });
}

}  // namespace

// ---- The iSCSI device -------------------------------------------------------

VtDM_Status VTLX_RPC_GetISCSIInfos(VtDM_UINT32* handles, VtDM_UINT32 count, Function* function) {
  VtDM_Status status = VtDM_eOk;
  VtDM_ISCSI_R_INFO** list = VTLX_VtDM_GetISCSIInfos(handles, count, &status);
  return BuildFromHandles(list, status, handles, count, &function->iscsiFunctions,
                          [](IscsiFunction& out, const VtDM_ISCSI_R_INFO& in, VtDM_UINT32 handle) {
                            vtlx::StoreRecord(out, in, {handle});
                            Log(VTLX_DETAIL, "------------- iSCSI ----------------");
                            Log(VTLX_DETAIL, "Handle= %d", static_cast<int>(in.Handle));
                            Log(VTLX_DETAIL, "Title= %.256s", in.Title);
                            Log(VTLX_DETAIL, "iqn= %.256s", in.InitiatorName);
                            Log(VTLX_DETAIL, "%s", "");
                          });
}

void copy_vtdm_to_rpc_iscsi_stats(IscsiStats* out_, const VtDM_ISCSI_STATS_R_INFO* in_, VtDM_Status) {
  IscsiStats& out = *out_;
  const VtDM_ISCSI_STATS_R_INFO& in = *in_;
  vtlx::StoreRecord(out, in);
  Log(VTLX_DETAIL, "iLoginAcceptRsps\t\t\t\t [%d]", out.iLoginAcceptRsps);
  Log(VTLX_DETAIL, "iLoginOtherFailRsps\t\t\t [%d]", out.iLoginOtherFailRsps);
  Log(VTLX_DETAIL, "iLoginRedirectRsps\t\t\t [%d]", out.iLoginRedirectRsps);
  Log(VTLX_DETAIL, "iLoginAuthFailRsps\t\t\t [%d]", out.iLoginAuthFailRsps);
  Log(VTLX_DETAIL, "iLoginAuthenticateFails\t\t\t [%d]", out.iLoginAuthenticateFails);
  Log(VTLX_DETAIL, "iLoginNegotiateFails\t\t\t [%d]", out.iLoginNegotiateFails);
  Log(VTLX_DETAIL, "iLogoutNormals\t\t\t\t [%d]", out.iLogoutNormals);
  Log(VTLX_DETAIL, "iLogoutOtherCodes\t\t\t [%d]", out.iLogoutOtherCodes);
  Log(VTLX_DETAIL, "iLoginFailures\t\t\t\t [%d]", out.iLoginFailures);
  Log(VTLX_DETAIL, "iSessionDigestErrorCount\t\t [%d]", out.iSessionDigestErrorCount);
  Log(VTLX_DETAIL, "iSessionConnectionTimeoutErrorCount\t [%d]", out.iSessionConnectionTimeoutErrorCount);
  Log(VTLX_DETAIL, "iSessionFormatErrorCount\t\t [%d]", out.iSessionFormatErrorCount);
  Log(VTLX_DETAIL, "iSessionFailureCount\t\t\t [%d]", out.iSessionFailureCount);
}

VtDM_Status VTLX_RPC_GetISCSIStatsInfo(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiStats* stats) {
  VtDM_Status status = VtDM_eOk;
  VtDM_ISCSI_STATS_R_INFO** list = VTLX_VtDM_GetISCSIStatistics(handles, count, &status);
  if (list == nullptr) return status;
  if (status == VtDM_eOk)
    for (VtDM_UINT32 i = 0; i < count; ++i) copy_vtdm_to_rpc_iscsi_stats(&stats[i], list[i], status);
  FreeRecordList(list, count);
  return status;
}

VtDM_Status VTLX_RPC_GetISCSIStatsInfos(VtDM_UINT32* handles, VtDM_UINT32 count, Function* function) {
  auto* stats = static_cast<IscsiStats*>(calloc(count == 0 ? 1 : count, sizeof(IscsiStats)));
  if (stats == nullptr) return VtDM_eFailed;
  const VtDM_Status status = VTLX_RPC_GetISCSIStatsInfo(handles, count, stats);
  if (status == VtDM_eOk)
    WalkChain(function->iscsiFunctions, count, [stats](IscsiFunction& f, VtDM_UINT32 i) { f.stats = stats[i]; });
  free(stats);
  return status;
}

VtDM_Status VTLX_RPC_GetISCSINegotiationInfo(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiNegotiationInfo** out_) {
  VtDM_Status status = VtDM_eOk;
  VtDM_ISCSI_NEGOTIATION_R_INFO** list = VTLX_VtDM_GetISCSINegotiationInfo(handles, count, 1, &status);
  if (status != VtDM_eOk || list == nullptr) {
    FreeRecordList(list, count);
    return status;
  }
  auto* records = static_cast<IscsiNegotiationInfo*>(calloc(count == 0 ? 1 : count, sizeof(IscsiNegotiationInfo)));
  if (records == nullptr) {
    FreeRecordList(list, count);
    return VtDM_eFailed;
  }
  for (VtDM_UINT32 i = 0; i < count; ++i) {
    IscsiNegotiationInfo& out = records[i];
    const VtDM_ISCSI_NEGOTIATION_R_INFO& in = *list[i];
    vtlx::StoreRecord(out, in);
    Log(VTLX_DETAIL, "DataPDUInOrder %d", in.DataPDUInOrder);
    Log(VTLX_DETAIL, "DataSequenceInOrder %d", in.DataSequenceInOrder);
    Log(VTLX_DETAIL, "ImmediateData %d", in.ImmediateData);
    Log(VTLX_DETAIL, "DefaultTimeToRetain %d", static_cast<int>(in.DefaultTimeToRetain));
    Log(VTLX_DETAIL, "DefaultTimeToWait %d", static_cast<int>(in.DefaultTimeToWait));
    Log(VTLX_DETAIL, "ErrorRecoveryLevel %d", static_cast<int>(in.ErrorRecoveryLevel));
    Log(VTLX_DETAIL, "FirstBurstLength %d", static_cast<int>(in.FirstBurstLength));
    Log(VTLX_DETAIL, "MaxBurstLength %d", static_cast<int>(in.MaxBurstLength));
    Log(VTLX_DETAIL, "MaxConnections %d", static_cast<int>(in.MaxConnections));
    Log(VTLX_DETAIL, "MaxOutstandingR2T %d", static_cast<int>(in.MaxOutstandingR2T));
  }
  FreeRecordList(list, count);
  *out_ = records;
  return VtDM_eOk;
}

namespace {

// A counted list of one object appended to a chain by the list builder,
// each record announced by its index in the title.
template <class Wire, class Mgmt, class Fill>
VtDM_Status AddressesInto(Mgmt** list, VtDM_UINT32 count, VtDM_Status status, Wire** head, const char* title,
                          Fill fill) {
  int i = 0;
  return vtlx::BuildList(list, count, status, head, [&](Wire& wire, const Mgmt& record) {
    Log(VTLX_DETAIL, title, i++);
    fill(wire, record);
  });
}

void LogTexts(const char* address, const char* gateway, const char* mask) {
  if (address[0] != '\0') Log(VTLX_DETAIL, "IP Address %s", address);
  if (gateway[0] != '\0') Log(VTLX_DETAIL, "DefaultGateway %s", gateway);
  if (mask[0] != '\0') Log(VTLX_DETAIL, "SubnetMask %s", mask);
}

}  // namespace

VtDM_Status VTLX_RPC_GetISCSIIPv4Addresses(VtDM_UINT32 iscsi, IscsiFunction* device) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_ISCSI_IPV4_RT** list = VTLX_VtDM_GetISCSIIPv4Addresses(iscsi, &count, &status);
  return AddressesInto(list, count, status, &device->ipv4Addresses, "-- ipv4Address %d -- ",
                       [](IscsiIpv4Addresses& out, const VtDM_ISCSI_IPV4_RT& in) {
                         vtlx::StoreRecord(out, in);
                         LogTexts(out.acIPv4Str, out.acDefaultGateway, out.acSubnetMask);
                       });
}

VtDM_Status VTLX_RPC_GetISCSIIPv6Addresses(VtDM_UINT32 iscsi, IscsiFunction* device) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_ISCSI_IPV6_RT** list = VTLX_VtDM_GetISCSIIPv6Addresses(iscsi, &count, &status);
  return AddressesInto(list, count, status, &device->ipv6Addresses, "-- ipv6Address %d -- ",
                       [](IscsiIpAddresses& out, const VtDM_ISCSI_IPV6_RT& in) {
                         vtlx::StoreRecord(out, in);
                         char texts[3][VTDM_ADDR_STR_LEN] = {};
                         const VtDM_UINT8* bytes[3] = {in.IpV6Address, in.DefaultGateway, in.SubnetMask};
                         for (int k = 0; k < 3; ++k)
                           VtDM_IPv6NumToStr(const_cast<VtDM_UINT8*>(bytes[k]),
                                             reinterpret_cast<VtDM_UINT8*>(texts[k]));
                         LogTexts(texts[0], texts[1], texts[2]);
                       });
}

// ---- Sessions ----------------------------------------------------------------

VtDM_Status VTLX_RPC_GetISCSISessionInfo(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiSessionInfo** head) {
  VtDM_Status status = VtDM_eOk;
  VtDM_ISCSI_SESSION_R_INFO** list = VTLX_VtDM_GetISCSISessionInfos(handles, count, &status);
  return BuildFromHandles(list, status, handles, count, head,
                          [](IscsiSessionInfo& out, const VtDM_ISCSI_SESSION_R_INFO& in, VtDM_UINT32 handle) {
                            vtlx::StoreRecord(out, in, {handle});
                            Log(VTLX_DETAIL, "iSCSI session handle= %u", static_cast<unsigned>(handle));
                            Log(VTLX_DETAIL, "Target name= %.256s", in.TargetName);
                            Log(VTLX_DETAIL, "Session ID= %x", static_cast<unsigned>(in.SessionID));
                            Log(VTLX_DETAIL, "Session ID2= %x", static_cast<unsigned>(in.SessionID2));
                            Log(VTLX_DETAIL, "----------- Initiator portal ----------- ");
                            LogPortal(in.InitiatorPortal, out.InitiatorPortal, "");
                            Log(VTLX_DETAIL, "----------- Target portal ----------- ");
                            LogPortal(in.TargetPortal, out.TargetPortal, "");
                          });
}

VtDM_Status VTLX_RPC_GetISCSISessionInfos(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiFunction* device) {
  return VTLX_RPC_GetISCSISessionInfo(handles, count, &device->sessions);
}

VtDM_Status VTLX_RPC_GetISCSIConnectionInfos(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiSessionInfo* session) {
  VtDM_Status status = VtDM_eOk;
  VtDM_ISCSI_CONNECTION_R_INFO** list = VTLX_VtDM_GetISCSIConnectionInfos(handles, count, &status);
  return BuildFromHandles(list, status, handles, count, &session->connections,
                          [](IscsiConnection& out, const VtDM_ISCSI_CONNECTION_R_INFO& in, VtDM_UINT32 handle) {
                            vtlx::StoreRecord(out, in, {handle});
                            Log(VTLX_DETAIL, "iSCSI connection handle= %u", static_cast<unsigned>(handle));
                            Log(VTLX_DETAIL, "iSCSI connection id= %d", static_cast<int>(in.ConnectionID));
                          });
}

VtDM_Status VTLX_RPC_GetISCSISessionStats(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiFunction* device) {
  VtDM_Status status = VtDM_eOk;
  VtDM_ISCSI_SESSION_STATS_INFO** list = VTLX_VtDM_GetISCSISessionStats(handles, count, &status);
  if (status == VtDM_eOk && list != nullptr) {
    WalkChain(device->sessions, count, [&](IscsiSessionInfo& session, VtDM_UINT32 i) {
      const VtDM_ISCSI_SESSION_STATS_INFO& in = *list[i];
      IscsiSessionStats stats;
      memset(&stats, 0, sizeof stats);
      vtlx::StoreRecord(stats, in);
      session.sessionStats = stats;
      Log(VTLX_DETAIL, "---------- SessionStats counter %d ----------", static_cast<int>(i));
      Log(VTLX_DETAIL, "SessionStats INFO for Session Hash %u", static_cast<unsigned>(handles[i]));
      Log(VTLX_DETAIL, "SessionName %.256s", in.SessionName);
      Log(VTLX_DETAIL, "SessionId %lu", static_cast<unsigned long>(in.SessionId));
      Log(VTLX_DETAIL, "BytesSent %lu", static_cast<unsigned long>(in.BytesSent));
      Log(VTLX_DETAIL, "BytesReceived %lu", static_cast<unsigned long>(in.BytesReceived));
      Log(VTLX_DETAIL, "PDUCommandsSent %lu", static_cast<unsigned long>(in.PDUCommandsSent));
      Log(VTLX_DETAIL, "PDUResponsesReceived %lu", static_cast<unsigned long>(in.PDUResponsesReceived));
      Log(VTLX_DETAIL, "DigestErrors %lu", static_cast<unsigned long>(in.DigestErrors));
      Log(VTLX_DETAIL, "ConnectionTimeoutErrors %lu", static_cast<unsigned long>(in.ConnectionTimeoutErrors));
      Log(VTLX_DETAIL, "FormatErrors %lu", static_cast<unsigned long>(in.FormatErrors));
    });
  }
  FreeRecordList(list, count);
  return status;
}

VtDM_Status VTLX_RPC_GetISCSISessionStatistics(VtDM_UINT32 session, IscsiSessionStats* stats) {
  VtDM_Status status = VtDM_eOk;
  VtDM_ISCSI_SESSION_STATS_INFO** list = VTLX_VtDM_GetISCSISessionStats(&session, 1, &status);
  // The single session's counters come without the session's name and id.
  if (status == VtDM_eOk && list != nullptr) vtlx::StoreRecord(*stats, *list[0], {0, false, false});
  FreeRecordList(list, 1);
  return status;
}

// ---- Portals, targets, LUNs --------------------------------------------------

namespace {

// A portal chain that no response holds.
void IscsiObjRecordFreeChain(IscsiPortalInfo* chain) {
  if (chain == nullptr) return;
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_IscsiPortalInfo), reinterpret_cast<char*>(chain));
  free(chain);
}

void AppendChain(IscsiPortalInfo** head, IscsiPortalInfo* chain) {
  while (*head != nullptr) head = &(*head)->next;
  *head = chain;
}

}  // namespace

VtDM_Status VTLX_RPC_GetISCSIPortalInfos(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiPortalInfo** head,
                                         VtDM_UINT32 discovery) {
  VtDM_Status status = VtDM_eOk;
  VtDM_PORTAL_R_INFO** list = discovery != 0 ? VTLX_VtDM_GetISCSIDiscoveryPortalInfos(handles, count, &status)
                                             : VTLX_VtDM_GetISCSIPortalInfos(handles, count, &status);
  return BuildFromHandles(list, status, handles, count, head,
                          [](IscsiPortalInfo& out, const VtDM_PORTAL_R_INFO& in, VtDM_UINT32 handle) {
                            out.iUniqueId = static_cast<int>(handle);
                            vtlx::FillPortal(out, in, vtwire::PortalPlace::kStandAlone);
                            Log(VTLX_DETAIL, "VTLX_RPC_GetISCSIPortalInfos: Portal INFO for Portal Hash %u",
                                static_cast<unsigned>(handle));
                            LogPortal(in, out, "VTLX_RPC_GetISCSIPortalInfos: ");
                          });
}

VtDM_Status VTLX_RPC_GetISCSIPortalInfo(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiFunction* device) {
  IscsiPortalInfo* portals = nullptr;
  const VtDM_Status status = VTLX_RPC_GetISCSIPortalInfos(handles, count, &portals, 0);
  if (status != VtDM_eOk) {
    IscsiObjRecordFreeChain(portals);
    return status;
  }
  AppendChain(&device->portals, portals);
  return VtDM_eOk;
}

VtDM_Status VTLX_RPC_GetiSCSITargetInfo(VtDM_UINT32* handles, VtDM_UINT32 count, VtTarget** head) {
  VtDM_Status status = VtDM_eOk;
  VtDM_TARGET_R_INFO** list = VTLX_VtDM_GetiSCSITargetInfos(handles, count, &status);
  return TargetsInto(list, status, handles, count, head, false);
}

VtDM_Status VTLX_RPC_GetiSCSITargetInfos(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiPortalInfo* portal) {
  return VTLX_RPC_GetiSCSITargetInfo(handles, count, &portal->devices);
}

VtDM_Status VTLX_RPC_GetHostiSCSITargetInfos(VtDM_UINT32 host, VtTarget** head) {
  VtDM_UINT32 count = 0;
  VtDM_UINT32* handles = nullptr;
  VtDM_Status status = VTLX_VtDM_GetHostiSCSITargetHandles(host, &count, &handles);
  if (status == VtDM_eOk) {
    VtDM_TARGET_R_INFO** list = VTLX_VtDM_GetHostiSCSITargetInfos(host, count, handles, &status);
    status = TargetsInto(list, status, handles, count, head, true);
  }
  free(handles);
  return status;
}

VtDM_Status VTLX_RPC_GetiSCSILunInfos(VtDM_UINT32* handles, VtDM_UINT32 count, VtTarget* target) {
  VtDM_Status status = VtDM_eOk;
  VtDM_LUN_R_INFO** list = VTLX_VtDM_GetiSCSILunInfos(handles, count, &status);
  return BuildFromHandles(list, status, handles, count, &target->luns,
                          [](VtLUN& out, const VtDM_LUN_R_INFO& in, VtDM_UINT32 handle) {
                            vtlx::StoreRecord(out, in, {handle});
                            Log(VTLX_DETAIL, "iSCSI LUN  Handle %u", static_cast<unsigned>(handle));
                            Log(VTLX_DETAIL, "iSCSI LUN device name= %.256s", in.DeviceName);
                            Log(VTLX_DETAIL, "iSCSI LUN product id= %.64s", in.ProductId);
                            Log(VTLX_DETAIL, "iSCSI LUN vendor id= %.64s", in.VendorId);
                            Log(VTLX_DETAIL, "iSCSI LUN product revision= %.64s", in.ProductRevision);
                            Log(VTLX_DETAIL, "iSCSI LUN  %d", static_cast<int>(in.Lun));
                          });
}

VtDM_Status VTLX_RPC_GetiSCSILunVolumeInfos(VtDM_UINT32 lun, VtLUN* record) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_VOLUME_R_INFO** list = VTLX_VtDM_GetiSCSILunVolumeInfos(lun, &count, &status);
  return AddressesInto(list, count, status, &record->volumeInfo, "------- VolumeInfo [%d] ---------",
                       [](VolumeInfo& out, const VtDM_VOLUME_R_INFO& in) {
                         vtlx::StoreRecord(out, in);
                         Log(VTLX_DETAIL, "MountPaths %.512s", in.MountPaths);
                         Log(VTLX_DETAIL, "VolumeMountPoint %.256s", in.VolumeMountPoint);
                         Log(VTLX_DETAIL, "VolumeName %.256s", in.VolumeName);
                         Log(VTLX_DETAIL, "MajorNumber %d", static_cast<int>(in.MajorNumber));
                         Log(VTLX_DETAIL, "MinorNumber %d", static_cast<int>(in.MinorNumber));
                       });
}

VtDM_Status VTLX_RPC_GetiSCSILunSessionInfos(VtDM_UINT32 lun, VtLUN* record) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_LUN_SESSION_R_INFO** list = VTLX_VtDM_GetiSCSILunSessionInfos(lun, &count, &status);
  return AddressesInto(list, count, status, &record->sessions, "------- LUNSession [%d] ---------",
                       [](LUNSession& out, const VtDM_LUN_SESSION_R_INFO& in) { vtlx::StoreRecord(out, in); });
}

VtDM_Status VTLX_RPC_GetiSCSITargetPortals(IscsiPortalInfo** head) {
  if (head == nullptr || *head == nullptr) return VtDM_eFailed;
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  VtDM_Status status = VtDM_GetHostInfo(&host);
  if (status != VtDM_eOk) return status;
  VtDM_UINT32 count = 0;
  VtDM_UINT32* targets = nullptr;
  status = VTLX_VtDM_GetHostiSCSITargetHandles(host.Handle, &count, &targets);
  if (status != VtDM_eOk) {
    free(targets);
    return status;
  }
  if (count == 0) {
    IscsiObjRecordFreeChain(*head);
    *head = nullptr;
    free(targets);
    return VtDM_eNotFound;
  }
  for (VtDM_UINT32 t = 0; t < count && status != VtDM_eFailed; ++t) {
    VtDM_UINT32 n = 0;
    VtDM_UINT32* portals = nullptr;
    status = VTLX_VtDM_GetISCSITargetPortalHandles(targets[t], &n, &portals);
    if (status == VtDM_eOk && n > 0) {
      IscsiPortalInfo* list = nullptr;
      status = VTLX_RPC_GetISCSIPortalInfos(portals, n, &list, 0);
      if (status == VtDM_eOk) {
        // Each portal names its target in a record of its own.
        VtDM_UINT32 k = 0;
        for (IscsiPortalInfo* q = list; q != nullptr && k < n; q = q->next, ++k) {
          q->devices = vtlx::NewWire<VtTarget>();
          if (q->devices == nullptr) {
            status = VtDM_eFailed;
            break;
          }
          q->devices->iUniqueId = static_cast<int>(targets[t]);
        }
        // The first target's portals take the placeholder's place.
        if (t == 0) {
          IscsiObjRecordFreeChain(*head);
          *head = list;
        } else {
          AppendChain(head, list);
        }
      } else {
        IscsiObjRecordFreeChain(list);
      }
    }
    free(portals);
  }
  free(targets);
  return status;
}
