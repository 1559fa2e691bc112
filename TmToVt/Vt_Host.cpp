// Adapter operations: the adapter entry (by position, by handle, for a list
// of handles), its VPD keywords and firmware versions, and the adapter-wide
// port-mode parameter (read, value descriptions, write).
#include "VtCallFrame.h"
#include "VtMacText.h"
#include "VtParamOps.h"

#include "Clock.h"
#include "TmFunction.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "VtSharedMem.h"

#include <map>
#include <vector>

namespace {

// Fills the entry from the adapter's record and its three getters. The list
// form reports flags, maximum speed, link setting and OEM mode in
// Reserved[0..3] instead of their named fields.
void FillAdapterEntry(TmPhysicalAdapter& adapter, const PHYSICAL_ADAPTER_R_INFO& in,
                      VtDM_AdapterEntry& out, bool listForm) {
  VtCopyText(out.Description, in.Description);
  VtCopyText(out.Title, in.Title);
  VtCopyText(out.Manufacturer, in.Manufacturer);
  VtCopyText(out.ASICVersion, in.ASICVersion);
  VtMacFromText(adapter.GetBackupMACAddress(), out.BackupMACAddress);
  out.VendorID = in.VendorID;
  out.DeviceID = in.DeviceID;
  out.SubsystemVendorID = in.SubsystemVendorID;
  out.SubsystemID = in.SubsystemID;
  if (listForm) {
    out.Reserved[0] = in.flags;
    out.Reserved[1] = in.MaxSpeed;
    out.Reserved[2] = in.linkSetting;
    out.Reserved[3] = in.OEMMode;
  } else {
    out.Flags = in.flags;
    out.MaxSpeed = in.MaxSpeed;
    out.LinkSetting = in.linkSetting;
    out.OEMMode = in.OEMMode;
  }
  out.SlotNumber = in.SlotNumber;
  out.BusType = static_cast<eVtDM_BusType>(in.BusType);
  out.BusMode = static_cast<eVtDM_BusMode>(in.BusMode);
  out.PCIESpeed = static_cast<eVtDM_PCIESpeed>(in.PCIESpeed);
  out.BusSpeed = static_cast<eVtDM_BusSpeed>(in.BusSpeed);
  out.BusWidth = static_cast<eVtDM_BusWidth>(in.BusWidth);
  out.AdapterType = static_cast<eVtDM_AdapterType>(in.NicType);
  out.ChipRevID = in.ChipRevID;
  out.InternalRamSize = in.InternalRamSize;
  out.BarSize = in.BarSize;
  out.MemBaseLow2 = in.MemBaseLow2;
  out.MemBaseHigh2 = in.MemBaseHigh2;
  out.RBXVendorFlags = adapter.GetRBXVendorFlag();
  out.iSCSIBootFlags = adapter.GetiSCSIBootFlag();
  out.NVRAMSize = in.NVRAMSize;
  out.InterruptInfo.IntType = in.InterruptInfo.IntType;
  out.InterruptInfo.Charactristic.LineBased.IntPin =
      in.InterruptInfo.Charactristic.LineBased.IntPin;
  out.InterruptInfo.Charactristic.LineBased.IntLine =
      in.InterruptInfo.Charactristic.LineBased.IntLine;
  out.InterruptInfo.Charactristic.Msi.NumOfEnabledMsgs =
      in.InterruptInfo.Charactristic.Msi.NumOfEnabledMsgs;
  out.InterruptInfo.Charactristic.Msi.NumOfCapableMsgs =
      in.InterruptInfo.Charactristic.Msi.NumOfCapableMsgs;
}

TmPhysicalAdapter* LookupAdapter(const char* op, VtDM_UINT32 handle) {
  TmPhysicalAdapter* adapter = VtLookup<TmPhysicalAdapter>(kVtDM_PhysicalDevice, handle);
  if (adapter == nullptr)
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: lookupHandle FAILED status  = %d \n", op,
                     static_cast<int>(HASH_NOT_FOUND));
  return adapter;
}

// Common start of the adapter's parameter operations: the adapter, its port
// 0 and that port's function 0, which must be of the Zr4 generation.
VtDM_Status AdapterOfZr4(const char* op, VtDM_UINT32 nHash, TmPhysicalAdapterPtr& adapter,
                         TmPhysicalPortPtr& port) {
  adapter = VtLookup<TmPhysicalAdapter>(kVtDM_PhysicalDevice, nHash);
  if (!adapter) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: lookupHandle FAILED HASH_NOT_FOUND %u .\n", op, nHash);
    return VtDM_eAdapterHashNotFound;
  }
  if (adapter->GetPhyPort(static_cast<U16>(0), port) != eOk || !port) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: lookupHandle FAILED HASH_NOT_FOUND %u .\n", op, nHash);
    return VtDM_ePhyPortNotFound;
  }
  TmFunctionPtr func;
  ErrorStatus rc = port->GetFunction(static_cast<U16>(0), func);
  if (rc != eOk) return getStatusCode(rc);
  if (!func) return VtDM_eInvalidTmFunction;
  if (!func->IsZr4()) return VtDM_eFeatureNotSupported;
  return VtDM_eOk;
}

// The elapsed milliseconds of an operation, then its "Out." line.
void TraceElapsedOut(const char* op, uint64_t start) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: elapsed %llu ms\n", op,
                   static_cast<unsigned long long>(vtdm::MonotonicMs() - start));
  VtTraceOut(op);
}

}  // namespace

// ---- VPD and firmware --------------------------------------------------------

VtDM_Status Vt_getVPDInfo(VtDM_UINT32 uAdapterHandle, VtDM_UINT32* pVPDCount,
                          VtDM_VPD_INFO** pVPDInfos) {
  static const char kOp[] = "Vt_getVPDInfo";
  VtTraceIn(kOp);
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eHostNotFound;
  if (pVPDInfos != nullptr && *pVPDCount == 0) return VtDM_eBadSecondParams;
  const VtDM_UINT32 room = pVPDInfos != nullptr ? *pVPDCount : 0;
  TmPhysicalAdapterPtr adapter = LookupAdapter(kOp, uAdapterHandle);
  if (!adapter) return VtDM_eAdapterHashNotFound;
  std::map<TslyString, TslyString> vpd;
  ErrorStatus rc = adapter->Vt_GetVPD(vpd, pVPDCount);
  if (rc != eOk) return getStatusCode(rc);
  if (pVPDInfos == nullptr) return VtDM_eOk;
  // Keywords in byte order of their text (the map's order). The walk is
  // bounded by the adapter's count and by the array the caller passed.
  VtDM_UINT32 i = 0;
  for (auto it = vpd.begin(); it != vpd.end() && i < *pVPDCount && i < room; ++it, ++i) {
    if (pVPDInfos[i] == nullptr) continue;
    VtCopyText(pVPDInfos[i]->VPDTag, it->first);
    VtCopyText(pVPDInfos[i]->VPDValue, it->second);
  }
  VtTraceOut(kOp);
  return VtDM_eOk;
}

VtDM_Status Vt_getFirmwareInfo(VtDM_UINT32 adapterHandleID, VtDM_UINT32* pFirmwareCount,
                               VtDM_FIRMWARE_INFO** pFirmwareInfo) {
  static const char kOp[] = "Vt_getFirmwareInfo";
  LINENO_LOG.Print(TSLY_DBG_DEBUG,
                   "Vt_getFirmwareInfo:lookupHandle  adapterHandleID  = %u \n ", adapterHandleID);
  VtTraceIn(kOp);
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eHostNotFound;
  if (pFirmwareInfo != nullptr) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "Vt_getFirmwareInfo: pFirmwareInfo NOT NULL.\n ");
    if (*pFirmwareCount == 0) return VtDM_eBadSecondParams;
  }
  TmPhysicalAdapterPtr adapter = LookupAdapter(kOp, adapterHandleID);
  if (!adapter) return VtDM_eAdapterHashNotFound;
  // An adapter whose versions cannot be read reports what the list holds.
  std::map<eFirmwareType, TslyString> versions;
  adapter->GetFwVersion(versions);
  if (pFirmwareInfo == nullptr) {
    *pFirmwareCount = static_cast<VtDM_UINT32>(versions.size());
    return VtDM_eOk;
  }
  VtDM_UINT32 i = 0;
  for (auto it = versions.begin(); it != versions.end() && i < *pFirmwareCount; ++it, ++i) {
    VtDM_FIRMWARE_INFO* rec = pFirmwareInfo[i];
    if (rec == nullptr) continue;
    if (it->second.GetLength() < static_cast<int>(sizeof(rec->FirmwareVersion)))
      VtCopyText(rec->FirmwareVersion, it->second);
    rec->FirmwareType = static_cast<eVtDM_FirmwareType>(it->first);
  }
  VtTraceOut(kOp);
  return VtDM_eOk;
}

// ---- Adapter entries ---------------------------------------------------------

VtDM_Status Vt_getPhysicalAdapterInfo(VtDM_UINT32 adapterID, VtDM_AdapterEntry* pAdapterEntries) {
  static const char kOp[] = "Vt_getPhysicalAdapterInfo";
  VtTraceIn(kOp);
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eHostNotFound;
  if (pAdapterEntries == nullptr) return VtDM_eBadSecondParams;
  if (adapterID > host->GetPhyAdaptersCount()) return VtDM_eBadFirstParams;
  TmPhysicalAdapterPtr adapter;
  if (host->GetPhyAdapter(static_cast<U16>(adapterID), adapter) != eOk || !adapter)
    return VtDM_eInvalidTmPhyAdapter;
  PHYSICAL_ADAPTER_R_INFO info;
  ErrorStatus rc = adapter->GetPhyAdapterInfo(info);
  // A record that cannot be read is a failure, not an untouched success.
  if (rc != eOk) return getStatusCode(rc);
  FillAdapterEntry(*adapter, info, *pAdapterEntries, false);
  VtTraceOut(kOp);
  return VtDM_eOk;
}

VtDM_Status Vt_getPhyAdapterInfoByHandle(VtDM_UINT32 handleID,
                                         VtDM_AdapterEntry* pAdapterEntries) {
  static const char kOp[] = "Vt_getPhyAdapterInfoByHandle";
  VtTraceIn(kOp);
  if (pAdapterEntries == nullptr) return VtDM_eBadSecondParams;
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eHostNotFound;
  TmPhysicalAdapterPtr adapter = LookupAdapter(kOp, handleID);
  if (!adapter) return VtDM_eAdapterHashNotFound;
  PHYSICAL_ADAPTER_R_INFO info;
  ErrorStatus rc = adapter->GetPhyAdapterInfo(info);
  if (rc != eOk) return getStatusCode(rc);
  FillAdapterEntry(*adapter, info, *pAdapterEntries, false);
  VtTraceOut(kOp);
  return VtDM_eOk;
}

VtDM_Status Vt_GetAdapterInfo(VtDM_UINT32 uAdapterHandleCount, VtDM_UINT32* pAdapterHandles,
                              VtDM_AdapterEntry** pAdapterEntries) {
  static const char kOp[] = "Vt_GetAdapterInfo";
  VtTraceIn(kOp);
  if (pAdapterEntries == nullptr) return VtDM_eBadSecondParams;
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eHostNotFound;
  if (host->GetPhyAdaptersCount() < uAdapterHandleCount) return VtDM_eBadFirstParams;
  if (uAdapterHandleCount == 0) {
    VtTraceOut(kOp);
    return VtDM_eOk;
  }
  if (pAdapterHandles == nullptr) return VtDM_eBadSecondParams;
  if (pAdapterEntries[0] == nullptr) return VtDM_eBadThirdParams;
  TmPhysicalAdapterPtr adapter;
  for (VtDM_UINT32 i = 0;; ++i) {
    adapter = LookupAdapter(kOp, pAdapterHandles[i]);
    if (!adapter) return VtDM_eAdapterHashNotFound;
    PHYSICAL_ADAPTER_R_INFO info;
    if (adapter->GetPhyAdapterInfo(info) != eOk) return VtDM_eBadSecondParams;
    FillAdapterEntry(*adapter, info, *pAdapterEntries[i], true);
    if (i + 1 == uAdapterHandleCount) break;
    if (pAdapterEntries[i + 1] == nullptr) return VtDM_eBadThirdParams;
  }
  VtTraceOut(kOp);
  return VtDM_eOk;
}

// ---- Port-mode parameter -----------------------------------------------------

VtDM_Status Vt_getAdvancedParams_adapter(VtDM_UINT32 nHash, VtDM_UINT32* pParamCount,
                                         VtDM_ADVANCED_PARAM_INFO** pParams, VtDM_UINT32) {
  static const char kOp[] = "Vt_getAdvancedParams_adapter";
  VtTraceIn(kOp);
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eHostNotFound;
  const uint64_t start = vtdm::MonotonicMs();
  TmPhysicalAdapterPtr adapter;
  TmPhysicalPortPtr port;
  VtDM_Status status = AdapterOfZr4(kOp, nHash, adapter, port);
  if (status != VtDM_eOk) return status;
  status = vtdm_params::ServeParams(
      kOp, "GetPortModeAdvancedParams",
      [&](auto& params, auto& enums) { return adapter->GetPortModeAdvancedParams(params, enums, true); },
      pParamCount, pParams);
  if (status == VtDM_eOk && pParams != nullptr) TraceElapsedOut(kOp, start);
  return status;
}

VtDM_Status Vt_getParamValuesDesc_adapter(VtDM_UINT32 nHash, VtDM_UINT32* pEnumValuesCount,
                                          VtDM_ENUM_VALUE_DESC_PAIR_V2** pEnumValuesDescPairs,
                                          VtDM_UINT32) {
  static const char kOp[] = "Vt_getParamValuesDesc_adapter";
  VtTraceIn(kOp);
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eHostNotFound;
  TmPhysicalAdapterPtr adapter;
  TmPhysicalPortPtr port;
  VtDM_Status status = AdapterOfZr4(kOp, nHash, adapter, port);
  if (status != VtDM_eOk) return status;
  status = vtdm_params::ServeValues(
      [&](auto& params, auto& enums) { return adapter->GetPortModeAdvancedParams(params, enums, false); },
      pEnumValuesCount, pEnumValuesDescPairs);
  if (status == VtDM_eOk && pEnumValuesDescPairs != nullptr) VtTraceOut(kOp);
  return status;
}

VtDM_Status Vt_setAdvancedParams_adapter(VtDM_UINT32 nHash, VtDM_UINT32 nParamCount,
                                         VtDM_ADVANCED_PARAM_INFO** pParams,
                                         VtDM_Boolean bDeferReset,
                                         VtDM_Boolean bIgnoreNonMatchingParams, VtDM_UINT32) {
  static const char kOp[] = "Vt_setAdvancedParams_adapter";
  VtSMBlockingHelper guard;
  VtTraceIn(kOp);
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eHostNotFound;
  if (pParams == nullptr) return VtDM_eBadThirdParams;
  if (nParamCount == 0) return VtDM_eBadSecondParams;
  const uint64_t start = vtdm::MonotonicMs();
  TmPhysicalAdapterPtr adapter;
  TmPhysicalPortPtr port;
  VtDM_Status status = AdapterOfZr4(kOp, nHash, adapter, port);
  if (status != VtDM_eOk) return status;
  guard.VtSetBlocking(nHash, SET_ADVANCED_PARAMS);
  if (!guard.VtIsBlocked()) return VtDM_eSMInBusyState;
  // The adapter's own counter is compared and advanced: the shared segment's
  // number is the adapter handle's, so the object must be the adapter too.
  status = vtdm_params::WriteParams(
      "Vt_setAdvancedParams_adapter: SetPortModeAdvancedParams", *adapter, nHash, nParamCount,
      pParams, [&](auto& params) {
        return adapter->SetPortModeAdvancedParams(params, bDeferReset == 1,
                                                  bIgnoreNonMatchingParams == 1);
      });
  if (status == VtDM_eOk) TraceElapsedOut(kOp, start);
  return status;
}
