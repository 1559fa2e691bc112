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

// The entry by its field list's om column (VtDMAdapterFields.h): the list
// form reports flags, maximum speed, link setting and OEM mode in the
// Reserved words instead of their named fields.
#define VT_AE_OM(a, kind, n, name, om, oname, wire, wname) \
  VTDM_CAT(VT_AE_OM_, om)(kind, n, name, oname, wname)
#define VT_AE_OM_O(kind, n, name, oname, wname) VTDM_CAT(VT_AE_OM_O_, kind)(n, name, oname)
#define VT_AE_OM_O_TEXT(n, name, oname) VtCopyText(out.name, in.oname);
#define VT_AE_OM_O_U32(n, name, oname) out.name = in.oname;
#define VT_AE_OM_O_ENUM(n, name, oname) out.name = static_cast<n>(in.oname);
#define VT_AE_OM_O_REC(n, name, oname) FillInterrupt(in.oname, out.name);
#define VT_AE_OM_O_RES(kind, n, name, oname, wname) \
  if (listForm)                                        \
    out.Reserved[wname] = in.oname;                    \
  else                                                 \
    out.name = in.oname;
#define VT_AE_OM_O_CALL(kind, n, name, oname, wname) out.name = adapter.oname();
#define VT_AE_OM_O_MAC(kind, n, name, oname, wname) VtMacFromText(adapter.oname(), out.name);
#define VT_AE_OM_NO_OM(kind, n, name, oname, wname)

// The interrupt data by its list's om column: the same path on both sides.
#define VT_IRQ_OM(a, kind, n, path, view, om, wname) VTDM_CAT(VT_IRQ_OM_, om)(path)
#define VT_IRQ_OM_O(path) out.path = in.path;
#define VT_IRQ_OM_NO_OM(path)

void FillInterrupt(const Vt_INTERRUPT_INFO& in, VtDM_INTERRUPT_INFO& out) {
  VTDM_INTERRUPT_INFO_FIELDS(VT_IRQ_OM, _)
}

void FillAdapterEntry(TmPhysicalAdapter& adapter, const PHYSICAL_ADAPTER_R_INFO& in,
                      VtDM_AdapterEntry& out, bool listForm) {
  VTDM_ADAPTER_ENTRY_FIELDS(VT_AE_OM, _)
}

// The adapter of the entry, VPD and firmware operations, and of the
// port-mode operations.
const VtLookupRule kAdapterRule = {kVtDM_PhysicalDevice, VtDM_eAdapterHashNotFound,
                                   VtLookupTrace::kStatus};
const VtLookupRule kZr4AdapterRule = {kVtDM_PhysicalDevice, VtDM_eAdapterHashNotFound,
                                      VtLookupTrace::kHandleAfter};

// Common start of the adapter's parameter operations: the adapter, its port
// 0 and that port's function 0, which must be of the Zr4 generation.
bool AdapterOfZr4(VtOp& op, VtDM_UINT32 nHash, TmPhysicalAdapterPtr& adapter) {
  if (!op.Lookup(kZr4AdapterRule, nHash, adapter)) return false;
  TmPhysicalPortPtr port;
  if (!vtdm_params::FirstPort(*adapter, port)) {
    VtTraceLookup(VtLookupTrace::kHandleAfter, op.Name(), nHash);
    return op.Fail(VtDM_ePhyPortNotFound);
  }
  return op.Ok(vtdm_params::FirstFunctionIsZr4(*port));
}

// The elapsed milliseconds of an operation, then its "Out." line.
void TraceElapsedOut(const VtOp& op, uint64_t start) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: elapsed %llu ms\n", op.Name(),
                   static_cast<unsigned long long>(vtdm::MonotonicMs() - start));
  op.Done();
}

}  // namespace

// ---- VPD and firmware --------------------------------------------------------

namespace {

// A keyword or firmware record from one entry of the adapter's map, by its
// field list's om column (VtDMAdapterFields.h).
#define VT_KV_OM(a, kind, n, name, om, ...) VTDM_CAT(VT_KV_, om)(kind, n, name)
#define VT_KV_O_KEY(kind, n, name) VTDM_CAT(VT_KV_KEY_, kind)(n, name)
#define VT_KV_KEY_TEXT(n, name) VtCopyText(out.name, entry.first);
#define VT_KV_KEY_ENUM(n, name) out.name = static_cast<n>(entry.first);
#define VT_KV_O_VALUE(kind, n, name) VtCopyText(out.name, entry.second);
#define VT_KV_O_FIT(kind, n, name) \
  if (entry.second.GetLength() < static_cast<int>(sizeof(out.name))) VtCopyText(out.name, entry.second);
#define VT_KV_NO_OM(kind, n, name)

template <class Entry>
void FillVpd(const Entry& entry, VtDM_VPD_INFO& out) {
  VTDM_VPD_INFO_FIELDS(VT_KV_OM, _)
}

template <class Entry>
void FillFirmware(const Entry& entry, VtDM_FIRMWARE_INFO& out) {
  VTDM_FIRMWARE_INFO_FIELDS(VT_KV_OM, _)
}

}  // namespace

VtDM_Status Vt_getVPDInfo(VtDM_UINT32 uAdapterHandle, VtDM_UINT32* pVPDCount,
                          VtDM_VPD_INFO** pVPDInfos) {
  VtOp op("Vt_getVPDInfo");
  TmPhysicalAdapterPtr adapter;
  std::map<TslyString, TslyString> vpd;
  if (!op.Host() || !op.Check(pVPDInfos == nullptr || *pVPDCount != 0, VtDM_eBadSecondParams))
    return op.Failed();
  const VtDM_UINT32 room = pVPDInfos != nullptr ? *pVPDCount : 0;
  if (!op.Lookup(kAdapterRule, uAdapterHandle, adapter) ||
      !op.Model(adapter->Vt_GetVPD(vpd, pVPDCount)))
    return op.Failed();
  if (pVPDInfos == nullptr) return VtDM_eOk;
  // Keywords in byte order of their text (the map's order). The walk is
  // bounded by the adapter's count and by the array the caller passed.
  VtDM_UINT32 i = 0;
  for (auto it = vpd.begin(); it != vpd.end() && i < *pVPDCount && i < room; ++it, ++i) {
    if (pVPDInfos[i] != nullptr) FillVpd(*it, *pVPDInfos[i]);
  }
  return op.Done();
}

VtDM_Status Vt_getFirmwareInfo(VtDM_UINT32 adapterHandleID, VtDM_UINT32* pFirmwareCount,
                               VtDM_FIRMWARE_INFO** pFirmwareInfo) {
  LINENO_LOG.Print(TSLY_DBG_DEBUG,
                   "Vt_getFirmwareInfo:lookupHandle  adapterHandleID  = %u \n ", adapterHandleID);
  VtOp op("Vt_getFirmwareInfo");
  TmPhysicalAdapterPtr adapter;
  if (!op.Host()) return op.Failed();
  if (pFirmwareInfo != nullptr) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "Vt_getFirmwareInfo: pFirmwareInfo NOT NULL.\n ");
    if (!op.Check(*pFirmwareCount != 0, VtDM_eBadSecondParams)) return op.Failed();
  }
  if (!op.Lookup(kAdapterRule, adapterHandleID, adapter)) return op.Failed();
  // An adapter whose versions cannot be read reports what the list holds.
  std::map<eFirmwareType, TslyString> versions;
  adapter->GetFwVersion(versions);
  if (pFirmwareInfo == nullptr) {
    *pFirmwareCount = static_cast<VtDM_UINT32>(versions.size());
    return VtDM_eOk;
  }
  VtDM_UINT32 i = 0;
  for (auto it = versions.begin(); it != versions.end() && i < *pFirmwareCount; ++it, ++i) {
    if (pFirmwareInfo[i] != nullptr) FillFirmware(*it, *pFirmwareInfo[i]);
  }
  return op.Done();
}

// ---- Adapter entries ---------------------------------------------------------

VtDM_Status Vt_getPhysicalAdapterInfo(VtDM_UINT32 adapterID, VtDM_AdapterEntry* pAdapterEntries) {
  VtOp op("Vt_getPhysicalAdapterInfo");
  TmPhysicalAdapterPtr adapter;
  PHYSICAL_ADAPTER_R_INFO info;
  // A record that cannot be read is a failure, not an untouched success.
  if (!op.Host() || !op.Check(pAdapterEntries != nullptr, VtDM_eBadSecondParams) ||
      !op.Check(adapterID <= op.host().GetPhyAdaptersCount(), VtDM_eBadFirstParams) ||
      !op.Check(op.host().GetPhyAdapter(static_cast<U16>(adapterID), adapter) == eOk && adapter,
                VtDM_eInvalidTmPhyAdapter) ||
      !op.Model(adapter->GetPhyAdapterInfo(info)))
    return op.Failed();
  FillAdapterEntry(*adapter, info, *pAdapterEntries, false);
  return op.Done();
}

VtDM_Status Vt_getPhyAdapterInfoByHandle(VtDM_UINT32 handleID,
                                         VtDM_AdapterEntry* pAdapterEntries) {
  VtOp op("Vt_getPhyAdapterInfoByHandle");
  TmPhysicalAdapterPtr adapter;
  PHYSICAL_ADAPTER_R_INFO info;
  if (!op.Check(pAdapterEntries != nullptr, VtDM_eBadSecondParams) || !op.Host() ||
      !op.Lookup(kAdapterRule, handleID, adapter) || !op.Model(adapter->GetPhyAdapterInfo(info)))
    return op.Failed();
  FillAdapterEntry(*adapter, info, *pAdapterEntries, false);
  return op.Done();
}

VtDM_Status Vt_GetAdapterInfo(VtDM_UINT32 uAdapterHandleCount, VtDM_UINT32* pAdapterHandles,
                              VtDM_AdapterEntry** pAdapterEntries) {
  VtOp op("Vt_GetAdapterInfo");
  if (!op.Check(pAdapterEntries != nullptr, VtDM_eBadSecondParams) || !op.Host() ||
      !op.Check(op.host().GetPhyAdaptersCount() >= uAdapterHandleCount, VtDM_eBadFirstParams))
    return op.Failed();
  if (uAdapterHandleCount == 0) return op.Done();
  if (!op.Check(pAdapterHandles != nullptr, VtDM_eBadSecondParams) ||
      !op.Check(pAdapterEntries[0] != nullptr, VtDM_eBadThirdParams))
    return op.Failed();
  return VtReadEach<TmPhysicalAdapter>(
      op, kAdapterRule, uAdapterHandleCount, pAdapterHandles, pAdapterEntries,
      [](TmPhysicalAdapter& adapter, VtDM_AdapterEntry& rec) {
        PHYSICAL_ADAPTER_R_INFO info;
        if (adapter.GetPhyAdapterInfo(info) != eOk) return VtDM_eBadSecondParams;
        FillAdapterEntry(adapter, info, rec, true);
        return VtDM_eOk;
      });
}

// ---- Port-mode parameter -----------------------------------------------------

VtDM_Status Vt_getAdvancedParams_adapter(VtDM_UINT32 nHash, VtDM_UINT32* pParamCount,
                                         VtDM_ADVANCED_PARAM_INFO** pParams, VtDM_UINT32) {
  VtOp op("Vt_getAdvancedParams_adapter");
  if (!op.Host()) return op.Failed();
  const uint64_t start = vtdm::MonotonicMs();
  TmPhysicalAdapterPtr adapter;
  if (!AdapterOfZr4(op, nHash, adapter)) return op.Failed();
  VtDM_Status status = vtdm_params::ServeParams(
      op.Name(), "GetPortModeAdvancedParams",
      [&](auto& params, auto& enums) { return adapter->GetPortModeAdvancedParams(params, enums, true); },
      pParamCount, pParams);
  if (status == VtDM_eOk && pParams != nullptr) TraceElapsedOut(op, start);
  return status;
}

VtDM_Status Vt_getParamValuesDesc_adapter(VtDM_UINT32 nHash, VtDM_UINT32* pEnumValuesCount,
                                          VtDM_ENUM_VALUE_DESC_PAIR_V2** pEnumValuesDescPairs,
                                          VtDM_UINT32) {
  VtOp op("Vt_getParamValuesDesc_adapter");
  TmPhysicalAdapterPtr adapter;
  if (!op.Host() || !AdapterOfZr4(op, nHash, adapter)) return op.Failed();
  VtDM_Status status = vtdm_params::ServeValues(
      [&](auto& params, auto& enums) { return adapter->GetPortModeAdvancedParams(params, enums, false); },
      pEnumValuesCount, pEnumValuesDescPairs);
  if (status == VtDM_eOk && pEnumValuesDescPairs != nullptr) op.Done();
  return status;
}

VtDM_Status Vt_setAdvancedParams_adapter(VtDM_UINT32 nHash, VtDM_UINT32 nParamCount,
                                         VtDM_ADVANCED_PARAM_INFO** pParams,
                                         VtDM_Boolean bDeferReset,
                                         VtDM_Boolean bIgnoreNonMatchingParams, VtDM_UINT32) {
  VtOp op("Vt_setAdvancedParams_adapter");
  if (!op.Host() || !op.Check(pParams != nullptr, VtDM_eBadThirdParams) ||
      !op.Check(nParamCount != 0, VtDM_eBadSecondParams))
    return op.Failed();
  const uint64_t start = vtdm::MonotonicMs();
  TmPhysicalAdapterPtr adapter;
  if (!AdapterOfZr4(op, nHash, adapter) || !op.Block(nHash, SET_ADVANCED_PARAMS))
    return op.Failed();
  // The adapter's own counter is compared and advanced: the shared segment's
  // number is the adapter handle's, so the object must be the adapter too.
  VtDM_Status status = vtdm_params::WriteParams(
      "Vt_setAdvancedParams_adapter: SetPortModeAdvancedParams", *adapter, nHash, nParamCount,
      pParams, [&](auto& params) {
        return adapter->SetPortModeAdvancedParams(params, bDeferReset == 1,
                                                  bIgnoreNonMatchingParams == 1);
      });
  if (status == VtDM_eOk) TraceElapsedOut(op, start);
  return status;
}

#undef VT_AE_OM
#undef VT_AE_OM_O
#undef VT_AE_OM_O_TEXT
#undef VT_AE_OM_O_U32
#undef VT_AE_OM_O_ENUM
#undef VT_AE_OM_O_REC
#undef VT_AE_OM_O_RES
#undef VT_AE_OM_O_CALL
#undef VT_AE_OM_O_MAC
#undef VT_AE_OM_NO_OM
#undef VT_IRQ_OM
#undef VT_IRQ_OM_O
#undef VT_IRQ_OM_NO_OM
#undef VT_KV_OM
#undef VT_KV_O_KEY
#undef VT_KV_KEY_TEXT
#undef VT_KV_KEY_ENUM
#undef VT_KV_O_VALUE
#undef VT_KV_O_FIT
#undef VT_KV_NO_OM
