// Driver capability tests and OS utilities.
#include "OsUtil.h"

#include "AdapterInfo.h"
#include "Discovery.h"
#include "InventoryFiles.h"
#include "SysRoot.h"
#include "TextFiles.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

bool OsUtilDriverIs(const ADAPTER_INFO* a, const char* name) {
  return strncmp(a->driver_name, name, sizeof a->driver_name) == 0;
}

// The driver's major.minor.build compared with a version.
int CompareVersion(const ADAPTER_INFO* a, uint32_t major, uint32_t minor, uint32_t build) {
  const uint32_t have[3] = {a->major_version_number, a->minor_version_number, a->drv_build_ver_num};
  const uint32_t want[3] = {major, minor, build};
  for (int i = 0; i < 3; ++i) {
    if (have[i] != want[i]) return have[i] < want[i] ? -1 : 1;
  }
  return 0;
}

// The four drivers of the maker's current families.
bool IsManagedFamilyDriver(const ADAPTER_INFO* a) {
  return OsUtilDriverIs(a, "kzx2") || OsUtilDriverIs(a, "kzx2x") || OsUtilDriverIs(a, "ozde") || OsUtilDriverIs(a, "rivulet");
}

}  // namespace

int CanWx3DoEthtool(const _ADAPTER_INFO* adapter) {
  if (adapter == nullptr || !OsUtilDriverIs(adapter, "wx3")) return 0;
  // 3.37.0 and later, whatever the build number.
  return CompareVersion(adapter, 3, 37, 0) >= 0 ? 1 : 0;
}

int IsNicSupported(const _ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return 0;
  if (IsManagedFamilyDriver(adapter)) return 1;
  if (OsUtilDriverIs(adapter, "tqmk377")) return 0;
  return CanWx3DoEthtool(adapter);
}

int CanDoEthtool(const _ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return 0;
  return CanWx3DoEthtool(adapter) || IsManagedFamilyDriver(adapter) ? 1 : 0;
}

int CanGetEthtoolLink(const _ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return 0;
  if (!OsUtilDriverIs(adapter, "wx3")) return 1;
  return strncmp(adapter->adapter.driver_version, "0.97", sizeof adapter->adapter.driver_version) == 0 ? 0 : 1;
}

int IsDriverSupportingLpBk(const _ADAPTER_INFO* adapter) {
  if (adapter == nullptr || !OsUtilDriverIs(adapter, "tqmk377")) return 0;
  return CompareVersion(adapter, 7, 4, 11) > 0 ? 1 : 0;
}

int SubnetMaskStrToPrefixlen(const char* mask, int32_t* prefixLen) {
  if (prefixLen == nullptr) return 0;
  *prefixLen = 0;
  if (mask == nullptr) return 0;
  uint8_t bytes[16] = {0};
  if (inet_pton(AF_INET, mask, bytes) != 1 && inet_pton(AF_INET6, mask, bytes) != 1) return 0;
  int32_t len = 0;
  bool partial = false;
  for (uint8_t b : bytes) {
    if (partial) {
      if (b != 0) return 0;
      continue;
    }
    if (b == 0xFF) {
      len += 8;
      continue;
    }
    int ones = 0;
    while (ones < 8 && (b & (0x80 >> ones))) ++ones;
    if (static_cast<uint8_t>(b << ones) != 0) return 0;  // a one after a zero: not a mask
    len += ones;
    partial = true;
  }
  *prefixLen = len;
  return 1;
}

int IsAllDigitsStr(const char* text) {
  if (text == nullptr) return 0;
  for (const char* p = text; *p; ++p) {
    if (!isdigit(static_cast<unsigned char>(*p))) return 0;
  }
  return 1;
}

int readLine(const char* dir, const char* file, char* buf, size_t size) {
  if (dir == nullptr || file == nullptr || buf == nullptr || size == 0) return 0;
  std::string line;
  const size_t max = (size > 0x7FFFFFFF ? 0x7FFFFFFF : size) - 1;
  vtdm::FirstLine got = vtdm::ReadFirstLine(vtdm::JoinPath(dir, file), max, &line);
  if (got == vtdm::FirstLine::kNoFile) return 0;
  memcpy(buf, line.data(), line.size());
  buf[line.size()] = '\0';
  if (got == vtdm::FirstLine::kEmpty) return 0;
  size_t n = strlen(buf);
  while (n > 0 && isspace(static_cast<unsigned char>(buf[n - 1]))) buf[--n] = '\0';
  return 1;
}

int IsPathFileExists(const char* dir, const char* file) {
  if (dir == nullptr || file == nullptr) return 0;
  struct stat st;
  return stat(vtdm::RootPath(vtdm::JoinPath(dir, file)).c_str(), &st) == 0 ? 1 : 0;
}

DistroType getDistroType() {
  if (IsPathFileExists("/etc", "redhat-release")) return RedHat_Distro;
  if (IsPathFileExists("/etc", "SuSE-release")) return SuSE_Distro;
  return Other_Distro;
}

void getOSVersion(DistroType distro, uint32_t* major, uint32_t* minor) {
  if (major == nullptr || minor == nullptr) return;
  *major = 0;
  *minor = 0;
  if (distro == RedHat_Distro) {
    char line[1024];
    if (!readLine("/etc", "redhat-release", line, sizeof line)) return;
    const char* p = line;
    while (*p && !isdigit(static_cast<unsigned char>(*p))) ++p;
    if (!*p) return;
    char version[16];
    size_t n = 0;
    while (n < sizeof version - 1 && (isdigit(static_cast<unsigned char>(p[n])) || p[n] == '.')) {
      version[n] = p[n];
      ++n;
    }
    version[n] = '\0';
    *major = static_cast<uint32_t>(strtoul(version, nullptr, 10));
    const char* dot = strchr(version, '.');
    if (dot != nullptr) *minor = static_cast<uint32_t>(strtoul(dot + 1, nullptr, 10));
  } else if (distro == SuSE_Distro) {
    std::string path = vtdm::JoinPath("/etc", "SuSE-release");
    char value[1024] = {0};
    if (read_key_value(path.c_str(), "VERSION", value, sizeof value - 1, '=') == 1)
      *major = static_cast<uint32_t>(strtoul(value, nullptr, 10));
    char patch[16] = {0};
    if (read_key_value(path.c_str(), "PATCHLEVEL", patch, sizeof patch - 1, '=') == 1)
      *minor = static_cast<uint32_t>(strtoul(patch, nullptr, 10));
  }
}
