// The ids files: where they are, and the vendor, product and subsystem names
// they give a PCI function.
#include "PciDev.h"
#include "PciIdsFile.h"
#include "SysfsReaders.h"

#include "DiscoveryCache.h"
#include "InventoryFiles.h"
#include "SysRoot.h"
#include "TextFiles.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

char gpInstallationPath[kPciIdsPathLen];
char gpModuleNamePath[kPciIdsPathLen];

namespace vtinv {
namespace {

struct CachedIds {
  struct timespec mtime;
  off_t size;
  std::shared_ptr<const PciIdsText> text;
  // The discovery that last saw the file unchanged: within it the file is
  // not looked at again (every function of a host asks for its names).
  unsigned long checkedIn = 0;
};

std::mutex g_idsLock;
std::map<std::string, CachedIds> g_ids;

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::shared_ptr<const PciIdsText> LoadPciIds(const std::string& path) {
  const unsigned long discovery = vtdisc::DiscoveryNumber();
  if (discovery != 0) {
    std::lock_guard<std::mutex> g(g_idsLock);
    auto it = g_ids.find(path);
    if (it != g_ids.end() && it->second.checkedIn == discovery) return it->second.text;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return nullptr;
  std::lock_guard<std::mutex> g(g_idsLock);
  auto it = g_ids.find(path);
  if (it != g_ids.end() && it->second.size == st.st_size && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
      it->second.mtime.tv_nsec == st.st_mtim.tv_nsec) {
    it->second.checkedIn = discovery;
    return it->second.text;
  }
  std::string text;
  if (!S_ISREG(st.st_mode) || !vtdm::ReadRegularFile(path, text)) return nullptr;
  auto ids = std::make_shared<PciIdsText>();
  ids->lines = vtdm::SplitLines(text);
  g_ids[path] = CachedIds{st.st_mtim, st.st_size, ids, discovery};
  return ids;
}

int FindVendorLine(const PciIdsText& ids, const std::string& key) {
  for (size_t i = 0; i < ids.lines.size(); ++i) {
    if (StartsWith(ids.lines[i], key)) return static_cast<int>(i);
  }
  return -1;
}

int FindDeviceLine(const PciIdsText& ids, int vendorLine, const std::string& key) {
  if (vendorLine < 0) return -1;
  std::string deviceKey = "\t" + key;
  for (size_t i = static_cast<size_t>(vendorLine) + 1; i < ids.lines.size(); ++i) {
    const std::string& l = ids.lines[i];
    if (l.empty() || l[0] == '#') continue;
    if (l[0] != '\t') return -1;  // the next vendor's section
    if (StartsWith(l, deviceKey)) return static_cast<int>(i);
  }
  return -1;
}

bool FindSubsystem(const PciIdsText& ids, int deviceLine, uint16_t subVendor, uint16_t subDevice,
                   std::string* name) {
  if (deviceLine < 0) return false;
  for (size_t i = static_cast<size_t>(deviceLine) + 1; i < ids.lines.size(); ++i) {
    const std::string& l = ids.lines[i];
    if (!StartsWith(l, "\t\t")) return false;
    const char* p = l.c_str() + 2;
    char* end = nullptr;
    unsigned long v = strtoul(p, &end, 16);
    if (end == p) continue;
    p = end;
    unsigned long d = strtoul(p, &end, 16);
    if (end == p) continue;
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    if (static_cast<uint16_t>(v) == subVendor && static_cast<uint16_t>(d) == subDevice) {
      *name = std::string(p) + "\n";
      return true;
    }
  }
  return false;
}

}  // namespace vtinv

namespace {

// True when a candidate is a regular file that opens for reading and its path
// fits. It is opened without waiting, so a FIFO or device in its place is
// refused instead of blocking the start-up.
bool TryIdsPath(const std::string& candidate, char* path) {
  if (candidate.size() >= kPciIdsPathLen) return false;
  int fd = open(candidate.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  if (!regular) {
    errno = EINVAL;
    return false;
  }
  vtinv::CopyText(path, kPciIdsPathLen, candidate);
  return true;
}

// A privileged process takes the ids file only from the installed places:
// a folder named by a setting could hand it any adapter names.
bool Privileged() { return geteuid() == 0 || geteuid() != getuid() || getegid() != getgid(); }

// A directory named by a setting, when it is set and short enough.
const char* UsableDir(const char* dir) {
  return dir != nullptr && *dir != '\0' && strlen(dir) < 498 ? dir : nullptr;
}

void WriteUnknownNames(const pci_dev* dev, char* vendorOut, size_t vendorSize, char* productOut,
                       size_t productSize) {
  vtinv::CopyText(vendorOut, vendorSize, vtinv::Format("%s %x", "Unknown vendor", dev->vendor_id));
  vtinv::CopyText(productOut, productSize, vtinv::Format("%s %x", "Unknown device", dev->device_id));
}

bool IsMakerVendor(uint16_t vendor) { return vendor == 0x1E6B || vendor == 0x1E6C || vendor == 0x177D; }

}  // namespace

int FindPciIdsFile(char* path) {
  if (path == nullptr) return 0;
  path[0] = '\0';
  static const char* const kPaths[] = {"/usr/share/hwdata/pci.ids", "/usr/share/pci.ids"};
  int err = 0;
  for (int i = 0; i < 2; ++i) {
    if (TryIdsPath(vtdm::RootPath(kPaths[i]), path)) {
      LogMsg(VTMAPI_LOG_INFO, "PCI_IDS_FILE(%d) found at %s\n", i, path);
      return 1;
    }
    err = errno;
  }
  LogMsg(VTMAPI_LOG_INFO, "FindPciIdsFile: pci.ids does not exist (%d).\n", err);
  return 0;
}

int FindZV2PciIdsFile(char* path) {
  if (path == nullptr) return 0;
  path[0] = '\0';
  if (TryIdsPath(vtdm::RootPath("/usr/share/hwdata/driver.pciids.d/kzx2x.ids"), path)) {
    LogMsg(VTMAPI_LOG_INFO, "PCI_IDS_FILE(%d) found at %s\n", 0, path);
    return 1;
  }
  LogMsg(VTMAPI_LOG_INFO, "FindPciIdsFile: pci.ids does not exist (%d).\n", errno);
  return 0;
}

namespace {
// The program's own file as the kernel knows it: a name given on the command
// line may be relative to the working folder, or have no folder at all when
// the program was started through PATH.
std::string OwnExecutable() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  return std::string(exe, static_cast<size_t>(n));
}
}  // namespace

void GetInstallationPath() {
  gpInstallationPath[0] = '\0';
  gpModuleNamePath[0] = '\0';
  // A shared library loaded by its full path names its own folder; code linked
  // into the program (or a library named relative to the working folder) takes
  // the executable's folder. The working folder is never the answer: whoever
  // can write there would name every adapter.
  Dl_info info;
  std::string name;
  if (dladdr(reinterpret_cast<void*>(&GetInstallationPath), &info) != 0 && info.dli_fname != nullptr &&
      info.dli_fname[0] == '/')
    name = info.dli_fname;
  else
    name = OwnExecutable();
  size_t slash = name.rfind('/');
  if (slash != std::string::npos && slash < 498) {
    vtinv::CopyText(gpModuleNamePath, sizeof gpModuleNamePath, name);
    vtinv::CopyText(gpInstallationPath, sizeof gpInstallationPath, name.substr(0, slash));
  }
  LogMsg(VTMAPI_LOG_INFO, "gpInstallationPath [%s] gpModuleNamePath [%s]\n", gpInstallationPath, gpModuleNamePath);
}

namespace {

// Where the maker's ids file was found in a discovery: every function of a
// host looks for it.
struct FoundIds {
  unsigned long discovery = 0;
  int found = 0;
  char path[kPciIdsPathLen] = {};
};
thread_local FoundIds t_foundIds;

int SearchTslyPciIdsFile(char* path) {
  GetInstallationPath();
  path[0] = '\0';
  // Settings and the program's own places name real folders; the platform's
  // folders are resolved under the system root.
  // The working folder is never searched: whoever can write there would name
  // every adapter.
  if (!Privileged())
    if (const char* dir = UsableDir(GetVtmapiParameter("VTMAPI_PCI_LOCATION")))
      if (TryIdsPath(vtinv::Format("%s/vltn_pci.ids", dir), path)) return 1;
  if (TryIdsPath(vtdm::RootPath("/opt/Veltrin_Corporation/vtmapilnx/vltn_pci.ids"), path)) return 1;
  if (gpInstallationPath[0] != '\0') {
    LogMsg(VTMAPI_LOG_INFO, "gpInstallationPath [%s] gpModuleNamePath [%s]\n", gpInstallationPath,
           gpModuleNamePath);
    LogMsg(VTMAPI_LOG_INFO, "PCI.IDs file not in . load vltn_pci.ids from [%s]\n", gpInstallationPath);
    if (TryIdsPath(vtinv::Format("%s/vltn_pci.ids", gpInstallationPath), path)) return 1;
  }
  if (TryIdsPath(vtdm::RootPath("/usr/share/vltn_pci.ids"), path)) return 1;
  path[0] = '\0';
  return 0;
}

}  // namespace

int FindTslyPciIdsFile(char* path) {
  if (path == nullptr) return 0;
  const unsigned long discovery = vtdisc::DiscoveryNumber();
  if (discovery != 0 && t_foundIds.discovery == discovery) {
    memcpy(path, t_foundIds.path, kPciIdsPathLen);
    return t_foundIds.found;
  }
  const int found = SearchTslyPciIdsFile(path);
  t_foundIds.discovery = discovery;
  t_foundIds.found = found;
  memcpy(t_foundIds.path, path, kPciIdsPathLen);
  return found;
}

int GetProdInfo(const pci_dev* dev, const char* sysIdsFile, const char* makerIdsFile, char* vendorOut,
                size_t vendorSize, char* productOut, size_t productSize, int /*flag*/) {
  if (dev == nullptr) return -1;
  const char* sys = sysIdsFile != nullptr ? sysIdsFile : "";
  const char* maker = makerIdsFile != nullptr ? makerIdsFile : "";
  LogMsg(VTMAPI_LOG_INFO, "GetProdInfo: enter, pSysPciIdsFile = %s, pTqmPciFile = %s\n", sys, maker);
  const char* file = nullptr;
  if (IsMakerVendor(dev->vendor_id) && *maker)
    file = maker;
  else if (*sys)
    file = sys;
  if (file == nullptr) {
    WriteUnknownNames(dev, vendorOut, vendorSize, productOut, productSize);
    LogMsg(VTMAPI_LOG_INFO, "PCI_IDS_FILE is NULL\n");
    return -1;
  }
  const std::string vendorKey = vtinv::HexDigits(dev->vendor_id, 4) + "  ";
  // A path too long for the lookup's 511-character limit falls back to the
  // system file.
  if (strlen(file) + vendorKey.size() + 14 > 511) {
    if (file == sys || !*sys) {
      WriteUnknownNames(dev, vendorOut, vendorSize, productOut, productSize);
      return -1;
    }
    file = sys;
  }
  LogMsg(VTMAPI_LOG_INFO, "GetProdInfo: Access pci.ids at %s \n", file);
  std::shared_ptr<const vtinv::PciIdsText> ids = vtinv::LoadPciIds(file);
  if (ids == nullptr) return 0;
  int vendorLine = vtinv::FindVendorLine(*ids, vendorKey);
  if (vendorLine < 0) return 0;
  LogMsg(VTMAPI_LOG_INFO, "GetProdInfo: vendor %s at %d.\n", vendorKey.c_str(), vendorLine + 1);
  vtinv::CopyText(vendorOut, vendorSize, ids->lines[static_cast<size_t>(vendorLine)].substr(vendorKey.size()));

  const std::string deviceKey = vtinv::HexDigits(dev->device_id, 4) + "  ";
  int deviceLine = vtinv::FindDeviceLine(*ids, vendorLine, deviceKey);
  if (deviceLine < 0) {
    vtinv::CopyText(productOut, productSize, vtinv::Format("%s %x ", "Unknown device", dev->device_id));
    return 0;
  }
  uint16_t subVendor = static_cast<uint16_t>(dev->config[0x2C] | dev->config[0x2D] << 8);
  uint16_t subDevice = static_cast<uint16_t>(dev->config[0x2E] | dev->config[0x2F] << 8);
  std::string sub;
  if (vtinv::FindSubsystem(*ids, deviceLine, subVendor, subDevice, &sub)) {
    vtinv::CopyText(productOut, productSize, sub.substr(0, sub.size() - 1));
  } else {
    // The device line's text after the tab and the key.
    vtinv::CopyText(productOut, productSize, ids->lines[static_cast<size_t>(deviceLine)].substr(1 + deviceKey.size()));
    LogMsg(VTMAPI_LOG_INFO, "GetProdInfo: pProd = %s.\n", productOut);
  }
  return 0;
}

int CheckSubvendorId(const char* idsFile, int deviceLine, uint16_t subVendor, uint16_t subDevice, char* out,
                     size_t outSize) {
  if (idsFile == nullptr || deviceLine < 1) return 0;
  std::shared_ptr<const vtinv::PciIdsText> ids = vtinv::LoadPciIds(idsFile);
  if (ids == nullptr) return 0;
  std::string name;
  if (!vtinv::FindSubsystem(*ids, deviceLine - 1, subVendor, subDevice, &name)) return 0;
  vtinv::CopyText(out, outSize, name);
  return 1;
}

void ReadDataFromPciIds(uint16_t vendorId, uint16_t deviceId, char* out) {
  if (vendorId == 0 || deviceId == 0 || out == nullptr) return;
  char path[kPciIdsPathLen];
  if (!FindTslyPciIdsFile(path) && !FindPciIdsFile(path)) return;
  std::shared_ptr<const vtinv::PciIdsText> ids = vtinv::LoadPciIds(path);
  if (ids == nullptr) return;
  int vendorLine = vtinv::FindVendorLine(*ids, vtinv::Format("%04x ", vendorId));
  std::string deviceKey = vtinv::Format("%04x  ", deviceId);
  int deviceLine = vtinv::FindDeviceLine(*ids, vendorLine, deviceKey);
  if (deviceLine < 0) return;
  vtinv::CopyText(out, 255, ids->lines[static_cast<size_t>(deviceLine)].substr(1 + deviceKey.size()));
}
