// Reads of an iSCSI device (its record, counters, negotiation parameters and
// addresses) and its ping diagnostic.
#include "VtCallFrame.h"
#include "VtMacText.h"

#include "TmISCSIDevice.h"
#include "TmIscsiCfgTypes.h"
#include "TslyUtils.h"
#include "VtSharedMem.h"

#include <cstring>

namespace {

const VtLookupRule kIscsiDeviceDeviceRule = {kVtDM_iSCSI, VtDM_eInvalidTmISCSIDeviceHash,
                                  VtLookupTrace::kBare};
const VtLookupRule kInfoRule = {kVtDM_iSCSI, VtDM_eISCSIHashNotFound, VtLookupTrace::kBare};

void FillInfo(VtDM_ISCSI_R_INFO& out, const ISCSI_R_INFO& in) {
  VtCopyText(out.InstanceId, in.InstanceId);
  VtCopyText(out.Description, in.Description);
  VtCopyText(out.Title, in.Title);
  VtCopyText(out.InitiatorName, in.InitiatorName);
  VtCopyText(out.DriverVersion, in.DriverVersion);
  VtCopyText(out.DriverDate, in.DriverDate);
  VtCopyText(out.DriverName, in.DriverName);
  VtMacFromText(in.MACAddress.GetString(), out.MACAddress);
  out.DriverLoaded = VtBool(in.DriverLoaded);
}

void IscsiDeviceFillStats(VtDM_ISCSI_STATS_R_INFO& out, const ISCSI_STATS_R_INFO& in) {
  out.UniqueAdapterId = in.UniqueAdapterId;
  out.LoginAcceptRsps = in.LoginAcceptRsps;
  out.LoginOtherFailRsps = in.LoginOtherFailRsps;
  out.LoginRedirectRsps = in.LoginRedirectRsps;
  out.LoginAuthFailRsps = in.LoginAuthFailRsps;
  out.LoginAuthenticateFails = in.LoginAuthenticateFails;
  out.LoginNegotiateFails = in.LoginNegotiateFails;
  out.LogoutNormals = in.LogoutNormals;
  out.LogoutOtherCodes = in.LogoutOtherCodes;
  out.LoginFailures = in.LoginFailures;
  out.SessionDigestErrorCount = in.SessionDigestErrorCount;
  out.SessionConnectionTimeoutErrorCount = in.SessionConnectionTimeoutErrorCount;
  out.SessionFormatErrorCount = in.SessionFormatErrorCount;
  out.SessionFailureCount = in.SessionFailureCount;
  out.OffloadTCPConnections = in.OffloadTCPConnections;
}

void FillNegotiation(VtDM_ISCSI_NEGOTIATION_R_INFO& out, const ISCSI_NEGOTIATION_R_INFO& in) {
  out.MaxOutstandingR2T = in.MaxOutstandingR2T;
  out.FirstBurstLength = in.FirstBurstLength;
  out.MaxBurstLength = in.MaxBurstLength;
  out.ErrorRecoveryLevel = in.ErrorRecoveryLevel;
  out.DefaultTimeToWait = in.DefaultTimeToWait;
  out.DefaultTimeToRetain = in.DefaultTimeToRetain;
  out.MaxConnections = in.MaxConnections;
  out.InitialR2T = VtBool(in.InitialR2T);
  out.ImmediateData = VtBool(in.ImmediateData);
  out.DataSequenceInOrder = VtBool(in.DataSequenceInOrder);
  out.DataPDUInOrder = VtBool(in.DataPDUInOrder);
}

void IscsiDeviceFillAddress(VtDM_ISCSI_IPV4_RT& out, const Vt_ISCSI_IPV4_RT& in) {
  out.Handle = in.handle;
  out.Flags = in.flags;
  out.IpV4Address = in.IpV4Address;
  out.EnableDHCP = in.EnableDHCP;
  out.DefaultGateway = in.DefaultGateway;
  out.SubnetMask = in.SubnetMask;
  out.ReturnCode = in.return_code;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIIPv4Addresses: IpV4Address = %u\n",
                   out.IpV4Address);
}

void IscsiDeviceFillAddress(VtDM_ISCSI_IPV6_RT& out, const Vt_ISCSI_IPV6_RT& in) {
  memcpy(out.DefaultGateway, in.DefaultGateway, sizeof out.DefaultGateway);
  memcpy(out.SubnetMask, in.SubnetMask, sizeof out.SubnetMask);
  memcpy(out.IpV6Address, in.IpV6Address, sizeof out.IpV6Address);
  out.Handle = in.handle;
  out.UseLinkLocalAddress = in.UseLinkLocalAddress;
  out.Flags = in.flags;
  out.EnableDHCP = in.EnableDHCP;
  out.FlowInfo = in.FlowInfo;
  out.ScopeId = in.ScopeId;
  out.ReturnCode = in.return_code;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIIPv6Addresses: EnableDHCP = %u\n",
                   out.EnableDHCP);
}

const std::vector<Vt_ISCSI_IPV4_RT>& AddressList(const ISCSI_R_INFO& info, VtDM_ISCSI_IPV4_RT*) {
  return info.IPV4Addrs;
}
const std::vector<Vt_ISCSI_IPV6_RT>& AddressList(const ISCSI_R_INFO& info, VtDM_ISCSI_IPV6_RT*) {
  return info.IPV6Addrs;
}

// The address lists of one device: a count query without records, else a
// fill of one record per address. The fill stops at the caller's count: a
// device that gained addresses since the count query never makes it use
// more record pointers than it passed.
template <class Rec>
VtDM_Status AddressesOf(const char* name, VtDM_UINT32 handle, VtDM_UINT32* pCount, Rec** records) {
  VtOp op(name);
  TmISCSIDevicePtr device;
  ISCSI_R_INFO info;
  if (!op.Host() ||
      !op.Found(device = VtLookup<TmISCSIDevice>(kVtDM_iSCSI, handle), kInfoRule, handle))
    return op.Failed();
  if (pCount == nullptr) return VtDM_eBadSecondParams;
  if (!op.Model(device->GetISCSIInfo(info))) return op.Failed();
  const auto& list = AddressList(info, static_cast<Rec*>(nullptr));
  if (records == nullptr) {
    *pCount = static_cast<VtDM_UINT32>(list.size());
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: pAddressCount  = %d\n", name,
                     static_cast<int>(*pCount));
    return VtDM_eOk;
  }
  if (*pCount == 0) return VtDM_eBadSecondParams;
  for (size_t i = 0; i < list.size() && i < *pCount; ++i) {
    if (records[i] == nullptr) return VtDM_eBadThirdParams;
    if (!op.Version(VtVersionOk(*records[i]))) return op.Failed();
    IscsiDeviceFillAddress(*records[i], list[i]);
  }
  return op.Done();
}

}  // namespace

VtDM_Status Vt_getISCSIInfos(VtDM_UINT32 uISCSIHandlesCount, VtDM_UINT32* pISCSIHandles,
                             VtDM_ISCSI_R_INFO** pISCSIInfos) {
  VtOp op("Vt_getISCSIInfos");
  if (!op.Host() || !op.Check(uISCSIHandlesCount != 0, VtDM_eBadFirstParams) ||
      !op.Check(pISCSIInfos != nullptr, VtDM_eBadSecondParams) ||
      !op.Check(pISCSIHandles != nullptr, VtDM_eBadThirdParams) ||
      !op.Check(pISCSIInfos[0] != nullptr, VtDM_eBadSecondParams))
    return op.Failed();
  return VtReadEach<TmISCSIDevice>(
      op, kInfoRule, uISCSIHandlesCount, pISCSIHandles, pISCSIInfos,
      [](TmISCSIDevice& device, VtDM_ISCSI_R_INFO& rec) {
        // A record of its own for each device, so that nothing of one
        // device's record shows in the next one's.
        ISCSI_R_INFO info;
        ErrorStatus es = device.GetISCSIInfo(info);
        if (es != eOk) return getStatusCode(es);
        if (!VtVersionOk(rec)) return VtDM_eVersionNotSupported;
        FillInfo(rec, info);
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIInfos: Description = %s\n",
                         info.Description.GetString());
        return VtDM_eOk;
      },
      VtDM_eBadSecondParams);
}

VtDM_Status Vt_getISCSIStatsInfo(VtDM_UINT32 iSCSIDeviceHandleCnt,
                                 VtDM_UINT32* pISCSIDeviceHandles,
                                 VtDM_ISCSI_STATS_R_INFO** pInfo) {
  VtOp op("Vt_getISCSIStatsInfo");
  if (!op.Host() || !op.Check(iSCSIDeviceHandleCnt != 0, VtDM_eBadFirstParams) ||
      !op.Check(pInfo != nullptr, VtDM_eBadSecondParams) ||
      !op.Check(pISCSIDeviceHandles != nullptr, VtDM_eBadThirdParams) ||
      !op.Check(pInfo[0] != nullptr, VtDM_eBadSecondParams))
    return op.Failed();
  return VtReadEach<TmISCSIDevice>(
      op, kIscsiDeviceDeviceRule, iSCSIDeviceHandleCnt, pISCSIDeviceHandles, pInfo,
      [&](TmISCSIDevice& device, VtDM_ISCSI_STATS_R_INFO& rec) {
        ISCSI_STATS_R_INFO stats;
        ErrorStatus es = device.GetISCSIStatsInfo(stats);
        if (es != eOk) return getStatusCode(es);
        if (!VtVersionOk(rec)) return VtDM_eVersionNotSupported;
        IscsiDeviceFillStats(rec, stats);
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIStatsInfo: UniqueAdapterId = %llu\n",
                         static_cast<unsigned long long>(rec.UniqueAdapterId));
        return VtDM_eOk;
      },
      VtDM_eBadSecondParams, "Vt_getISCSIStatsInfo: lookupHandle pISCSIDeviceHandles[i]  = %u");
}

VtDM_Status Vt_getISCSINegotiationInfo(VtDM_UINT32 iSCSIDeviceHandleCnt,
                                       VtDM_UINT32* pISCSIDeviceHandles,
                                       VtDM_ISCSI_NEGOTIATION_R_INFO** pInfo) {
  return VtReadFrame<TmISCSIDevice>(
      "Vt_getISCSINegotiationInfo", kIscsiDeviceDeviceRule, iSCSIDeviceHandleCnt, pISCSIDeviceHandles,
      pInfo,
      [&] {
        if (iSCSIDeviceHandleCnt == 0) return VtDM_eBadFirstParams;
        if (pInfo == nullptr) return VtDM_eBadThirdParams;
        if (pISCSIDeviceHandles == nullptr) return VtDM_eBadSecondParams;
        if (pInfo[0] == nullptr) return VtDM_eBadThirdParams;
        return VtDM_eOk;
      },
      [](TmISCSIDevice& device, VtDM_ISCSI_NEGOTIATION_R_INFO& rec) {
        ISCSI_NEGOTIATION_R_INFO info;
        ErrorStatus es = device.GetNegotiationInfo(info);
        if (es != eOk) return getStatusCode(es);
        if (!VtVersionOk(rec)) return VtDM_eVersionNotSupported;
        FillNegotiation(rec, info);
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSINegotiationInfo: MaxConnections  = %d\n",
                         static_cast<int>(rec.MaxConnections));
        return VtDM_eOk;
      });
}

VtDM_Status Vt_getISCSIIPv4Addresses(VtDM_UINT32 uiSCSIHandle, VtDM_UINT32* pAddressCount,
                                     VtDM_ISCSI_IPV4_RT** pAddresses) {
  return AddressesOf("Vt_getISCSIIPv4Addresses", uiSCSIHandle, pAddressCount, pAddresses);
}

VtDM_Status Vt_getISCSIIPv6Addresses(VtDM_UINT32 uiSCSIHandle, VtDM_UINT32* pAddressCount,
                                     VtDM_ISCSI_IPV6_RT** pAddresses) {
  return AddressesOf("Vt_getISCSIIPv6Addresses", uiSCSIHandle, pAddressCount, pAddresses);
}

VtDM_Status Vt_RuniSCSIDiagnostic(VtDM_UINT32 iSCSIHandle, VtDM_UINT64* pNoOfDiags,
                                  VtDM_DiagParams** pDiagParams) {
  if (pNoOfDiags == nullptr) return VtDM_eBadSecondParams;
  if (pDiagParams == nullptr || pDiagParams[0] == nullptr) return VtDM_eBadThirdParams;
  VtDM_DiagParams& rec = *pDiagParams[0];
  VtDM_UINT32 result = rec.Reserved[3];
  VtOp op("Vt_RuniSCSIDiagnostic");
  TmISCSIDevicePtr device;
  if (!op.Host() || !op.Lookup(kIscsiDeviceDeviceRule, iSCSIHandle, device) ||
      !op.Block(iSCSIHandle, ISCSI_DIAGNOSTIC))
    return op.Failed();
  TslyString address;
  if (rec.IPAddress.sin_family == 2)
    IPv4NumToStr(rec.IPAddress.addr_ipv4, address);
  else
    IPv6NumToStr(rec.IPAddress.addr_ipv6, address);
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_RuniSCSIDiagnostic: strIP %s.\n", address.GetString());
  if (rec.Version < 2) return VtDM_eNotSupported;
  // The iface name is read within its field, terminated or not.
  char iface[sizeof rec.iFaceFileName + 1] = {};
  memcpy(iface, rec.iFaceFileName, sizeof rec.iFaceFileName);
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_RuniSCSIDiagnostic: iFaceFileName %s.\n", iface);
  ErrorStatus es = device->ISCSIPing(address, 4, 32, 1, result, TslyString(iface));
  rec.Reserved[3] = result;
  if (es != eOk) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_RuniSCSIDiagnostic: ISCSIPing() failed %d .\n",
                     static_cast<int>(es));
    return getStatusCode(es);
  }
  VtDM_Status status = Vt_addEvent(iSCSIHandle, ISCSI_DIAGNOSTIC);
  if (status == VtDM_eOk) op.Done();
  return status;
}
