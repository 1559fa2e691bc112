// Host facts: distribution, its version, host NQN and IPv6 address text.
#include "HostFacts.h"

#include "AdapterInfo.h"
#include "Discovery.h"
#include "OsUtil.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr size_t kPathMax = 4096;
constexpr size_t kHostFactsLineMax = 1024;
// The longest version run taken from a release line.
constexpr size_t kVersionRunMax = 15;

void Put(char* text, size_t size, const char* value) {
  if (text != nullptr && size > 0) snprintf(text, size, "%s", value);
}

void Append(char* text, size_t size, const char* value) {
  size_t have = strnlen(text, size);
  if (have + 1 < size) snprintf(text + have, size - have, "%s", value);
}

// "Red Hat Enterprise Linux Server release 7.6 (Maipo)" -> "7.6".
uint32_t VersionFromReleaseLine(const char* file, char* text, size_t size) {
  char line[kHostFactsLineMax];
  if (!readLine("/etc", file, line, sizeof line)) return kHostFactsNoData;
  const char* p = line;
  while (*p != '\0' && !isdigit(static_cast<unsigned char>(*p))) ++p;
  // A release line without a number carries no version.
  if (*p == '\0') return kHostFactsNoData;
  size_t n = strspn(p, "0123456789.");
  if (n > kVersionRunMax) n = kVersionRunMax;
  char run[kVersionRunMax + 1];
  memcpy(run, p, n);
  run[n] = '\0';
  Put(text, size, run);
  return 0;
}

uint32_t SuseVersion(char* text, size_t size) {
  char line[kHostFactsLineMax];
  char version[64] = "";
  if (ReadLineInternal("/etc", "SuSE-release", line, sizeof line)) {
    char patch[17] = "";  // the patch level: at most 16 characters
    read_key_value("/etc/SuSE-release", "VERSION", version, sizeof version, '=');
    read_key_value("/etc/SuSE-release", "PATCHLEVEL", patch, sizeof patch, '=');
    Append(text, size, version);
    Append(text, size, "-SP");
    Append(text, size, patch);
    return 0;
  }
  if (!ReadLineInternal("/etc", "os-release", line, sizeof line)) return kHostFactsNoData;
  if (read_key_value("/etc/os-release", "VERSION", version, sizeof version, '=') != 1) return kHostFactsNoData;
  if (version[0] == '"') version[0] = ' ';
  size_t n = strlen(version);
  if (n > 0 && version[n - 1] == '"') version[n - 1] = '\0';
  Append(text, size, version);
  return 0;
}

}  // namespace

int ReadLineInternal(const char* dir, const char* file, char* buf, size_t size) {
  if (dir == nullptr || file == nullptr || buf == nullptr || size < 2) return 0;
  return readLine(dir, file, buf, size > kPathMax ? kPathMax : size);
}

int DoesPathFileExists(const char* dir, const char* file) {
  return IsPathFileExists(dir, file);
}

uint32_t GetDistroTypeInternal(char* text) {
  if (text == nullptr) return kHostFactsBadArg;
  constexpr size_t kText = 12;
  // Oracle systems carry the Red Hat release file too, so Oracle goes first.
  if (DoesPathFileExists("/etc", "oracle-release")) {
    Put(text, kText, "OracleLinux");
    return kDistroOracle;
  }
  switch (getDistroType()) {
    case RedHat_Distro:
      Put(text, kText, "RedHat");
      return kDistroRedHat;
    case SuSE_Distro:
      Put(text, kText, "SuSE");
      return kDistroSuSE;
    default:
      break;
  }
  char buf[kHostFactsLineMax];
  if (!ReadLineInternal("/etc", "os-release", buf, sizeof buf)) {
    LogMsg(VTMAPI_LOG_DEBUG, "getDistroType() readLine failed\n");
    Put(text, kText, "Unknown");
    return kDistroUnknown;
  }
  LogMsg(VTMAPI_LOG_INFO, "getDistroType() buf = %s\n", buf);
  if (strstr(buf, "Ubuntu") != nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "getDistroType() returning Ubuntu_Distro buf = %s\n", buf);
    Put(text, kText, "Ubuntu");
    return kDistroUbuntu;
  }
  if (strstr(buf, "PowerKVM") != nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "getDistroType() returning PowerKVM_Distro buf = %s\n", buf);
    Put(text, kText, "PowerKVM");
    return kDistroPowerKVM;
  }
  if (strstr(buf, "SLES") != nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "getDistroType() returning  SuSE_Distro distro buf = %s\n", buf);
    Put(text, kText, "SuSE");
    return kDistroSuSE;
  }
  if (strstr(buf, "Citrix") != nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "getDistroType() returning  Citrix distro buf = %s\n", buf);
    Put(text, kText, "Citrix");
    return kDistroCitrix;
  }
  return kDistroUnknown;
}

uint32_t GetOSDistroVersion(uint32_t distro, char* text, size_t size) {
  if (text == nullptr || size == 0) return kHostFactsNoData;
  switch (distro) {
    case kDistroRedHat:
      return VersionFromReleaseLine("redhat-release", text, size);
    case kDistroOracle:
      return VersionFromReleaseLine("oracle-release", text, size);
    case kDistroSuSE:
      return SuseVersion(text, size);
    default:
      return kHostFactsNoData;
  }
}

uint32_t get_host_nqn(char* buf) {
  if (buf == nullptr) return kHostFactsBadArg;
  FILE* f = fopen(vtdm::RootPath("/etc/nvme/hostnqn").c_str(), "re");
  if (f == nullptr) {
    buf[0] = '\0';
    return kHostFactsNoFile;
  }
  size_t n = fread(buf, 1, kHostNqnMax, f);
  fclose(f);
  buf[n] = '\0';
  if (n > 0 && buf[n - 1] == '\n') buf[n - 1] = '\0';
  return 0;
}

uint32_t get_ipv6_address(const _ADAPTER_INFO* adapter, char* out) {
  if (adapter == nullptr || out == nullptr) return kHostFactsBadArg;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&adapter->ipv6.Address) + VT_IP_ADDRESS_IPV6_OFFSET;
  char text[INET6_ADDRSTRLEN];
  if (inet_ntop(AF_INET6, bytes, text, sizeof text) == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "NBS2 IPV6 address is %s\n", "");
    return kHostFactsNoData;
  }
  LogMsg(VTMAPI_LOG_INFO, "NBS1 IPV6 address is %s\n", text);
  if (strcmp(text, "::") == 0) return kHostFactsNoData;
  snprintf(out, kIpv6TextSize, "%s", text);
  return 0;
}
