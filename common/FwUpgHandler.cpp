// FWUPG: a firmware package that lives on the client's machine arrives in
// pieces and upgrades the adapter of one PCI function.
//
// Nothing of the request is logged or written before the configuration
// password matches: a wrong one answers -3 and leaves no file. Then the
// function's handle is looked up: a handle that names no PCI function
// answers what the upgrade answers for it (149) and stores nothing. The
// pieces' sizes are checked (each 0 to 65,536, their sum within what one
// request can carry) before anything is written. The package is joined into
// "MBI.bin" in a private folder of its own (mode 0700 under the root's
// /tmp), where the library also saves the image it replaces ("save.bin"):
// both names are the agent's, nothing from the request names a file. The
// folder is removed with both files when the upgrade ends, however it ends,
// so at most one package (of at most kMaxPackage bytes) is ever kept: the
// requests are served one at a time under the global critical section.
//
// Before it upgrades, the agent reads the function again, as a client's
// refresh of it would: another process on this host (a PelorCli on its
// local road) may have upgraded or changed it since the agent last read it,
// and the library refuses an upgrade from such a stale view (381) for as
// long as the view stays as it is.
//
// The answer is the upgrade's return code as the library writes it; an
// upgrade that stops before the library writes one (an unknown function, a
// busy one) answers that status, never 0.
#include "RpcConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "AgentWrappers.h"
#include "ConfigWrappers.h"
#include "RequestFrame.h"
#include "SysRoot.h"
#include "UploadFiles.h"
#include "WireLimits.h"

#include <cstring>
#include <string>

namespace {

const char kFwUpgHandlerPackage[] = "MBI.bin";
const char kSaveImage[] = "save.bin";
// The largest package: as many full pieces as one request can carry.
constexpr uint64_t kMaxPackage = uint64_t(vtdm::wire::kMaxImagePieces) * sizeof(FlashData::data);
// The upgrade's codes of a refused upload: a piece out of range, a package
// that cannot be stored.
constexpr int kBadUpload = 2;
constexpr int kPackageNotStored = 10;
// Marks a return code the library has not written.
constexpr VtDM_UINT32 kNoCode = 0xFFFFFFFFu;

// Whether the handle names a PCI function; otherwise the status is set to
// what the upgrade answers for it.
bool FunctionKnown(VtDM_UINT32 function, Status& s) {
  VtDM_FUNCTION_R_INFO record;
  memset(&record, 0, sizeof record);
  record.Version = 1;
  const VtDM_Status status = VTLX_VtDM_GetFunctionInfosByHandle(function, &record);
  if (status == VtDM_eOk) return true;
  Log(VTLX_INFO, "FWUPG_1_IMPL : handle %u names no PCI function (%d), nothing stored", function,
      static_cast<int>(status));
  s.iStatus = status == VtDM_eFunctionHashNotFound ? static_cast<int>(VtDM_eInvalidTmFunctionHash)
                                                   : static_cast<int>(status);
  return false;
}

// The pieces' sizes; false with the status set when one is out of range or
// their sum too large.
bool PiecesInRange(const FWUpgRequest& request, Status& s) {
  const UploadSize size = CheckUpload(request.FlashData, kMaxPackage);
  if (size.ok) return true;
  if (size.tooLarge)
    Log(VTLX_ERROR, "FWUPG_1_IMPL : the package is larger than %llu bytes",
        static_cast<unsigned long long>(kMaxPackage));
  else
    Log(VTLX_ERROR, "FWUPG_1_IMPL : a piece's size %d is out of range", size.badPiece);
  s.iStatus = kBadUpload;
  CopyField(s.acStatus, "The firmware package's pieces are out of range.\n");
  return false;
}

// The checked pieces joined into the folder; false with the status set.
bool StorePackage(const FWUpgRequest& request, const std::string& folder, Status& s) {
  if (folder.empty() || !StoreUpload(request.FlashData, folder, kFwUpgHandlerPackage)) {
    Log(VTLX_ERROR, "FWUPG_1_IMPL : the package could not be stored");
    s.iStatus = kPackageNotStored;
    CopyField(s.acStatus, "The firmware package could not be stored.\n");
    return false;
  }
  Log(VTLX_INFO, "FWUPG_1_IMPL function : %s/%s", folder.c_str(), kFwUpgHandlerPackage);
  Log(VTLX_INFO, "FWUPG_1_IMPL function : %llu",
      static_cast<unsigned long long>(CheckUpload(request.FlashData, kMaxPackage).total));
  return true;
}

// The agent's view of the function renewed from the host (its change
// counters taken from the shared segment, its records read again); a
// refresh that fails is logged, and the upgrade then answers for itself.
void RenewView(VtDM_UINT32 function) {
  const VtDM_Status status = VtDM_Refresh(function, 0xFFFFFFFFu);
  if (status != VtDM_eOk)
    Log(VTLX_INFO, "FWUPG_1_IMPL : the function %u was not read again (%d)", function, static_cast<int>(status));
}

}  // namespace

int FwUpgOf(FWUpgRequest& request, Status& response) {
  char type[sizeof request.szFWType + 1] = {};
  memcpy(type, request.szFWType, strnlen(request.szFWType, sizeof request.szFWType));
  Log(VTLX_INFO, "FWUPG_1_IMPL : %s : %d", LogText(request.szFWType).c_str(), request.bForce);
  const VtDM_UINT32 function = static_cast<VtDM_UINT32>(request.iHash);
  if (!FunctionKnown(function, response) || !PiecesInRange(request, response)) return response.iStatus;
  ScopedUploadFolder folder(vtdm::RootPath("/tmp") + "/vtlxremote-fwupg-" + std::to_string(function) + ".");
  if (!StorePackage(request, folder.path(), response)) return response.iStatus;
  RenewView(function);
  const std::string package = folder.path() + "/" + kFwUpgHandlerPackage;
  const std::string save = folder.path() + "/" + kSaveImage;
  VtDM_UINT32 code = kNoCode;
  const VtDM_Status rc = VTLX_VtDM_FWUpg(function, static_cast<VtDM_Boolean>(request.bDeferDeviceReset & 0xFF),
                                         static_cast<VtDM_Boolean>(request.bForce & 0xFF), type, package.c_str(),
                                         save.c_str(), &code);
  response.iStatus = code != kNoCode ? static_cast<int>(code) : static_cast<int>(rc);
  Log(VTLX_INFO, " FWUPG_1_IMPL End : %d   %d", rc, response.iStatus);
  return response.iStatus;
}
