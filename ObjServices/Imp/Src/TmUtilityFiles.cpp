// TmUtility: text lines, "key = value" lines, numbers, MAC addresses and
// world-wide names read from sysfs attributes, file-system tests, the
// distribution test and the root-group test of a user.
#include "TmUtility.h"
#include "TmUtilityLog.h"

#include "SysRoot.h"
#include "TextFiles.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <grp.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

using tmutil::kLogFailure;
using tmutil::kLogProgress;

namespace {

using vtdm::JoinPath;

bool StatPath(const std::string& path, struct stat& st) { return stat(vtdm::RootPath(path).c_str(), &st) == 0; }

// Standard unsigned conversion with base 0; true when nothing follows the number.
bool WholeNumber(const char* text, unsigned long long& value) {
  char* end = nullptr;
  errno = 0;
  value = strtoull(text, &end, 0);
  return end != nullptr && *end == '\0';
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Lists one directory into the log (the three diagnostic listings).
bool ListDirectoryToLog(const char* opName, const char* dir) {
  struct dirent** entries = nullptr;
  int count = scandir(vtdm::RootPath(dir).c_str(), &entries, nullptr, nullptr);
  if (count == -1) {
    TMUTIL_LOG.Print(kLogProgress, "%s(), count == -1\r\n", opName);
    return true;
  }
  TMUTIL_LOG.Print(kLogProgress, "%s(), # of files = %d\r\n", opName, count);
  bool listing = true;
  for (int i = 0; i < count; ++i) {
    if (listing) {
      std::string path = JoinPath(dir, entries[i]->d_name);
      struct stat st;
      if (!StatPath(path, st)) {
        listing = false;
      } else {
        TMUTIL_LOG.Print(kLogProgress, "%s(),  file name = %s\r\n", opName, path.c_str());
      }
    }
    free(entries[i]);
  }
  free(entries);
  return false;
}

}  // namespace

bool FileExists(char const* filename) {
  if (filename == nullptr) return false;
  struct stat st;
  return StatPath(filename, st);
}

bool TmUtility::GetDriverDate(char const*, U16&, U16&, U16&) { return false; }

bool TmUtility::GetDriverDate(char const* strDriverFileName, TslyString&) {
  U16 month = 0, day = 0, year = 0;
  GetDriverDate(strDriverFileName, month, day, year);
  return false;
}

void TmUtility::GetIPv6LinkLocalAddress(U8* mac_addr, TslyString& IPv6_LinkAddr) {
  if (mac_addr == nullptr) return;
  IPv6_LinkAddr.Format("fe80::%02X%02X:%02Xff:fe%02X:%02X%02X", static_cast<unsigned>(mac_addr[0] ^ 0x02),
                       mac_addr[1], mac_addr[2], mac_addr[3], mac_addr[4], mac_addr[5]);
}

bool TmUtility::IsUserInRootGroup(char* usrName) {
  if (usrName == nullptr) return false;
  if (strcmp(usrName, "root") == 0) return true;

  long suggested = sysconf(_SC_GETGR_R_SIZE_MAX);
  int bufLen = suggested > 0 && suggested <= 0x7FFFFFFF ? static_cast<int>(suggested) : 1024;
  char* pBuf = static_cast<char*>(malloc(static_cast<size_t>(bufLen)));
  if (pBuf == nullptr) {
    TMUTIL_LOG.Print(kLogFailure, "TmUtility::IsUserInRootGroup(), failed to allocate memory to pBuf, bufLen = %d\r\n",
                     bufLen);
    return false;
  }
  struct group grp;
  struct group* result = nullptr;
  int rc;
  while ((rc = getgrnam_r("root", &grp, pBuf, static_cast<size_t>(bufLen), &result)) == ERANGE) {
    int newBufLen = static_cast<int>(static_cast<unsigned>(bufLen) * 2u);
    if (newBufLen < bufLen) {
      TMUTIL_LOG.Print(kLogFailure,
                       "TmUtility::IsUserInRootGroup(), newbufLen is less than original bufLen, newBufLen= %d, "
                       "bufLen = %d\r\n",
                       newBufLen, bufLen);
      free(pBuf);
      return false;
    }
    free(pBuf);
    bufLen = newBufLen;
    pBuf = static_cast<char*>(malloc(static_cast<size_t>(bufLen)));
    if (pBuf == nullptr) {
      TMUTIL_LOG.Print(kLogFailure,
                       "TmUtility::IsUserInRootGroup(), failed to allocate memory to pBuf, bufLen = %d\r\n", bufLen);
      return false;
    }
  }
  if (rc != 0) {
    TMUTIL_LOG.Print(kLogFailure, "TmUtility::IsUserInRootGroup(), getgrnam_r call failed error = %d, errno = %d\r\n",
                     rc, errno);
    free(pBuf);
    return false;
  }
  bool member = false;
  if (result != nullptr && grp.gr_mem != nullptr) {
    for (char** m = grp.gr_mem; *m != nullptr; ++m) {
      if (strcmp(*m, usrName) == 0) {
        member = true;
        break;
      }
    }
  }
  if (member)
    TMUTIL_LOG.Print(kLogProgress, "TmUtility::IsUserInRootGroup(), user %s is in Root Group\r\n", usrName);
  else
    TMUTIL_LOG.Print(kLogProgress, "TmUtility::IsUserInRootGroup(), user %s is NOT IN Root Group\r\n", usrName);
  free(pBuf);
  return member;
}

char* TmUtility::GetOneLine(char** inputStr, char* outputStr) {
  if (inputStr == nullptr || *inputStr == nullptr || outputStr == nullptr) return nullptr;
  char* text = *inputStr;
  char* end = text + strlen(text);
  char* token = strtok(text, "\r\n");
  if (token == nullptr) return nullptr;
  size_t len = strlen(token);
  memcpy(outputStr, token, len + 1);
  char* next = token + len;
  if (next < end) ++next;  // the line break the tokenizer overwrote
  while (next < end && (*next == '\r' || *next == '\n')) ++next;
  *inputStr = next;
  return outputStr;
}

char* TmUtility::GetLine(char** inputStr, char* outputStr) {
  if (inputStr == nullptr || *inputStr == nullptr || outputStr == nullptr) return nullptr;
  char* text = *inputStr;
  char* end = text + strlen(text);
  char* save = nullptr;
  char* token = strtok_r(text, "\r\n", &save);
  if (token == nullptr) return nullptr;
  size_t len = strlen(token);
  memcpy(outputStr, token, len + 1);
  char* next = token + len;
  if (next < end) ++next;  // the first line break is consumed
  while (next < end && (*next == '\r' || *next == '\n')) {
    outputStr[len++] = *next++;
  }
  outputStr[len] = '\0';
  *inputStr = next;
  return outputStr;
}

int TmUtility::read_key_value(char const* szFile, char const* key, char* returnedBuf, size_t len, char delimiter) {
  if (szFile == nullptr || key == nullptr || returnedBuf == nullptr) return -1;
  FILE* f = fopen(vtdm::RootPath(szFile).c_str(), "re");
  if (f == nullptr) return -2;
  char line[1024];
  int found = 0;
  while (fgets(line, sizeof line, f) != nullptr) {
    char* p = line;
    while (*p != '\0' && IsBlankOrTab(*p)) ++p;
    if (*p == '\0' || *p == '#') continue;
    char* delim = strchr(p, delimiter);
    if (delim == nullptr) continue;
    size_t keyLen = 0;
    while (p + keyLen < delim && !IsBlankOrTab(p[keyLen])) ++keyLen;
    if (keyLen != strlen(key) || strncasecmp(p, key, keyLen) != 0) continue;
    char* value = delim + 1;
    while (*value != '\0' && IsBlankOrTab(*value)) ++value;
    size_t valueLen = 0;
    while (value[valueLen] != '\0' && !IsBlankOrTab(value[valueLen]) && value[valueLen] != '#') ++valueLen;
    // The value is cut to the buffer and always terminated.
    if (len > 0) {
      size_t n = valueLen < len - 1 ? valueLen : len - 1;
      memcpy(returnedBuf, value, n);
      returnedBuf[n] = '\0';
    }
    found = 1;
    break;
  }
  fclose(f);
  return found;
}

bool TmUtility::readLine(char const* pDir, char const* pFile, char* pBuf, size_t len) {
  if (pDir == nullptr || pFile == nullptr || pBuf == nullptr || len == 0) return false;
  std::string line;
  const size_t max = (len > 0x7FFFFFFF ? 0x7FFFFFFF : len) - 1;
  vtdm::FirstLine got = vtdm::ReadFirstLine(JoinPath(pDir, pFile), max, &line);
  // Like fgets(3), a one-byte buffer takes an empty line from any file that opens.
  if (got == vtdm::FirstLine::kNoFile || (got == vtdm::FirstLine::kEmpty && max > 0)) return false;
  memcpy(pBuf, line.data(), line.size());
  pBuf[line.size()] = '\0';
  size_t l = strlen(pBuf);
  while (l > 0 && IsBlankOrTab(pBuf[l - 1])) pBuf[--l] = '\0';
  return true;
}

bool TmUtility::read_u32(TslyString const& dirPath, char const* pFile, char* pBuf, size_t bufLen, U32& pVal) {
  if (pFile == nullptr || pBuf == nullptr) return false;
  if (!readLine(dirPath.GetString(), pFile, pBuf, bufLen)) return false;
  unsigned long long v = 0;
  bool whole = WholeNumber(pBuf, v);
  pVal = static_cast<U32>(v);
  return whole;
}

bool TmUtility::read_u32(TslyString const& dirPath, char const* pFile, U32& pVal) {
  char buf[256];
  return read_u32(dirPath, pFile, buf, sizeof buf, pVal);
}

bool TmUtility::read_u64(TslyString const& dirPath, char const* pFile, U64& pVal) {
  if (pFile == nullptr) return false;
  char buf[256];
  if (!readLine(dirPath.GetString(), pFile, buf, sizeof buf)) return false;
  unsigned long long v = 0;
  bool whole = WholeNumber(buf, v);
  pVal = static_cast<U64>(v);
  return whole;
}

bool TmUtility::readWWN(TslyString const& dirPath, char const* pFile, HBA_WWN& pWWN) {
  if (pFile == nullptr) return false;
  char buf[256];
  if (!readLine(dirPath.GetString(), pFile, buf, sizeof buf)) return false;
  unsigned long long v = 0;
  if (!WholeNumber(buf, v)) return false;
  copy_u64(pWWN, static_cast<U64>(v));
  return true;
}

bool TmUtility::getHexToInt(U8* pHexStr, U32& pVal) {
  if (pHexStr == nullptr) return false;
  unsigned long long v = 0;
  bool whole = WholeNumber(reinterpret_cast<const char*>(pHexStr), v);
  pVal = static_cast<U32>(v);
  return whole;
}

bool TmUtility::getMacAddress(char const* pHexStr, U8* pMacAddr) {
  if (pHexStr == nullptr || pMacAddr == nullptr) return false;
  unsigned long long v = 0;
  if (!WholeNumber(pHexStr, v)) return false;
  copy_6Bytes(pMacAddr, static_cast<U64>(v) & 0xFFFFFFFFFFFFull);
  return true;
}

void TmUtility::copy_u64(HBA_WWN& pWWN, U64 src) {
  for (int i = 0; i < 8; ++i) pWWN.wwn[i] = static_cast<U8>(src >> (56 - 8 * i));
}

void TmUtility::copy_6Bytes(U8* pDest, U64 src) {
  if (pDest == nullptr) return;
  for (int i = 0; i < 6; ++i) pDest[i] = static_cast<U8>(src >> (40 - 8 * i));
}

bool TmUtility::readSymLink(char const* pPath, char* pBuf, size_t bufLen) {
  if (pPath == nullptr || pBuf == nullptr || bufLen == 0) return false;
  ssize_t n = readlink(vtdm::RootPath(pPath).c_str(), pBuf, bufLen - 1);
  if (n < 0) {
    pBuf[0] = '\0';
    return false;
  }
  pBuf[n] = '\0';
  return true;
}

double TmUtility::round(double val) { return val > 0 ? floor(val + 0.5) : ceil(val - 0.5); }

bool TmUtility::is_path_dir(TslyString const& path) {
  struct stat st;
  return StatPath(path.GetString(), st) && S_ISDIR(st.st_mode);
}

bool TmUtility::parseColonStr(char* colonStr, HCTL_INFO* hctl) {
  if (colonStr == nullptr || hctl == nullptr) return false;
  return sscanf(colonStr, "%" SCNu32 ":%" SCNu32 ":%" SCNu32 ":%" SCNu64, &hctl->h, &hctl->c, &hctl->t, &hctl->l) ==
         4;
}

int TmUtility::filter_name_list(dirent const* entryp) {
  if (entryp == nullptr) return 0;
  return strcmp(entryp->d_name, ".") != 0 && strcmp(entryp->d_name, "..") != 0 ? 1 : 0;
}

bool TmUtility::IsPathFileExists(char const* pDir, char const* pFile) {
  if (pDir == nullptr || pFile == nullptr) return false;
  struct stat st;
  return StatPath(JoinPath(pDir, pFile), st);
}

DistroType TmUtility::getDistroType() {
  if (FileExists("/etc/oracle-release")) return Oracle_Distro;
  if (FileExists("/etc/redhat-release")) return RedHat_Distro;
  if (FileExists("/etc/SuSE-release")) return SuSE_Distro;
  if (!FileExists("/etc/os-release")) return Unknown_Distro;
  char buf[512];
  if (!readLine("/etc", "os-release", buf, sizeof buf)) {
    TMUTIL_LOG.Print(kLogFailure, "getDistroType() readLine failed\n");
    return Unknown_Distro;
  }
  TMUTIL_LOG.Print(kLogProgress, "getDistroType() os-release: %s\n", buf);
  static const struct {
    const char* text;
    DistroType type;
    const char* name;
  } kNames[] = {
      {"Ubuntu", Ubuntu_Distro, "Ubuntu_Distro"}, {"PowerKVM", PowerKVM_Distro, "PowerKVM_Distro"},
      {"Debian", Ubuntu_Distro, "Ubuntu_Distro"}, {"SLES", SuSE_Distro, "SuSE_Distro"},
      {"Citrix", CITRIX_Distro, "CITRIX_Distro"},
  };
  for (const auto& n : kNames) {
    if (strstr(buf, n.text) != nullptr) {
      TMUTIL_LOG.Print(kLogProgress, "getDistroType() returning %s buf = %s\n", n.name, buf);
      return n.type;
    }
  }
  TMUTIL_LOG.Print(kLogProgress, "getDistroType() returning Unknown_Distro buf = %s\n", buf);
  return Unknown_Distro;
}

bool TmUtility::CheckiSCSIDirNodes() {
  return ListDirectoryToLog("TmUtility::CheckiSCSIDirNodes", "/var/lib/iscsi/nodes");
}

bool TmUtility::CheckNetworkScriptsDir() {
  return ListDirectoryToLog("TmUtility::CheckNetworkScriptsDir", "/etc/sysconfig/network-scripts");
}

bool TmUtility::CheckiSCSIDiriFaces() {
  return ListDirectoryToLog("TmUtility::CheckiSCSIDiriFaces", "/var/lib/iscsi/ifaces");
}
