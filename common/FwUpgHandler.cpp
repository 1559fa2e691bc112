// FWUPG: a firmware package that lives on the client's machine arrives in
// pieces and upgrades the adapter of one PCI function.
//
// Nothing is written before the configuration password matches: a wrong one
// answers -3 and leaves no file. The pieces' sizes are checked (each 0 to
// 65,536, their sum within what one request can carry) before anything is
// written. The package is joined into "MBI.bin" in a private folder of its
// own (mode 0700 under the root's /tmp), where the library also saves the
// image it replaces ("save.bin"): both names are the agent's, nothing from
// the request names a file. A function's folder stays until its next upgrade
// replaces it.
//
// The answer is the upgrade's return code as the library writes it; an
// upgrade that stops before the library writes one (an unknown function, a
// busy one, a stale view) answers that status, never 0.
#include "RpcConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "ConfigWrappers.h"
#include "RequestFrame.h"
#include "SysRoot.h"
#include "UploadFiles.h"
#include "WireLimits.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

RetainedResponse<Status> g_PtrRpcFWUpgResponse(FWUPG, "g_PtrRpcFWUpgResponse");

const char kPackage[] = "MBI.bin";
const char kSaveImage[] = "save.bin";
// The largest package: as many full pieces as one request can carry.
constexpr uint64_t kMaxPackage = uint64_t(vtdm::wire::kMaxImagePieces) * sizeof(FlashData::data);
// The upgrade's codes of a refused upload: a piece out of range, a package
// that cannot be stored.
constexpr int kBadUpload = 2;
constexpr int kPackageNotStored = 10;
// Marks a return code the library has not written.
constexpr VtDM_UINT32 kNoCode = 0xFFFFFFFFu;

// The folder of each function's last upgrade; read and changed under the
// global critical section.
std::map<VtDM_UINT32, std::string> g_upgradeFolders;

void SetText(Status& s, const char* text) { snprintf(s.acStatus, sizeof s.acStatus, "%s", text); }

// The package into a fresh private folder of the function, replacing the
// last one; the folder, or empty (with the status set).
std::string StorePackage(const FWUpgRequest& request, VtDM_UINT32 function, Status& s) {
  const UploadSize size = CheckUpload(request.FlashData, kMaxPackage);
  if (!size.ok) {
    if (size.tooLarge)
      Log(VTLX_ERROR, "FWUPG_1_IMPL : the package is larger than %llu bytes",
          static_cast<unsigned long long>(kMaxPackage));
    else
      Log(VTLX_ERROR, "FWUPG_1_IMPL : a piece's size %d is out of range", size.badPiece);
    s.iStatus = kBadUpload;
    SetText(s, "The firmware package's pieces are out of range.\n");
    return std::string();
  }
  std::string& last = g_upgradeFolders[function];
  RemoveUploadFolder(last);
  last = MakeUploadFolder(vtdm::RootPath("/tmp") + "/vtlxremote-fwupg-" + std::to_string(function) + ".");
  if (last.empty() || !StoreUpload(request.FlashData, last, kPackage)) {
    Log(VTLX_ERROR, "FWUPG_1_IMPL : the package could not be stored");
    RemoveUploadFolder(last);
    last.clear();
    s.iStatus = kPackageNotStored;
    SetText(s, "The firmware package could not be stored.\n");
    return std::string();
  }
  Log(VTLX_INFO, "FWUPG_1_IMPL function : %s/%s", last.c_str(), kPackage);
  Log(VTLX_INFO, "FWUPG_1_IMPL function : %llu", static_cast<unsigned long long>(size.total));
  return last;
}

}  // namespace

PStatus* fwupg_1_svc(FWUpgRequest* request, struct svc_req*) {
  char type[sizeof request->szFWType + 1] = {};
  memcpy(type, request->szFWType, strnlen(request->szFWType, sizeof request->szFWType));
  Log(VTLX_INFO, "FWUPG_1_IMPL : %s : %d", type, request->bForce);
  {
    CriticalSection section;
    Status* response = NewResponse(g_PtrRpcFWUpgResponse);
    if (!CheckConfigurationPassword(request->security, *response)) {
      Log(VTLX_INFO, "FWUPG_1_IMPL : configuration password mismatch, nothing stored");
      return g_PtrRpcFWUpgResponse.address();
    }
    const VtDM_UINT32 function = static_cast<VtDM_UINT32>(request->iHash);
    const std::string folder = StorePackage(*request, function, *response);
    if (folder.empty()) return g_PtrRpcFWUpgResponse.address();
    const std::string package = folder + "/" + kPackage;
    const std::string save = folder + "/" + kSaveImage;
    VtDM_UINT32 code = kNoCode;
    const VtDM_Status rc = VTLX_VtDM_FWUpg(function, static_cast<VtDM_Boolean>(request->bDeferDeviceReset & 0xFF),
                                           static_cast<VtDM_Boolean>(request->bForce & 0xFF), type, package.c_str(),
                                           save.c_str(), &code);
    response->iStatus = code != kNoCode ? static_cast<int>(code) : static_cast<int>(rc);
    Log(VTLX_INFO, " FWUPG_1_IMPL End : %d   %d", rc, response->iStatus);
  }
  return g_PtrRpcFWUpgResponse.address();
}
