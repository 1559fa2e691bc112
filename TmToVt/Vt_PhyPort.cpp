// Physical-port operations: the port information record (one port or a
// list), the transceiver identity and pages, and the port's link-settings
// parameters (read, value descriptions, write).
#include "VtCallFrame.h"
#include "VtParamOps.h"
#include "VtPortRows.h"

#include "Clock.h"
#include "TmFunction.h"
#include "TmPhysicalPort.h"
#include "TmUtility.h"
#include "VtSharedMem.h"

namespace {

// The port record by its field list's om column (VtDMPortInfoFields.h): the
// single-port form also gives the duplex, medium and external PHY words.
#define VT_PI_OM(a, kind, n, name, om, oname, ...) VTDM_CAT(VT_PI_OM_, om)(kind, name, oname)
#define VT_PI_OM_O(kind, name, oname) VTDM_CAT(VT_PI_OM_O_, kind)(name, oname)
#define VT_PI_OM_O_TEXT(name, oname) VtCopyText(out.name, in.oname);
#define VT_PI_OM_O_VALUE(name, oname) out.name = static_cast<decltype(out.name)>(in.oname);
#define VT_PI_OM_O_U64 VT_PI_OM_O_VALUE
#define VT_PI_OM_O_U32 VT_PI_OM_O_VALUE
#define VT_PI_OM_O_U16 VT_PI_OM_O_VALUE
#define VT_PI_OM_O_U8 VT_PI_OM_O_VALUE
#define VT_PI_OM_O_ENUM VT_PI_OM_O_VALUE
#define VT_PI_OM_O_SINGLE(kind, name, oname) \
  if (single) VT_PI_OM_O(kind, name, oname)
#define VT_PI_OM_O_V2(kind, name, oname) \
  if (out.Version == 2) VT_PI_OM_O(kind, name, oname)
#define VT_PI_OM_O_PACK4(kind, name, oname) out.name = VT_PI_PACK4 oname;
#define VT_PI_OM_O_PACK2(kind, name, oname) out.name = VT_PI_PACK2 oname;
#define VT_PI_OM_NO_OM(kind, name, oname)
#define VT_PI_PACK4(b3, b2, b1, b0) \
  (VtByte(in.b3) << 24 | VtByte(in.b2) << 16 | VtByte(in.b1) << 8 | VtByte(in.b0))
#define VT_PI_PACK2(b1, b0) (VtByte(in.b1) << 8 | VtByte(in.b0))

constexpr VtDM_UINT32 VtByte(U32 value) { return value; }

void FillPortInfo(const PHYSICAL_PORT_R_INFO& in, VtDM_PORTINFO& out, bool single) {
  VTDM_PORT_INFO_FIELDS(VT_PI_OM, _)
}

bool PortVersionOk(const VtDM_PORTINFO& rec) { return rec.Version == 1 || rec.Version == 2; }

// The port of the port readers, and of the link-settings operations.
const VtLookupRule kPortRule = {kVtDM_PhysicalPort, VtDM_ePhyPortHashNotFound,
                                VtLookupTrace::kHandle};
const VtLookupRule kZr4PortRule = {kVtDM_PhysicalPort, VtDM_ePhyPortNotFound,
                                   VtLookupTrace::kHandleAfter};

// Steps shared by the single-port readers: host, record, port lookup, the
// port's own read, then the record's version.
template <class Rec, class Read, class VersionOk, class Fill>
VtDM_Status ReadOnePort(const char* name, VtDM_UINT32 handle, Rec* rec, Read read,
                        VersionOk versionOk, Fill fill) {
  VtOp op(name);
  TmPhysicalPortPtr port;
  ErrorStatus rc = eOk;
  if (!op.Host() || !op.Check(rec != nullptr, VtDM_eBadSecondParams) ||
      !op.Lookup(kPortRule, handle, port))
    return op.Failed();
  auto info = read(*port, rc);
  if (!op.Model(rc) || !op.Version(versionOk(*rec))) return op.Failed();
  fill(info, *rec);
  return op.Done();
}

// Common start of the three link-settings operations: the port and its
// function 0, which must be of the Zr4 generation.
bool PortOfZr4(VtOp& op, VtDM_UINT32 nHash, TmPhysicalPortPtr& port) {
  return op.Lookup(kZr4PortRule, nHash, port) && op.Ok(vtdm_params::FirstFunctionIsZr4(*port));
}

}  // namespace

VtDM_Status Vt_getPhyPortInfosByHandle(VtDM_UINT32 uPhyPortHandle, VtDM_PORTINFO* pPhyPortInfos) {
  return ReadOnePort(
      "Vt_getPhyPortInfosByHandle", uPhyPortHandle, pPhyPortInfos,
      [](TmPhysicalPort& port, ErrorStatus& rc) {
        PHYSICAL_PORT_R_INFO info;
        rc = port.GetPhyPortInfo(info);
        return info;
      },
      PortVersionOk,
      [](const PHYSICAL_PORT_R_INFO& info, VtDM_PORTINFO& rec) { FillPortInfo(info, rec, true); });
}

VtDM_Status Vt_getPhyPortInfos(VtDM_UINT32 uPhyPortHandleCount, VtDM_UINT32* pPhyPortHandles,
                               VtDM_PORTINFO** pPhyPortInfos) {
  return VtReadFrame<TmPhysicalPort>(
      "Vt_getPhyPortInfos", kVtDM_PhysicalPort, VtDM_ePhyPortHashNotFound, uPhyPortHandleCount,
      pPhyPortHandles, pPhyPortInfos, [](TmPhysicalPort& port, VtDM_PORTINFO& rec) {
        PHYSICAL_PORT_R_INFO info;
        ErrorStatus rc = port.GetPhyPortInfo(info);
        if (rc != eOk) return getStatusCode(rc);
        if (!PortVersionOk(rec)) return VtDM_eVersionNotSupported;
        FillPortInfo(info, rec, false);
        return VtDM_eOk;
      });
}

VtDM_Status Vt_getPhyPortTransceiverInfo(VtDM_UINT32 uPhyPortHandle,
                                         VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO* pInfo) {
  return ReadOnePort(
      "Vt_getPhyPortTransceiverInfo", uPhyPortHandle, pInfo,
      [](TmPhysicalPort& port, ErrorStatus& rc) {
        PHYSICAL_PORT_TRANSCEIVER_INFO info;
        rc = port.GetPhyPortTransceiverInfo(info);
        return info;
      },
      [](const VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO& rec) { return rec.Version == 1; },
      [](const PHYSICAL_PORT_TRANSCEIVER_INFO& in, VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO& out) {
        VTDM_TRANSCEIVER_FIELDS(VT_PORT_GET, _)
      });
}

VtDM_Status Vt_getDMIData(VtDM_UINT32 uPhyPortHandle, VtDM_DMIDATA* pDMIData) {
  return ReadOnePort(
      "Vt_getDMIData", uPhyPortHandle, pDMIData,
      [](TmPhysicalPort& port, ErrorStatus& rc) {
        PHYSICAL_PORT_DMI_DATA data = {};
        rc = port.GetPhyPortDMIData(data);
        return data;
      },
      [](const VtDM_DMIDATA& rec) { return rec.version == 1; },
      [](const PHYSICAL_PORT_DMI_DATA& data, VtDM_DMIDATA& rec) {
        static_assert(sizeof(data) == sizeof(rec), "the two page records share one layout");
        memcpy(rec.dataA0, data.dataA0, sizeof(rec.dataA0));
        memcpy(rec.dataA2, data.dataA2, sizeof(rec.dataA2));
      });
}

VtDM_Status Vt_getQoSDCBXParams(VtDM_UINT32, VtDM_QOS_DCBX_PARAMS*) {
  return VtDM_eFeatureNotSupported;
}

VtDM_Status Vt_getQoSDCBXParamsBuffer(VtDM_UINT32, VtDM_UINT8*, VtDM_UINT32*) {
  return VtDM_eFeatureNotSupported;
}

// ---- Link-settings parameters ------------------------------------------------

VtDM_Status Vt_getAdvancedParams_V2(VtDM_UINT32 nHash, VtDM_UINT32* pParamCount,
                                    VtDM_ADVANCED_PARAM_INFO** pParams, VtDM_UINT32) {
  VtOp op("Vt_getAdvancedParams_V2");
  TmPhysicalPortPtr port;
  if (!op.Host() || !PortOfZr4(op, nHash, port)) return op.Failed();
  VtDM_Status status = vtdm_params::ServeParams(
      op.Name(), "GetLinkSettingsAdvancedParams",
      [&](auto& params, auto& enums) { return port->GetLinkSettingsAdvancedParams(params, enums, true); },
      pParamCount, pParams);
  if (status == VtDM_eOk && pParams != nullptr) op.Done();
  return status;
}

VtDM_Status Vt_getParamValuesDesc(VtDM_UINT32 nHash, VtDM_UINT32* pEnumValuesCount,
                                  VtDM_ENUM_VALUE_DESC_PAIR_V2** pEnumValuesDescPairs,
                                  VtDM_UINT32) {
  VtOp op("Vt_getParamValuesDesc");
  TmPhysicalPortPtr port;
  if (!op.Host() || !PortOfZr4(op, nHash, port)) return op.Failed();
  VtDM_Status status = vtdm_params::ServeValues(
      [&](auto& params, auto& enums) { return port->GetLinkSettingsAdvancedParams(params, enums, false); },
      pEnumValuesCount, pEnumValuesDescPairs);
  if (status == VtDM_eOk && pEnumValuesDescPairs != nullptr) op.Done();
  return status;
}

VtDM_Status Vt_setAdvancedParams_V2(VtDM_UINT32 nHash, VtDM_UINT32 nParamCount,
                                    VtDM_ADVANCED_PARAM_INFO** pParams, VtDM_Boolean bDeferReset,
                                    VtDM_Boolean bIgnoreNonMatchingParams, VtDM_UINT32) {
  VtOp op("Vt_setAdvancedParams_V2");
  TmPhysicalPortPtr port;
  if (!op.Host() || !op.Check(pParams != nullptr, VtDM_eBadThirdParams) ||
      !op.Check(nParamCount != 0, VtDM_eBadSecondParams) || !PortOfZr4(op, nHash, port) ||
      !op.Block(nHash, SET_ADVANCED_PARAMS))
    return op.Failed();
  VtDM_Status status = vtdm_params::WriteParams(
      "Vt_setAdvancedParams_V2: SetLinkSettingsAdvancedParams", *port, nHash, nParamCount, pParams,
      [&](auto& params) {
        return port->SetLinkSettingsAdvancedParams(params, bDeferReset == 1,
                                                   bIgnoreNonMatchingParams == 1);
      });
  if (status == VtDM_eOk) op.Done();
  return status;
}

#undef VT_PI_OM
#undef VT_PI_OM_O
#undef VT_PI_OM_O_TEXT
#undef VT_PI_OM_O_VALUE
#undef VT_PI_OM_O_U64
#undef VT_PI_OM_O_U32
#undef VT_PI_OM_O_U16
#undef VT_PI_OM_O_U8
#undef VT_PI_OM_O_ENUM
#undef VT_PI_OM_O_SINGLE
#undef VT_PI_OM_O_V2
#undef VT_PI_OM_O_PACK4
#undef VT_PI_OM_O_PACK2
#undef VT_PI_OM_NO_OM
#undef VT_PI_PACK4
#undef VT_PI_PACK2
