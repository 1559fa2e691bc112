// Advanced driver parameters of a function or NIC device (list, value
// descriptions, write), the dispatch of adapter and port handles to their
// own parameter operations, and the carrying of a changed "SpeedDuplex" to
// the sibling functions of a Zr4 adapter's port (KL) or adapter (JW).
#include "VtCallFrame.h"
#include "VtParamOps.h"

#include "TmFunction.h"
#include "TmNdisDevice.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "VtSharedMem.h"

#include <strings.h>

#include <cstdlib>

#include <memory>
#include <vector>

namespace {

const char kSpeedDuplex[] = "SpeedDuplex";
const VtChange kAdvParamsSetAdvancedParams = {SET_ADVANCED_PARAMS, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0};
// Adapter family bits of the device-access adapter record's flags: the KL
// and JW sub-families of the Zr4 generation.
constexpr U32 VTMK8YXX_KLDEVICE = 0x10;
constexpr U32 VTMK8YXX_JWDEVICE = 0x20;

bool IsSpeedDuplex(const TslyString& name) {
  return strcasecmp(name.GetString(), kSpeedDuplex) == 0;
}

// Reads the lists of a function or NIC device handle.
struct ParamLists {
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
};

VtDM_Status ReadLists(TmTslyObj* obj, eVtDM_ObjectType kind, bool cached, ParamLists& lists) {
  ErrorStatus rc = eNotSupported;
  if (kind == kVtDM_Function) {
    rc = static_cast<TmFunction*>(obj)->GetTslyNicParams(lists.params, lists.enums, cached);
  } else if (kind == kVtDM_NDIS) {
    rc = static_cast<TmNdisDevice*>(obj)->GetTslyNicParams(lists.params, lists.enums, cached);
  } else {
    return VtDM_eFeatureNotSupported;
  }
  return rc == eOk ? VtDM_eOk : getStatusCode(rc);
}

// Function 0 of port 0 of an adapter, or of a port; its generation decides
// whether the adapter- or port-level operations serve the handle.
VtDM_Status AdvParamsFirstFunctionIsZr4(TmTslyObj* obj, eVtDM_ObjectType kind) {
  TmPhysicalPortPtr port;
  if (kind != kVtDM_PhysicalDevice)
    port = static_cast<TmPhysicalPort*>(obj);
  else if (!vtdm_params::FirstPort(*static_cast<TmPhysicalAdapter*>(obj), port))
    return VtDM_ePhyPortNotFound;
  return vtdm_params::FirstFunctionIsZr4(*port);
}

// An adapter or port handle is served by the adapter's or port's own
// operation (adapter() or port()) once its function 0 is of the Zr4
// generation; *status gets the answer. False for the other kinds.
template <class Adapter, class Port>
bool ServedByHardware(TmTslyObj* obj, eVtDM_ObjectType kind, VtDM_Status* status, Adapter adapter,
                      Port port) {
  if (kind != kVtDM_PhysicalDevice && kind != kVtDM_PhysicalPort) return false;
  *status = AdvParamsFirstFunctionIsZr4(obj, kind);
  if (*status == VtDM_eOk) *status = kind == kVtDM_PhysicalDevice ? adapter() : port();
  return true;
}

// The object of a parameter operation's handle, of any kind.
const VtLookupRule kAnyRule = {kVtDM_TypeUnknown, VtDM_eHashNotFound, VtLookupTrace::kHandle};
const VtLookupRule kAnyQuietRule = {kVtDM_TypeUnknown, VtDM_eHashNotFound, VtLookupTrace::kNone};

// The function of a function or NIC device handle's object.
TmFunction* AdvParamsFunctionOf(TmTslyObj* obj, eVtDM_ObjectType kind) {
  if (kind == kVtDM_Function) return static_cast<TmFunction*>(obj);
  TmTslyObj* parent = obj->GetParent();
  if (parent == nullptr || parent->GetObjType() != kFunction) return nullptr;
  return static_cast<TmFunction*>(parent);
}

}  // namespace

// ---- Reads -------------------------------------------------------------------

VtDM_Status Vt_getAdvancedParams(VtDM_UINT32 nHash, VtDM_UINT32* pParamCount,
                                 VtDM_ADVANCED_PARAM_INFO** pParams) {
  VtOp op("Vt_getAdvancedParams");
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  KzxAutoRefCountObjPtr<TmTslyObj> obj;
  if (!op.Host() || !op.LookupAny(kAnyRule, nHash, obj, &kind)) return op.Failed();
  VtDM_Status served = VtDM_eOk;
  if (ServedByHardware(
          obj, kind, &served,
          [&] { return Vt_getAdvancedParams_adapter(nHash, pParamCount, pParams, 1); },
          [&] { return Vt_getAdvancedParams_V2(nHash, pParamCount, pParams, 1); }))
    return served;
  ParamLists lists;
  // The counting call re-reads a stale cache; the filling call serves it.
  VtDM_Status status = ReadLists(obj, kind, pParams != nullptr, lists);
  if (status != VtDM_eOk) return status;
  if (pParams == nullptr) {
    *pParamCount = static_cast<VtDM_UINT32>(lists.params.size());
    return VtDM_eOk;
  }
  if (*pParamCount == 0) return VtDM_eBadSecondParams;
  for (const auto& p : lists.params)
    if (IsSpeedDuplex(p.Name))
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: %s current value %u\n", op.Name(),
                       p.Name.GetString(), p.EnumCurrentValue);
  status = vtdm_params::FillParams(lists.params, *pParamCount, pParams,
                                   vtdm_params::Members::kAll);
  if (status != VtDM_eOk) return status;
  return op.Done();
}

VtDM_Status Vt_getEnumParamValuesDesc(VtDM_UINT32 uFuncOrNdisHandle, VtDM_UINT8* pEnumParamName,
                                      VtDM_UINT32* pEnumValuesCount,
                                      VtDM_ENUM_VALUE_DESC_PAIR** pEnumValuesDescPairs) {
  VtOp op("Vt_getEnumParamValuesDesc");
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  KzxAutoRefCountObjPtr<TmTslyObj> obj;
  if (!op.Host() || !op.Check(pEnumParamName != nullptr, VtDM_eBadSecondParams) ||
      !op.LookupAny(kAnyQuietRule, uFuncOrNdisHandle, obj, &kind) ||
      !op.Check(kind == kVtDM_Function || kind == kVtDM_NDIS, VtDM_eFeatureNotSupported))
    return op.Failed();
  ParamLists lists;
  VtDM_Status status = ReadLists(obj, kind, true, lists);
  if (status != VtDM_eOk) return status;
  const char* wanted = reinterpret_cast<const char*>(pEnumParamName);
  auto matches = [&](const ADVANCED_PARAM_INFO& p) {
    return p.Type == kEnumParam && strcasecmp(p.Name.GetString(), wanted) == 0;
  };
  if (pEnumValuesDescPairs == nullptr) {
    VtDM_UINT32 total = 0;
    for (const auto& p : lists.params)
      if (matches(p)) total += static_cast<VtDM_UINT32>(p.EnumPossibleValues.size());
    *pEnumValuesCount = total;
    return VtDM_eOk;
  }
  if (*pEnumValuesCount == 0) return VtDM_eBadThirdParams;
  VtDM_UINT32 j = 0;
  for (const auto& p : lists.params) {
    if (!matches(p)) continue;
    for (size_t k = 0; k < p.EnumPossibleValues.size(); ++k, ++j) {
      if (j >= *pEnumValuesCount || pEnumValuesDescPairs[j] == nullptr) continue;
      pEnumValuesDescPairs[j]->Value = p.EnumPossibleValues[k];
      VtCopyText(pEnumValuesDescPairs[j]->ValueDescription,
                 k < p.EnumValueDescriptions.size() ? p.EnumValueDescriptions[k].GetString() : "");
    }
  }
  return op.Done();
}

VtDM_Status Vt_getEnumParamValuesDesc_V2(VtDM_UINT32 nHash, VtDM_UINT32* pEnumValuesCount,
                                         VtDM_ENUM_VALUE_DESC_PAIR_V2** pEnumValuesDescPairs) {
  VtOp op("Vt_getEnumParamValuesDesc_V2");
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  KzxAutoRefCountObjPtr<TmTslyObj> obj;
  if (!op.Host() || !op.LookupAny(kAnyQuietRule, nHash, obj, &kind)) return op.Failed();
  VtDM_Status served = VtDM_eOk;
  if (ServedByHardware(
          obj, kind, &served,
          [&] {
            return Vt_getParamValuesDesc_adapter(nHash, pEnumValuesCount, pEnumValuesDescPairs, 1);
          },
          [&] { return Vt_getParamValuesDesc(nHash, pEnumValuesCount, pEnumValuesDescPairs, 1); }))
    return served;
  ParamLists lists;
  VtDM_Status status = ReadLists(obj, kind, true, lists);
  if (status != VtDM_eOk) return status;
  if (pEnumValuesDescPairs == nullptr) {
    *pEnumValuesCount = vtdm_params::CountValues(lists.enums);
    return VtDM_eOk;
  }
  if (*pEnumValuesCount == 0) return VtDM_eBadThirdParams;
  vtdm_params::FillValues(lists.enums, *pEnumValuesCount, pEnumValuesDescPairs);
  return op.Done();
}

VtDM_ENUM_VALUE_DESC_PAIR_V2** GetEnumParamValuesDescV2(VtDM_UINT32 uHandle, VtDM_UINT32* pCount,
                                                        VtDM_Status* pStatus) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = Vt_getEnumParamValuesDesc_V2(uHandle, &count, nullptr);
  if (status != VtDM_eOk) {
    if (pStatus != nullptr) *pStatus = status;
    return nullptr;
  }
  if (count == 0) {
    if (pStatus != nullptr) *pStatus = VtDM_eFailed;  // 1: nothing to list
    return nullptr;
  }
  auto** list = static_cast<VtDM_ENUM_VALUE_DESC_PAIR_V2**>(calloc(count, sizeof(VtDM_ENUM_VALUE_DESC_PAIR_V2*)));
  if (list == nullptr) return nullptr;
  for (VtDM_UINT32 i = 0; i < count; ++i) {
    list[i] = static_cast<VtDM_ENUM_VALUE_DESC_PAIR_V2*>(calloc(1, sizeof(VtDM_ENUM_VALUE_DESC_PAIR_V2)));
    if (list[i] == nullptr) {
      for (VtDM_UINT32 k = 0; k < i; ++k) free(list[k]);
      free(list);
      return nullptr;
    }
    list[i]->Version = 1;
  }
  VtDM_UINT32 filled = count;
  status = Vt_getEnumParamValuesDesc_V2(uHandle, &filled, list);
  if (pStatus != nullptr) *pStatus = status;
  if (status != VtDM_eOk) {
    // A list whose count the caller is not told could not be released.
    for (VtDM_UINT32 k = 0; k < count; ++k) free(list[k]);
    free(list);
    return nullptr;
  }
  if (pCount != nullptr) *pCount = filled;
  return list;
}

// ---- Speed propagation ---------------------------------------------------------

VtDM_UINT32 IsSpeedChanged(VtDM_UINT32 uHash, VtDM_UINT32 uNewSpeed) {
  VtDM_UINT32 count = 0;
  if (Vt_getAdvancedParams(uHash, &count, nullptr) != VtDM_eOk || count == 0) return 0;
  std::vector<VtDM_ADVANCED_PARAM_INFO> records(count);
  std::vector<VtDM_ADVANCED_PARAM_INFO*> pointers;
  for (auto& r : records) {
    memset(&r, 0, sizeof(r));
    r.Version = 1;
    pointers.push_back(&r);
  }
  if (Vt_getAdvancedParams(uHash, &count, pointers.data()) != VtDM_eOk) return 0;
  for (const auto& r : records)
    if (strncasecmp(r.Name, kSpeedDuplex, sizeof(r.Name)) == 0 && r.EnumCurrentValue != uNewSpeed)
      return 1;
  return 0;
}

VtDM_Status GetAfterSetAdvancedParams(VtDM_UINT32 uHash) {
  VtDM_UINT32 count = 0;
  if (Vt_getAdvancedParams(uHash, &count, nullptr) != VtDM_eOk || count == 0) return VtDM_eOk;
  std::vector<VtDM_ADVANCED_PARAM_INFO> records(count);
  std::vector<VtDM_ADVANCED_PARAM_INFO*> pointers;
  for (auto& r : records) {
    memset(&r, 0, sizeof(r));
    r.Version = 1;
    pointers.push_back(&r);
  }
  if (Vt_getAdvancedParams(uHash, &count, pointers.data()) != VtDM_eOk) return VtDM_eOk;
  for (const auto& r : records)
    if (strncmp(r.Name, kSpeedDuplex, sizeof(r.Name)) == 0)
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "GetAfterSetAdvancedParams: SpeedDuplex = %u\n",
                       r.EnumCurrentValue);
  return VtDM_eOk;
}

namespace {

// Sets "SpeedDuplex" of one object's cached list and writes the list back.
template <class T>
VtDM_Status WriteSpeed(T& obj, VtDM_UINT32 uNewSpeed) {
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  ErrorStatus rc = obj.GetTslyNicParams(params, enums, true);
  if (rc != eOk) return getStatusCode(rc);
  for (auto& p : params)
    if (IsSpeedDuplex(p.Name)) p.EnumCurrentValue = uNewSpeed;
  rc = obj.SetTslyNicParams(params, true, true);
  if (rc != eOk && rc != eRebootNeeded) return getStatusCode(rc);
  return VtDM_eOk;
}

// The children of a handle through a facade list, with the two-call protocol.
template <class List>
bool AdvParamsListChildren(List list, VtDM_UINT32 parent, std::vector<VtDM_UINT32>& out) {
  VtDM_UINT32 count = 0;
  if (list(parent, &count, nullptr) != VtDM_eOk || count == 0) return false;
  out.assign(count, 0);
  return list(parent, &count, out.data()) == VtDM_eOk;
}

}  // namespace

VtDM_Status updateSpeedDuplexOnOnePort(VtDM_UINT32 uHash, VtDM_UINT32 uPortHash,
                                       VtDM_UINT32 isFunc, VtDM_UINT32 uNewSpeed) {
  std::vector<VtDM_UINT32> functions;
  if (!AdvParamsListChildren(VtDM_GetFunctionHandles, uPortHash, functions)) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "updateSpeedDuplexOnOnePort: No Function in system\n");
    return VtDM_eFailed;
  }
  for (VtDM_UINT32 handle : functions) {
    if (handle == uHash) continue;
    TmFunctionPtr func = VtLookup<TmFunction>(kVtDM_Function, handle);
    if (!func) return VtDM_eHashNotFound;
    VtDM_Status status = VtDM_eOk;
    if (isFunc == 1) {
      status = WriteSpeed(*func, uNewSpeed);
    } else {
      TmNdisDevicePtr ndis;
      if (func->GetNdisDevice(ndis) != eOk || !ndis) {
        LINENO_LOG.Print(TSLY_DBG_DEBUG, "updateSpeedDuplexOnOnePort: Can't get NDIS device\n");
        continue;
      }
      if (ndis->GetObjHandle() == uHash) continue;
      status = WriteSpeed(*ndis, uNewSpeed);
    }
    if (status != VtDM_eOk) return status;
  }
  return VtDM_eOk;
}

VtDM_Status updateSpeedDuplexOnAllPorts(VtDM_UINT32 uFuncOrNdisHandle, VtDM_UINT32 uNewSpeed) {
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  TmTslyObj* obj = VtLookupAny(uFuncOrNdisHandle, &kind, nullptr);
  if (obj == nullptr) return VtDM_eHashNotFound;
  if (kind != kVtDM_Function && kind != kVtDM_NDIS) return VtDM_eFeatureNotSupported;
  const VtDM_UINT32 isFunc = kind == kVtDM_Function ? 1 : 0;
  TmTslyObj* adapter = obj->GetParent(kPhysicalDevice);
  std::vector<VtDM_UINT32> ports;
  if (adapter == nullptr || !AdvParamsListChildren(VtDM_GetPhyPortHandles, adapter->GetObjHandle(), ports)) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "updateSpeedDuplexOnAllPorts: No PhyPort in system\n");
    return VtDM_eFailed;
  }
  for (VtDM_UINT32 port : ports) {
    VtDM_Status status = updateSpeedDuplexOnOnePort(uFuncOrNdisHandle, port, isFunc, uNewSpeed);
    if (status != VtDM_eOk)
      LINENO_LOG.Print(TSLY_DBG_DEBUG, "updateSpeedDuplexOnAllPorts: port %u status %d\n", port,
                       static_cast<int>(status));
  }
  return VtDM_eOk;
}

// ---- Write -------------------------------------------------------------------

VtDM_Status Vt_setAdvancedParams(VtDM_UINT32 nHash, VtDM_UINT32 count,
                                 VtDM_ADVANCED_PARAM_INFO** pParams, VtDM_Boolean bDeferReset,
                                 VtDM_Boolean bIgnoreNonMatchingParams) {
  VtOp op("Vt_setAdvancedParams");
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  KzxAutoRefCountObjPtr<TmTslyObj> obj;
  if (!op.Host() || !op.Check(pParams != nullptr, VtDM_eBadThirdParams) ||
      !op.Check(count != 0, VtDM_eBadSecondParams) || !op.LookupAny(kAnyRule, nHash, obj, &kind))
    return op.Failed();
  VtDM_Status served = VtDM_eOk;
  if (ServedByHardware(
          obj, kind, &served,
          [&] {
            return Vt_setAdvancedParams_adapter(nHash, count, pParams, bDeferReset,
                                                bIgnoreNonMatchingParams, 1);
          },
          [&] {
            return Vt_setAdvancedParams_V2(nHash, count, pParams, bDeferReset,
                                           bIgnoreNonMatchingParams, 1);
          }))
    return served;
  TmFunction* func = nullptr;
  VtDM_UINT32 seq = 0;
  if (!op.Check(kind == kVtDM_Function || kind == kVtDM_NDIS, VtDM_eFeatureNotSupported) ||
      !op.Check((func = AdvParamsFunctionOf(obj, kind)) != nullptr, VtDM_eInvalidTmNdisDevice) ||
      !op.Block(nHash, kAdvParamsSetAdvancedParams.kind) ||
      !op.Ok(VtCheckSequence(*obj, nHash, kAdvParamsSetAdvancedParams, &seq)))
    return op.Failed();

  TmNdisDevice* ndis = kind == kVtDM_NDIS ? static_cast<TmNdisDevice*>(obj.p) : nullptr;
  const bool zr4 = ndis == nullptr ? func->IsZr4() : ndis->IsZr4();
  TmTslyObj* port = func->GetParent();
  const VtDM_UINT32 portHandle = port != nullptr ? port->GetObjHandle() : 0;
  Vt_ADAPTER_INFO_EX adapterInfo;
  memset(&adapterInfo, 0, sizeof(adapterInfo));
  func->GetVtAdapterInfo(adapterInfo);
  const bool kl = (adapterInfo.flags & VTMK8YXX_KLDEVICE) != 0;
  const bool jw = (adapterInfo.flags & VTMK8YXX_JWDEVICE) != 0;

  if (pParams[0] == nullptr) return VtDM_eBadThirdParams;
  std::vector<ADVANCED_PARAM_INFO> params;
  VtDM_Status status = vtdm_params::ReadParams(count, pParams, params, vtdm_params::Members::kAll);
  if (status != VtDM_eOk) return status;
  bool speedMatch = false;
  VtDM_UINT32 newSpeed = 0;
  if (zr4)
    for (const auto& p : params)
      if (IsSpeedDuplex(p.Name)) {
        newSpeed = p.EnumCurrentValue;
        speedMatch = IsSpeedChanged(nHash, newSpeed) != 0;
      }

  ErrorStatus rc = kind == kVtDM_Function
                       ? func->SetTslyNicParams(params, bDeferReset == 1, bIgnoreNonMatchingParams == 1)
                       : ndis->SetTslyNicParams(params, bDeferReset == 1, bIgnoreNonMatchingParams == 1);
  if (rc != eOk && rc != eRebootNeeded) return getStatusCode(rc);

  obj->SetSequenceNumber(kAdvParamsSetAdvancedParams.mask1, 1, seq + 1);
  status = Vt_IncrementSequenceNumber(nHash, kAdvParamsSetAdvancedParams.mask1, 0);
  if (status != VtDM_eOk) return status;
  VtDM_UINT32 eventHandle = nHash;
  if (kl) {
    eventHandle = portHandle;
  } else if (jw) {
    TmTslyObj* adapter = func->GetParent(kPhysicalDevice);
    eventHandle = adapter != nullptr ? adapter->GetObjHandle() : nHash;
  }
  status = Vt_addEvent(eventHandle, kAdvParamsSetAdvancedParams.kind);
  if (status != VtDM_eOk) return status;
  GetAfterSetAdvancedParams(nHash);
  if (speedMatch) {
    if (jw)
      status = updateSpeedDuplexOnAllPorts(nHash, newSpeed);
    else if (kl)
      status = updateSpeedDuplexOnOnePort(nHash, portHandle, kind == kVtDM_Function ? 1 : 0,
                                          newSpeed);
    if (status != VtDM_eOk) return status;
    GetAfterSetAdvancedParams(nHash);
  }
  op.Done();
  return rc == eRebootNeeded ? VtDM_eREBOOT_REQUIRED : VtDM_eOk;
}
