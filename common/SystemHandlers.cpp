// The hooks of procedures 90 and 5 (rows of VtlxProcedures.def): the
// operating system's kind and version numbers, and a refresh of one object of
// the library.
#include <cstring>

#include "ProcedureFrame.h"  // the C API before the wire protocol

#include "AgentWrappers.h"

int SystemInfoOf(vtlx::NoRequest&, GetSystemInfoResponse& out) {
  VtDM_SystemInfo info;
  memset(&info, 0, sizeof info);
  info.IsAdmin = 1;
  const VtDM_Status status = VTLX_VtDM_GetSystemInfo(&info);
  if (status != 0) return static_cast<int>(status);
  out.IsAdmin = info.IsAdmin;
  out.OperatingSystem = info.OperatingSystem;
  out.Architecture = info.Architecture;
  if (info.OperatingSystem == VtDM_kWindows) {
    Vt_WINDOWS_OSVERSIONINFO& w = out.Win;
    w.MajorVersion = static_cast<int>(info.Win.MajorVersion);
    w.MinorVersion = static_cast<int>(info.Win.MinorVersion);
    w.BuildNumber = static_cast<int>(info.Win.BuildNumber);
    w.PlatformId = static_cast<int>(info.Win.PlatformId);
    w.ServicePackMajor = info.Win.ServicePackMajor;
    w.ServicePackMinor = info.Win.ServicePackMinor;
    w.SuiteMask = info.Win.SuiteMask;
    w.ProductType = info.Win.ProductType;
    w.iReserved = static_cast<int>(info.Win.OperatingSystemSKU);
  } else {
    out.Linux.ProductType = static_cast<int>(info.Linux.ProductType);
    out.Linux.MajorVersion = static_cast<int>(info.Linux.MajorVersion);
    out.Linux.MinorVersion = static_cast<int>(info.Linux.MinorVersion);
  }
  return 0;
}

// A refresh the library refuses answers -1.
int RefreshOf(RefreshRequest& in, Status&) {
  const VtDM_Status status =
      VtDM_Refresh(vtlx::WireHandle(in.iUniqueId), static_cast<VtDM_UINT32>(in.iRefreshType));
  if (status != 0) {
    Log(VTLX_INFO, "Test_RefreshHost: calling VtDM_Refresh failed status = %d.  ", static_cast<int>(status));
    return -1;
  }
  Log(VTLX_INFO, "Test_RefreshHost: VtDM_Refresh is done ");
  return 0;
}
