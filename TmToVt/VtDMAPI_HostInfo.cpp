// The host-information entries: the host record filled from the six host
// getters, and the same with its progress written to a trace file.
#include "VtDMAPI.h"

#include "SysRoot.h"
#include "VtCallFrame.h"
#include "VtOps.h"

#include <cstdio>

namespace {

// The progress lines of VtDM_GetHostInfoDebug, or none.
class Progress {
 public:
  explicit Progress(FILE* f) : f_(f) {}
  ~Progress() {
    if (f_ != nullptr) fclose(f_);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void Line(const char* text) {
    if (f_ != nullptr) fputs(text, f_);
  }
  void Failure(const char* getter, VtDM_Status status) {
    if (f_ != nullptr)
      fprintf(f_, "VtDM_GetHostInfo: Returning failure from %s() call status = %u.\n", getter,
              static_cast<unsigned>(status));
  }

 private:
  FILE* f_;
};

// One getter with its lines; true when it failed.
template <class Call>
bool Step(Progress& log, const char* getter, VtDM_Status& status, Call call) {
  char before[96];
  snprintf(before, sizeof before, "VtDM_GetHostInfo: Before calling %s.\n", getter);
  log.Line(before);
  status = call();
  if (status == VtDM_eOk) return false;
  log.Failure(getter, status);
  return true;
}

VtDM_Status FillHostInfo(VtDM_HostInfo* info, Progress& log) {
  VtHostScope hold;  // the host is taken once for the six getters
  info->Platform = VtDM_kX86;
  info->Type = VtDM_kUnknown;
  VtDM_Status status = VtDM_eOk;
  if (Step(log, "Vt_getHostName", status, [&] { return Vt_getHostName(info->HostName); }))
    return status;
  if (Step(log, "Vt_getOSVersion", status, [&] { return Vt_getOSVersion(info->HostVersion); }))
    return status;
  log.Line("VtDM_GetHostInfo: Before calling Vt_getSystemGUID.\n");
  if (Vt_getSystemGUID(info->SystemGUID) != VtDM_eOk) {
    // Without a system GUID the host name stands in for it.
    status = Vt_getHostName(info->SystemGUID);
    if (status != VtDM_eOk) {
      log.Failure("Vt_getSystemGUID", status);
      return status;
    }
  }
  if (Step(log, "Vt_getPlatformType", status, [&] { return Vt_getPlatformType(&info->Platform); }))
    return status;
  if (Step(log, "Vt_getOSType", status, [&] { return Vt_getOSType(&info->Type); })) return status;
  Step(log, "Vt_getHostHandle", status, [&] { return Vt_getHostHandle(&info->Handle); });
  return status;
}

}  // namespace

VtDM_Status VtDM_GetHostInfo(VtDM_HostInfo* pHostInfo) {
  if (!IsInitialized()) return VtDM_eNotYetInit;
  if (pHostInfo == nullptr) return VtDM_eOk;
  Progress none(nullptr);
  return FillHostInfo(pHostInfo, none);
}

VtDM_Status VtDM_GetHostInfoDebug(VtDM_HostInfo* pHostInfo) {
  // The trace file lives in a shared folder: resolved under the root and
  // never opened through a link.
  FILE* f = vtdm::FOpenNoFollow(vtdm::RootPath("/tmp/nat.log"), "w+");
  if (f == nullptr) return VtDM_eFailed;
  Progress log(f);
  log.Line("VtDM_GetHostInfo: Entered.\n");
  if (!IsInitialized()) return VtDM_eNotYetInit;
  log.Line("VtDM_GetHostInfo: AFter IsInitialized.\n");
  if (pHostInfo == nullptr) return VtDM_eOk;
  return FillHostInfo(pHostInfo, log);
}
