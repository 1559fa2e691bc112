// A function's offload resource configuration: the device keeps which
// protocols the function reserves resources for (NDIS, iSCSI, FCoE) and its
// iSCSI connections; the storage personality is the one storage protocol
// that is on alone. A write takes part in the cross-process change tracking
// and reports a change that takes effect at the next boot as
// VtDM_eREBOOT_REQUIRED.
#include "VtCallFrame.h"

#include "TmFunction.h"
#include "VtSharedMem.h"

#include <cstring>

namespace {

const VtLookupRule kFuncRule = {kVtDM_Function, VtDM_eInvalidTmFunctionHash, VtLookupTrace::kBare};
const VtChange kResourceChange = {SET_RESOURCE_CONFIG, VtDM_SET_RESOURCE_CONFIG_MASK_1, 0};

VtDM_UINT32 Personality(const Vt_RES_CFG& cfg) {
  if (cfg.fcoe_enable != 0 && cfg.iscsi_enable == 0) return VtDM_kStorageFCoE;
  if (cfg.iscsi_enable != 0 && cfg.fcoe_enable == 0) return VtDM_kStorageiSCSI;
  return 0;
}

// The device's record into the caller's, by the field list.
#define VT_RES_READ(a, kind, n, name, om, omname, ...) VTDM_CAT(VT_RES_READ_, om)(name, omname)
#define VT_RES_READ_OM(name, omname) out.name = in.omname;
#define VT_RES_READ_PERSONA(name, omname) out.name = Personality(in);
#define VT_RES_READ_NO_OM(name, omname)

void Fill(VtDM_RESOURCE_CONFIG_PARAMS& out, const Vt_RES_CFG& in) {
  memset(&out, 0, sizeof out);
  out.Version = 1;
  VTDM_RESOURCE_CONFIG_FIELDS(VT_RES_READ, _)
}

// The caller's record into the device's; the personality is applied after.
#define VT_RES_WRITE(a, kind, n, name, om, omname, ...) VTDM_CAT(VT_RES_WRITE_, om)(name, omname)
#define VT_RES_WRITE_OM(name, omname) out.omname = in.name;
#define VT_RES_WRITE_PERSONA(name, omname)
#define VT_RES_WRITE_NO_OM(name, omname)

void Take(Vt_RES_CFG& out, const VtDM_RESOURCE_CONFIG_PARAMS& in) { VTDM_RESOURCE_CONFIG_FIELDS(VT_RES_WRITE, _) }

VtDM_Status FromDevice(U32 code) { return code == 0 ? VtDM_eOk : getVtDMStatusCode(code); }

}  // namespace

VtDM_Status Vt_getResourceConfig(VtDM_UINT32 nFuncHandle, VtDM_RESOURCE_CONFIG_PARAMS* pConfig) {
  VtOp op("Vt_getResourceConfig");
  TmFunctionPtr func;
  if (!op.Host() || !op.Check(pConfig != nullptr, VtDM_eBadSecondParams) ||
      !op.Lookup(kFuncRule, nFuncHandle, func) || !op.Version(pConfig->Version == 1))
    return op.Failed();
  Vt_RES_CFG cfg;
  memset(&cfg, 0, sizeof cfg);
  if (!op.Ok(FromDevice(func->GetResourceCfg(cfg)))) return op.Failed();
  Fill(*pConfig, cfg);
  return op.Done();
}

// A new personality (1 FCoE, 2 iSCSI) other than the function's present one
// turns that protocol on and the other storage protocol off; the same
// personality, or none, leaves the protocol switches as the record gives them.
VtDM_Status Vt_setResourceConfig(VtDM_UINT32 nFuncHandle, VtDM_RESOURCE_CONFIG_PARAMS* pConfig) {
  VtOp op("Vt_setResourceConfig");
  TmFunctionPtr func;
  VtDM_UINT32 seq = 0;
  if (!op.Host() || !op.Check(pConfig != nullptr, VtDM_eBadSecondParams) ||
      !op.Lookup(kFuncRule, nFuncHandle, func) || !op.Block(nFuncHandle, kResourceChange.kind) ||
      !op.Ok(VtCheckSequence(*func, nFuncHandle, kResourceChange, &seq)) || !op.Version(pConfig->Version == 1))
    return op.Failed();
  Vt_RES_CFG cfg;
  memset(&cfg, 0, sizeof cfg);
  if (!op.Ok(FromDevice(func->GetResourceCfg(cfg)))) return op.Failed();
  const VtDM_UINT32 was = Personality(cfg);
  Take(cfg, *pConfig);
  const VtDM_UINT32 wanted = pConfig->StorageEnum;
  if ((wanted == VtDM_kStorageFCoE || wanted == VtDM_kStorageiSCSI) && wanted != was) {
    cfg.fcoe_enable = wanted == VtDM_kStorageFCoE ? 1 : 0;
    cfg.iscsi_enable = wanted == VtDM_kStorageiSCSI ? 1 : 0;
  }
  const U32 code = func->SetResourceCfg(cfg);
  const bool reboot = code == VTMAPI_REBOOT_REQUIRED;
  if (!reboot && !op.Ok(FromDevice(code))) return op.Failed();
  if (!op.Ok(VtCommitChange(*func, kResourceChange, seq))) return op.Failed();
  if (reboot) return VtDM_eREBOOT_REQUIRED;
  return op.Done();
}
