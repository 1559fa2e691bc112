// Function operations: the PCI function's information record (for a list of
// handles or one) and its maker-specific NIC statistics.
#include "VtCallFrame.h"
#include "VtMacText.h"

#include "TmFunction.h"

namespace {

// The function record by its field list's om column
// (VtDMFunctionInfoFields.h); the O_LOCAL rows read the function's own
// lookups, made first.
#define VT_FI_OM(a, kind, n, name, om, oname, ...) VTDM_CAT(VT_FI_OM_, om)(kind, n, name, oname)
#define VT_FI_OM_O(kind, n, name, oname) VTDM_CAT(VT_FI_OM_O_, kind)(n, name, oname)
#define VT_FI_OM_O_TEXT(n, name, oname) VtCopyText(out.name, in.oname);
#define VT_FI_OM_O_U32(n, name, oname) out.name = in.oname;
#define VT_FI_OM_O_U16 VT_FI_OM_O_U32
#define VT_FI_OM_O_ENUM(n, name, oname) out.name = static_cast<n>(in.oname);
#define VT_FI_OM_O_BOOL(n, name, oname) out.name = VtBool(in.oname);
#define VT_FI_OM_O_REC(n, name, oname) VTDM_CAT(VT_FI_OM_O_, n)(name, oname)
#define VT_FI_OM_O_VtDM_WWN(name, oname) memcpy(out.name.WWN, in.oname, sizeof(out.name.WWN));
#define VT_FI_OM_O_MAC(kind, n, name, oname) VtMacFromText(in.oname.GetString(), out.name);
#define VT_FI_OM_O_LOCAL(kind, n, name, oname) out.name = oname;
#define VT_FI_OM_NO_OM(kind, n, name, oname)

void FillFunctionInfo(TmFunction& func, const FUNCTION_R_INFO& in, VtDM_FUNCTION_R_INFO& out) {
  U32 bus = 0, device = 0;
  func.GetMoreFunctionInfo(&bus, &device);
  U16 ven = 0, dev = 0, subVen = 0, subDev = 0;
  func.GetDeviceIds(&ven, &dev, &subVen, &subDev);
  VTDM_FUNCTION_INFO_FIELDS(VT_FI_OM, _)
}

// The object model's counters by the list's om column: the link-diagnostic
// ones only when asked.
#define VT_VLTN_COPY(a, kind, n, name, om, ...) VTDM_CAT(VT_VLTN_COPY_, om)(name)
#define VT_VLTN_COPY_S(name) out.name = in.name;
#define VT_VLTN_COPY_S_NOT4 VT_VLTN_COPY_S
#define VT_VLTN_COPY_S_NOT45 VT_VLTN_COPY_S
#define VT_VLTN_COPY_EX VT_VLTN_COPY_S
#define VT_VLTN_COPY_FEC VT_VLTN_COPY_S
#define VT_VLTN_COPY_CALLER VT_VLTN_COPY_S
#define VT_VLTN_COPY_DIAG(name) \
  if (linkDiag) out.name = in.name;
#define VT_VLTN_COPY_S_KEEP(name)
#define VT_VLTN_COPY_UNFILLED(name)
#define VT_VLTN_COPY_NO_OM(name)

void FillVltnStats(const NDIS_TSLY_STATS_INFO& in, VtDM_NIC_VLTN_STATS_INFO& out, bool linkDiag) {
  VTDM_NIC_VLTN_STATS_FIELDS(VT_VLTN_COPY, _)
}

}  // namespace

const VtLookupRule kFunctionRule = {kVtDM_Function, VtDM_eFunctionHashNotFound,
                                   VtLookupTrace::kHandle};

VtDM_Status Vt_getFunctionInfos(VtDM_UINT32 uFuncHandlesCount, VtDM_UINT32* pFuncHandles,
                                VtDM_FUNCTION_R_INFO** pFuncInfos) {
  return VtReadFrame<TmFunction>(
      "Vt_getFunctionInfos", kFunctionRule, uFuncHandlesCount, pFuncHandles, pFuncInfos,
      [&] {
        if (pFuncInfos == nullptr) return VtDM_eBadThirdParams;
        if (pFuncHandles == nullptr) return VtDM_eBadSecondParams;
        if (uFuncHandlesCount == 0) return VtDM_eBadFirstParams;
        if (pFuncInfos[0] == nullptr) return VtDM_eBadThirdParams;
        return VtDM_eOk;
      },
      [](TmFunction& func, VtDM_FUNCTION_R_INFO& rec) {
        // A fresh record per handle: what one function leaves unset is 0 or
        // empty, never the previous function's value. A function that
        // cannot be read leaves its record as the caller gave it.
        FUNCTION_R_INFO info;
        if (func.GetFunctionInfo(info) != eOk) return VtDM_eOk;
        if (!VtVersionOk(rec)) return VtDM_eVersionNotSupported;
        FillFunctionInfo(func, info, rec);
        return VtDM_eOk;
      });
}

VtDM_Status Vt_getFunctionInfosByHandle(VtDM_UINT32 hFuncHandle, VtDM_FUNCTION_R_INFO* pFuncInfos) {
  VtDM_FUNCTION_R_INFO* records[1] = {pFuncInfos};
  return Vt_getFunctionInfos(1, &hFuncHandle, records);
}

VtDM_Status Vt_getFuncVltnStatsInfo(VtDM_UINT32 uFuncHdlCnt, VtDM_UINT32* pFuncHandles,
                                    VtDM_NIC_VLTN_STATS_INFO** pInfos) {
  return VtReadFrame<TmFunction>(
      "Vt_getFuncVltnStatsInfo", kVtDM_Function, VtDM_eFunctionHashNotFound, uFuncHdlCnt,
      pFuncHandles, pInfos, [](TmFunction& func, VtDM_NIC_VLTN_STATS_INFO& rec) {
        NDIS_TSLY_STATS_INFO stats;
        ErrorStatus rc = func.GetNICVltnStatsInfo(stats);
        if (rc != eOk) return getStatusCode(rc);
        if (rec.Version != 1 && rec.Version != 2) return VtDM_eVersionNotSupported;
        FillVltnStats(stats, rec, rec.Version == 2 && func.IsZr4());
        return VtDM_eOk;
      });
}

#undef VT_FI_OM
#undef VT_FI_OM_O
#undef VT_FI_OM_O_TEXT
#undef VT_FI_OM_O_U32
#undef VT_FI_OM_O_U16
#undef VT_FI_OM_O_ENUM
#undef VT_FI_OM_O_BOOL
#undef VT_FI_OM_O_REC
#undef VT_FI_OM_O_VtDM_WWN
#undef VT_FI_OM_O_MAC
#undef VT_FI_OM_O_LOCAL
#undef VT_FI_OM_NO_OM
#undef VT_VLTN_COPY
#undef VT_VLTN_COPY_S
#undef VT_VLTN_COPY_S_NOT4
#undef VT_VLTN_COPY_S_NOT45
#undef VT_VLTN_COPY_EX
#undef VT_VLTN_COPY_FEC
#undef VT_VLTN_COPY_CALLER
#undef VT_VLTN_COPY_DIAG
#undef VT_VLTN_COPY_S_KEEP
#undef VT_VLTN_COPY_UNFILLED
#undef VT_VLTN_COPY_NO_OM
