// Function operations: the PCI function's information record (for a list of
// handles or one) and its maker-specific NIC statistics.
#include "VtCallFrame.h"
#include "VtMacText.h"

#include "TmFunction.h"

namespace {

void FillFunctionInfo(TmFunction& func, const FUNCTION_R_INFO& in, VtDM_FUNCTION_R_INFO& out) {
  VtCopyText(out.InstanceId, in.InstanceId);
  VtCopyText(out.Description, in.Description);
  VtCopyText(out.Title, in.Title);
  VtCopyText(out.DriverVersion, in.DriverVersion);
  VtCopyText(out.DriverDate, in.DriverDate);
  VtCopyText(out.DriverName, in.DriverName);
  VtCopyText(out.MemoryAddress, in.MemoryAddress);
  VtMacFromText(in.PermanentMacAddress.GetString(), out.PermanentMacAddress);
  U32 bus = 0, device = 0;
  func.GetMoreFunctionInfo(&bus, &device);
  out.BusNo = bus;
  out.DeviceNo = device;
  out.FunctionNo = in.FunctionNumber;
  out.InterruptRequest = in.InterruptRequest;
  out.MsiVersion = in.MsiVersion;
  out.MFMode = in.mf_mode;
  U16 ven = 0, dev = 0, subVen = 0, subDev = 0;
  func.GetDeviceIds(&ven, &dev, &subVen, &subDev);
  out.VendorID = ven;
  out.DeviceID = dev;
  out.SubVendorID = subVen;
  out.SubDeviceID = subDev;
  out.LinkState = static_cast<eVtDM_LinkStatus>(in.LinkState);
  out.DriverLoaded = VtBool(in.DriverLoaded);
  out.SupportedFlags = in.SupportedFlags;
  out.FlowCtrl = in.FlowCtrl;
  VtMacFromText(in.iSCSIMACAddr.GetString(), out.iSCSIMACAddr);
  VtMacFromText(in.FCoEMACAddr.GetString(), out.FCoEMACAddr);
  memcpy(out.FCoENodeWWN.WWN, in.FCoENodeWWN, sizeof(out.FCoENodeWWN.WWN));
  memcpy(out.FCoEPortWWN.WWN, in.FCoEPortWWN, sizeof(out.FCoEPortWWN.WWN));
  out.ext_phy_config = in.ext_phy_config;
  out.ext_phy_config2 = in.ext_phy_config2;
  out.phy_link_speed_mbps = in.phy_link_speed_mbps;
  out.MaxPhyPorts = in.MaxPhyPorts;
  out.port_default_cfg = in.port_default_cfg;
  out.virtualization_caps = in.virtualization_caps;
  out.virtualization_props = in.virtualization_props;
  out.DriverInterfaceVersionMajor = in.DriverInterfaceVersionMajor;
  out.DriverInterfaceVersionMinor = in.DriverInterfaceVersionMinor;
  out.SupportedTestFlags = in.SupportedTestFlags;
  out.SupportedTestCount = in.SupportedTestCount;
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
