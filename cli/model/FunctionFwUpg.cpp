// The adapter's firmware upgrade through one of its functions: a multi-image
// package, always forced, the replaced NVRAM saved as "current.bin". The
// caller reads the upgrade's return code; the host API's status is only
// logged, except when the call ended before any return code was written (a
// package that cannot be read for the agent): that status is the answer, so
// an upgrade that never ran is never reported as a success.
//
// The package is the administrator's file, named as a file of PelorCli's
// own (at the path given, relative to its working folder), never a file of
// the managed host's platform: the library of the local road resolves the
// names it is given under the root of the host it manages. So the package
// is read here, once, through the checked reader of named files, into a
// file of the upgrade's own, which both roads then take (the local library
// upgrades from it, the host API sends its bytes to the agent). A package
// that is missing answers 63 ("File does not exist."), one that cannot be
// opened or read 13 ("Failed to read NVRAM image file."), before anything
// reaches either host.
//
// The copy and the save file lie in a private folder of this upgrade
// (mkdtemp, mode 0700, under the root's /tmp), removed after it: a bare
// "current.bin" would be a file of the working folder, which another
// upgrade running there (or someone else's file of that name) shares, so
// one upgrade could delete, overwrite or restore from another's saved
// NVRAM; and the work files the package's reader makes beside the package
// stay in that folder too.
#include "CliDebugLog.h"
#include "CliSync.h"
#include "FunctionImp.h"

#include "NamedFile.h"
#include "SysRoot.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The upgrade's codes of what happens before it runs: the package is
// missing ("File does not exist."), cannot be opened or read ("Failed to
// read NVRAM image file."), or the upgrade's own files cannot be made
// ("Failed to create NVRAM image file.") or written ("Failed to write to
// NVRAM image file.").
constexpr int32_t kPackageMissing = 63;
constexpr int32_t kPackageUnreadable = 13;
constexpr uint32_t kSaveFileNotMade = 10;
constexpr int32_t kCopyNotWritten = 11;

// A private folder for one upgrade's package copy and save file, removed
// with what is left in it when the upgrade is over; empty when it cannot be
// made.
class UpgradeFolder {
 public:
  UpgradeFolder() {
    std::string folder = vtdm::RootPath("/tmp") + "/PelorCli-fwupg.XXXXXX";
    if (mkdtemp(&folder[0]) != nullptr) m_folder = folder;
  }
  ~UpgradeFolder() {
    if (m_folder.empty()) return;
    unlink(SaveFile().c_str());
    unlink(Package().c_str());
    rmdir(m_folder.c_str());
  }
  UpgradeFolder(const UpgradeFolder&) = delete;
  UpgradeFolder& operator=(const UpgradeFolder&) = delete;
  bool Made() const { return !m_folder.empty(); }
  std::string SaveFile() const { return m_folder + "/current.bin"; }
  std::string Package() const { return m_folder + "/MBI.bin"; }

 private:
  std::string m_folder;
};

// The copy is told by the name of the file it was made from while it lives.
class ShownAs {
 public:
  ShownAs(const std::string& made, const std::string& named) : m_made(made) { vtdm::ShowFileAs(made, named); }
  ~ShownAs() { vtdm::ShowFileAs(m_made, std::string()); }
  ShownAs(const ShownAs&) = delete;
  ShownAs& operator=(const ShownAs&) = delete;

 private:
  std::string m_made;
};

// Writes the n bytes whole; false on a write error.
bool FwUpgWriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Copies the administrator's package into `copy`: 0, or the upgrade's code
// of the failure.
int32_t TakePackage(const char* named, const std::string& copy) {
  vtdm::NamedFileRefusal why = vtdm::NamedFileRefusal::kNone;
  const int in = vtdm::OpenNamedFile(named, &why);
  if (in < 0) {
    const bool missing = why == vtdm::NamedFileRefusal::kCannotOpen && (errno == ENOENT || errno == ENOTDIR);
    TslyDebugPelorCli::Print(1, "UpgradeFirmware: the package %s was not opened (%d)", named, errno);
    return missing ? kPackageMissing : kPackageUnreadable;
  }
  const int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    close(in);
    return static_cast<int32_t>(kSaveFileNotMade);
  }
  int32_t code = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    if (n < 0) {
      code = kPackageUnreadable;
      break;
    }
    if (!FwUpgWriteAll(out, buffer, static_cast<size_t>(n))) {
      code = kCopyNotWritten;
      break;
    }
  }
  close(in);
  if (close(out) != 0 && code == 0) code = kCopyNotWritten;
  return code;
}

}  // namespace

int32_t FunctionImp::UpgradeFirmware(Text path) {
  ScopedLock lock(&mCS);
  const UpgradeFolder folder;
  if (!folder.Made()) {
    TslyDebugPelorCli::Print(1, "UpgradeFirmware: no folder for the save file");
    return static_cast<int32_t>(kSaveFileNotMade);
  }
  const int32_t taken = TakePackage(path.GetString(), folder.Package());
  if (taken != 0) return taken;
  // What the upgrade tells of the copy, it tells of the administrator's file.
  const ShownAs shown(folder.Package(), path.GetString());
  constexpr uint32_t kNoCode = 0xFFFFFFFFu;
  uint32_t code = kNoCode;
  const GAM_STATUS st =
      GAM_FwUpg(GetHandle(), 1, 1, "-mbi", folder.Package().c_str(), folder.SaveFile().c_str(), &code);
  TslyDebugPelorCli::Print(1, "GAM_FwUpg returned = %u ret_val = %d", static_cast<uint32_t>(st),
                           static_cast<int32_t>(code));
  return static_cast<int32_t>(code != kNoCode ? code : static_cast<uint32_t>(st));
}
