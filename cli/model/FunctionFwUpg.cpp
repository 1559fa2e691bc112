// The adapter's firmware upgrade through one of its functions: a multi-image
// package, always forced, the replaced NVRAM saved as "current.bin". The
// caller reads the upgrade's return code; the host API's status is only
// logged, except when the call ended before any return code was written (a
// package that cannot be read for the agent): that status is the answer, so
// an upgrade that never ran is never reported as a success.
//
// The save file lies in a private folder of this upgrade (mkdtemp, mode 0700,
// under the root's /tmp), removed after it: a bare "current.bin" would be a
// file of the working folder, which another upgrade running there (or
// someone else's file of that name) shares, so one upgrade could delete,
// overwrite or restore from another's saved NVRAM.
#include "CliDebugLog.h"
#include "CliSync.h"
#include "FunctionImp.h"

#include "SysRoot.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The upgrade's code when its save file cannot be made ("Failed to create
// NVRAM image file.").
constexpr uint32_t kSaveFileNotMade = 10;

// A private folder for one upgrade's save file, removed with what is left
// in it when the upgrade is over; empty when it cannot be made.
class SaveFolder {
 public:
  SaveFolder() {
    std::string folder = vtdm::RootPath("/tmp") + "/PelorCli-fwupg.XXXXXX";
    if (mkdtemp(&folder[0]) != nullptr) m_folder = folder;
  }
  ~SaveFolder() {
    if (m_folder.empty()) return;
    unlink(File().c_str());
    rmdir(m_folder.c_str());
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;
  bool Made() const { return !m_folder.empty(); }
  std::string File() const { return m_folder + "/current.bin"; }

 private:
  std::string m_folder;
};

}  // namespace

int32_t FunctionImp::UpgradeFirmware(Text path) {
  ScopedLock lock(&mCS);
  const SaveFolder save;
  if (!save.Made()) {
    TslyDebugPelorCli::Print(1, "UpgradeFirmware: no folder for the save file");
    return static_cast<int32_t>(kSaveFileNotMade);
  }
  constexpr uint32_t kNoCode = 0xFFFFFFFFu;
  uint32_t code = kNoCode;
  const GAM_STATUS st = GAM_FwUpg(GetHandle(), 1, 1, "-mbi", path.GetString(), save.File().c_str(), &code);
  TslyDebugPelorCli::Print(1, "GAM_FwUpg returned = %u ret_val = %d", static_cast<uint32_t>(st),
                           static_cast<int32_t>(code));
  return static_cast<int32_t>(code != kNoCode ? code : static_cast<uint32_t>(st));
}
