// The iface files of an adapter's offloaded iSCSI function (see
// IscsiConfig2.h). Every iscsiadm call is an argument vector; an iface name
// is checked before it names a file or reaches a command.
#include "IscsiConfig2.h"

#include "OsUtil.h"
#include "ProgramRunner.h"
#include "SelfBoot.h"
#include "SysfsReaders.h"
#include "Discovery.h"
#include "TslyList.h"
#include "VtmapiLog.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Translates between open-iscsi iface files and configuration records. Reading goes straight to
// the files: GetISCSIConfig2 lists the folder and ReadRecord keeps the files whose transport and
// MAC address match the adapter. Writing goes through iscsiadm: SetISCSIConfig2 sends each record
// by its ModifiedState to the create, update or delete routine, and these reach the tool through
// Iface. Both directions first need InitISCSIEnv, which decides the folder and which keys may be
// used. When iscsiadm fails, its output text is usually what GetErrFromIscsiadmMsg turns into a
// result code.
constexpr size_t kOutputMax = 1023;
constexpr uint32_t kNotSetUp = 6, kNoListing = 8;
constexpr uint32_t kDhcp = 1, kStatic = 2, kUnspecified = 3;
constexpr uint32_t kAsRead = 1, kUpdate = 2, kCreate = 3, kDelete = 4;

// An open-iscsi iface name: letters, digits and . _ : - only, not starting
// with - or . (no path, no option), at most 64 characters.
bool IsIfaceName(const char* name) {
  // The length is tested last, after the null test has made strlen possible. Refusing a leading
  // dash keeps iscsiadm from taking the name as an option, and refusing a leading dot rules out
  // "." and ".." as file names.
  if (name == nullptr || name[0] == '\0' || name[0] == '-' || name[0] == '.' || strlen(name) > 64) return false;
  // The cast is needed because isalnum is undefined for negative char values. The loop condition
  // keeps the terminator away from strchr, which would otherwise find it in the set and accept it.
  for (const char* p = name; *p != '\0'; ++p)
    if (!isalnum(static_cast<unsigned char>(*p)) && strchr("._:-", *p) == nullptr) return false;
  return true;
}

// The command as the log names it: the tool's command line with its error
// output joined (an empty value written as "").
std::string CommandText(const std::vector<std::string>& argv) {
  // This text is for the log and is not run. The arguments iscsiadm, -v and an empty value become:
  // iscsiadm -v "" 2>&1.
  std::string text;
  for (const std::string& a : argv) text += (text.empty() ? "" : " ") + (a.empty() ? std::string("\"\"") : a);
  return text + " 2>&1";
}

// "iscsiadm -m iface -I <iface>" and the rest; false when it could not run,
// ended with a failing status, or answered with the tool's error text. A
// failure is logged under the caller's name (none: not logged).
bool Iface(const char* iface, std::initializer_list<std::string> more, std::string& out, const char* caller) {
  std::vector<std::string> argv = {"iscsiadm", "-m", "iface", "-I", iface};
  argv.insert(argv.end(), more.begin(), more.end());
  vtdm::RunResult r;
  vtdm::RunOptions o;
  // The tool's error output has to land in r.out, because both the test for "iscsiadm:" below and
  // GetErrFromIscsiadmMsg look for messages there.
  o.mergeStderr = true;
  bool ran = vtdm::RunProgram(argv, r, o);
  // The callers see at most the first 1023 characters, so an error phrase beyond that point is not
  // recognised.
  out = r.out.substr(0, kOutputMax);
  bool ok = ran && strncasecmp(out.c_str(), "iscsiadm:", 9) != 0;
  if (!ok && caller != nullptr)
    LogMsg(VTMAPI_LOG_DEBUG, "ExecShellCmd() call in %s Failed to execute the cmd: [%s], Error: [%s]\n", caller,
           CommandText(argv).c_str(), out.c_str());
  return ok;
}

// The value is an argument of its own, so spaces in it need no quoting and an empty string still
// reaches the tool as a value.
bool Update(const char* iface, const char* key, const std::string& value, std::string& out, const char* caller) {
  return Iface(iface, {"-o", "update", "-n", key, "-v", value}, out, caller);
}

std::string FilePath(const ISCSI_ENV_INFO& env, const char* iface) { return std::string(env.IfaceDir) + "/" + iface; }

// 1 when the key was read; otherwise what the reader answered.
int ReadKeyResult(const std::string& file, const char* key, char* out, size_t size) {
  // The buffer is cleared and the reader is told one byte less than its size, so the last byte
  // stays free for the terminator.
  memset(out, 0, size);
  return read_key_value(file.c_str(), key, out, size - 1, '=');
}
bool ReadKey(const std::string& file, const char* key, char* out, size_t size) {
  return ReadKeyResult(file, key, out, size) == 1;
}

bool IsEmptyValue(const char* v) { return v[0] == '\0' || strcasecmp(v, "<empty>") == 0; }

// A number with its C base prefix; -1 when characters follow it.
int32_t Number(const char* v) {
  // Base 0 accepts prefixes: "100" gives 100, "0x10" gives 16 and "010" gives 8. Text without
  // digits or with a tail, such as "12a", gives -1, the same value the records use for none.
  char* end = nullptr;
  unsigned long n = strtoul(v, &end, 0);
  return end == v || *end != '\0' ? -1 : static_cast<int32_t>(n);
}

void GetIfaceVLANInfo(const ISCSI_ENV_INFO& env, const char* iface, VTMAPI_ISCSI_CONFIG_LNX* r) {
  const std::string file = FilePath(env, iface);
  char v[512];
  const char* const kFailed = "read_key_value() call in GetVLANInfo()Failed to read %s from file %s and error: %d\n";
  // The field is set to -1 first, so a key that is absent, empty or unreadable reports no VLAN
  // rather than VLAN 0.
  r->VLAN_ID = -1;
  int rc = ReadKeyResult(file, "iface.vlan_id", v, sizeof v);
  if (rc != 1) {
    LogMsg(VTMAPI_LOG_DEBUG, kFailed, "iface.vlan_id", file.c_str(), rc);
  } else if (IsEmptyValue(v)) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetVLANInfo():Buf is empty\n");
  } else {
    r->VLAN_ID = Number(v);
  }
  r->IFACE_NUM = -1;
  rc = ReadKeyResult(file, "iface.iface_num", v, sizeof v);
  // There is no separate test for "<empty>" here; Number finds no digits in it and returns -1,
  // which also means none.
  if (rc != 1)
    LogMsg(VTMAPI_LOG_DEBUG, kFailed, "iface.iface_num", file.c_str(), rc);
  else if (v[0] != '\0')
    r->IFACE_NUM = Number(v);
}

void GetInitiatorName(const ISCSI_ENV_INFO& env, const char* iface, VTMAPI_ISCSI_CONFIG_LNX* r) {
  char v[512];
  memset(r->InitiatorName, 0, sizeof r->InitiatorName);
  const std::string file = FilePath(env, iface);
  const int rc = ReadKeyResult(file, "iface.initiatorname", v, sizeof v);
  if (rc != 1) {
    LogMsg(VTMAPI_LOG_DEBUG,
           "read_key_value() call in TmISCSIDeviceImp::GetInitiatorName()Failed to read %s from file %s and error: "
           "%d\n",
           "iface.initiatorname", file.c_str(), rc);
    return;
  }
  if (IsEmptyValue(v)) {
    LogMsg(VTMAPI_LOG_DEBUG, "TmISCSIDeviceImp::GetInitiatorName():Buf is empty\n");
    return;
  }
  // The value buffer holds up to 511 characters and the record 255, so a longer name is cut and
  // stays terminated.
  snprintf(r->InitiatorName, sizeof r->InitiatorName, "%.*s", static_cast<int>(sizeof r->InitiatorName - 1), v);
}

uint32_t IScsiAdmUpdateIpAddr(const char* iface, const char* address, int32_t prefix) {
  std::string value = address;
  if (prefix > 0) value += "/" + std::to_string(prefix);
  std::string out;
  return Update(iface, "iface.ipaddress", value, out, "TmISCSIDeviceImp::IScsiAdmUpdateIpAddr()")
             ? 0
             : GetErrFromIscsiadmMsg(out.c_str(), false);
}

// The address step of a record (DHCP or static); 0 when there is none. A
// failure is logged under the caller's name.
uint32_t WriteAddress(const ISCSI_ENV_INFO& env, const VTMAPI_ISCSI_CONFIG_LNX* r, const char* caller) {
  // DHCP is expressed as the all-zero address of the family, the same form that ReadRecord turns
  // back into the DHCP category.
  if (r->IPCategory == kDhcp) {
    uint32_t rc = IScsiAdmUpdateIpAddr(r->IfaceName, r->IsIPv4 ? "0.0.0.0" : "::", 0);
    if (rc != 0) LogMsg(VTMAPI_LOG_DEBUG, "IScsiAdmUpdateIpAddr() call in %s Failed to update DHCP address\n", caller);
    return rc;
  }
  if (r->IPCategory != kStatic) return 0;
  char text[INET6_ADDRSTRLEN] = {};
  int32_t prefix = 0;
  if (r->IsIPv4) {
    inet_ntop(AF_INET, r->IPv4Address, text, sizeof text);
    uint32_t mask = 0, len = 0;
    // The mask is copied bytewise because a byte array need not be aligned for a 32-bit read. The
    // length is used only where the address key may carry one and the mask converts; otherwise the
    // prefix stays 0 and the bare address is written.
    memcpy(&mask, r->IPv4SubnetMask, sizeof mask);
    if (env.HasPrefixLength && SubnetMaskIpv4ToPrefixlen(mask, &len)) prefix = static_cast<int32_t>(len);
  } else {
    inet_ntop(AF_INET6, r->IPv6Address, text, sizeof text);
    if (env.HasPrefixLength) prefix = r->IPv6PrefixLength;
  }
  // The buffer starts out zeroed, so it is still empty when inet_ntop failed. There is then no
  // address to write, and the step counts as done.
  if (text[0] == '\0') return 0;
  uint32_t rc = IScsiAdmUpdateIpAddr(r->IfaceName, text, prefix);
  if (rc != 0) LogMsg(VTMAPI_LOG_DEBUG, "IScsiAdmUpdateIpAddr() call in %s Failed to update static IP\n", caller);
  return rc;
}

// Writes the address first and then the extra keys, stopping at the first failure, so keys written
// before it keep their new values. A record of unspecified category returns 0 with nothing
// written, and a host without the extra keys stops after the address.
uint32_t UpdateIFaceFile(const ISCSI_ENV_INFO& env, const VTMAPI_ISCSI_CONFIG_LNX* r) {
  if (r->IPCategory == kUnspecified) return 0;
  uint32_t rc = WriteAddress(env, r, "UpdateIFaceFile()");
  if (rc != 0) return rc;
  if (!env.HasIfaceExtras) return 0;
  VTMAPI_ISCSI_CONFIG_LNX now;
  memset(&now, 0, sizeof now);
  // Current values are read only for an update, to skip keys that already match. In a create they
  // stay zero and are not compared.
  if (r->ModifiedState == kUpdate) {
    GetIfaceVLANInfo(env, r->IfaceName, &now);
    GetInitiatorName(env, r->IfaceName, &now);
  }
  const bool update = r->ModifiedState == kUpdate;
  std::string out;
  const struct {
    const char* key;
    int32_t wanted, current;
  } numbers[] = {{"iface.vlan_id", r->VLAN_ID, now.VLAN_ID}, {"iface.iface_num", r->IFACE_NUM, now.IFACE_NUM}};
  // A wanted value of -1 leaves the key alone. In an update, wanted 100 with current 100 runs no
  // command, while a current value that could not be read is -1 and therefore gets written.
  for (const auto& n : numbers)
    if (n.wanted != -1 && (!update || n.wanted != n.current) &&
        !Update(r->IfaceName, n.key, std::to_string(n.wanted), out, "UpdateIFaceFile()"))
      return GetErrFromIscsiadmMsg(out.c_str(), true);
  char name[256];
  snprintf(name, sizeof name, "%s", r->InitiatorName);
  // An empty name leaves the key as it is, so an update cannot clear an initiator name. A change
  // of letter case alone is not written either.
  if (name[0] != '\0' && (!update || strcasecmp(name, now.InitiatorName) != 0) &&
      !Update(r->IfaceName, "iface.initiatorname", name, out, "UpdateIFaceFile()"))
    return GetErrFromIscsiadmMsg(out.c_str(), true);
  char mask[512];
  int32_t len = 0;
  // An update clears a stored mask that converts to a length above 0. ReadRecord consults this key
  // only when the address carries no prefix length.
  if (update && ReadKey(FilePath(env, r->IfaceName), "iface.subnet_mask", mask, sizeof mask) &&
      SubnetMaskStrToPrefixlen(mask, &len) && len > 0)
    Update(r->IfaceName, "iface.subnet_mask", "", out, nullptr);  // its result does not matter
  return 0;
}

uint32_t CreateIFaceFile(const ISCSI_ENV_INFO& env, const VTMAPI_ISCSI_CONFIG_LNX* r, const char* mac) {
  const char* const caller = "TmISCSIDeviceImp::CreateIFaceFile()";
  std::string out;
  // The iface has to exist before its keys can be updated, and the && chain stops at the first
  // step that fails. The transport name and MAC address written here are the two keys by which
  // ReadRecord later recognises the file as the adapter's.
  if (!Iface(r->IfaceName, {"-o", "new"}, out, caller) ||
      !Update(r->IfaceName, "iface.transport_name", "kzx2i", out, caller) ||
      !Update(r->IfaceName, "iface.hwaddress", mac, out, caller))
    return 1;
  if (r->IPCategory == kUnspecified) return 0;
  uint32_t rc = WriteAddress(env, r, caller);
  if (rc != 0) return rc;
  // ModifiedState is still kCreate when called from SetISCSIConfig2, so the extra keys that have a
  // wanted value are written without comparing.
  return UpdateIFaceFile(env, r);
}

uint32_t DeleteIFaceFile(const char* iface) {
  std::string out;
  return Iface(iface, {"-o", "delete"}, out, "TmISCSIDeviceImp::DeleteIFaceFile()")
             ? 0
             : GetErrFromIscsiadmMsg(out.c_str(), false);
}

std::string MacText(const ADAPTER_INFO* adapter) {
  // Six two-digit groups and five colons make 17 characters, plus the terminator. The digits are
  // lower case, and ReadRecord compares without regard to case.
  char mac[18];
  const uint8_t* m = adapter->iscsi_mac_addr;
  snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  return mac;
}

// One iface file into a record; false when it is not the adapter's.
bool ReadRecord(const ISCSI_ENV_INFO& env, const char* name, const std::string& mac, VTMAPI_ISCSI_CONFIG_LNX* r) {
  const std::string file = FilePath(env, name);
  char transport[512], hw[512], address[512];
  // Up to here the path is only a string; the name is checked before any file is opened.
  if (!IsIfaceName(name)) return false;
  const char* const kFailed =
      "read_key_value() call in TmISCSIDeviceImp::EnumInitiatorPortals()Failed to read %s from file %s and error: "
      "%d\n";
  int rc = ReadKeyResult(file, "iface.transport_name", transport, sizeof transport);
  if (rc != 1) {
    LogMsg(VTMAPI_LOG_DEBUG, kFailed, "iface.transport_name", file.c_str(), rc);
    return false;
  }
  if (strcasecmp(transport, "kzx2i") != 0) return false;
  rc = ReadKeyResult(file, "iface.hwaddress", hw, sizeof hw);
  if (rc != 1) {
    LogMsg(VTMAPI_LOG_DEBUG, kFailed, "iface.hwaddress", file.c_str(), rc);
    return false;
  }
  // The record is not touched before this match, so a file of another adapter leaves the caller's
  // slot as it was.
  if (strcasecmp(hw, mac.c_str()) != 0) return false;
  LogMsg(VTMAPI_LOG_INFO, "processing iface [%s]", name);
  rc = ReadKeyResult(file, "iface.ipaddress", address, sizeof address);
  if (rc != 1) {
    LogMsg(VTMAPI_LOG_DEBUG,
           "read_key_value() in TmISCSIDeviceImp::EnumInitiatorPortals() Failed to read %s from file %s and error: "
           "%d\n",
           "iface.ipaddress", file.c_str(), rc);
    return false;
  }
  char prefixText[20] = {};
  if (char* slash = strchr(address, '/')) {
    snprintf(prefixText, sizeof prefixText, "%s", slash + 1);
    *slash = '\0';
  }
  memset(r, 0, sizeof *r);
  r->Version = 1;
  r->IPCategory = kUnspecified;
  r->VLAN_ID = r->IFACE_NUM = -1;
  r->ModifiedState = kAsRead;
  snprintf(r->IfaceName, sizeof r->IfaceName, "%s", name);
  if (strcmp(address, "0.0.0.0") == 0 || strcmp(address, "::") == 0 ||
      strcmp(address, "0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0") == 0) {
    r->IPCategory = kDhcp;
    r->IsIPv4 = strcmp(address, "0.0.0.0") == 0 ? 1 : 0;
  } else if (address[0] != '\0') {
    // The length in the address wins over the separate mask key, which is read only when the
    // address has none. Without either, prefix stays -1.
    int32_t prefix = -1;
    char mask[512];
    if (env.HasPrefixLength) {
      if (prefixText[0] != '\0')
        prefix = atoi(prefixText);
      else if (env.HasIfaceExtras && ReadKey(file, "iface.subnet_mask", mask, sizeof mask))
        SubnetMaskStrToPrefixlen(mask, &prefix);
    }
    if (inet_pton(AF_INET, address, r->IPv4Address) == 1) {
      memset(r->IPv4DefaultGateway, 0xFF, sizeof r->IPv4DefaultGateway);
      // An unknown length gives a mask of all ones and length 0 a mask of all zeros; only other
      // lengths go through the conversion.
      uint32_t m = prefix == -1 ? 0xFFFFFFFF : prefix == 0 ? 0 : PrefixlenToIP4SubnetMask(static_cast<uint32_t>(prefix));
      memcpy(r->IPv4SubnetMask, &m, sizeof m);
      r->IsIPv4 = 1;
      r->IPCategory = kStatic;
    } else if (inet_pton(AF_INET6, address, r->IPv6Address) == 1) {
      r->IPv6PrefixLength = prefix;
      r->IPCategory = kStatic;
    }
  }
  // On hosts without these keys the VLAN and iface numbers keep the -1 set above and the initiator
  // name stays empty.
  if (env.HasIfaceExtras) {
    GetIfaceVLANInfo(env, name, r);
    GetInitiatorName(env, name, r);
  }
  return true;
}

}  // namespace

// Classifies iscsiadm's output by its wording, so it depends on the tool's message texts. The flag
// affects only the "Updating iface" refusal: callers writing the extra keys pass true and get 2,
// while an address change passes false and gets 3. Null or unrecognised text gives 1.
uint32_t GetErrFromIscsiadmMsg(const char* output, bool updateFlag) {
  if (output == nullptr) return 1;
  auto has = [output](const char* t) { return strstr(output, t) != nullptr; };
  if ((has("iscsiadm: Could not update") && has("A session is using")) ||
      (has("iscsiadm: Could not delete iface") && has("but a session is using it. Logout session")))
    return 2;
  if (has("iscsiadm: Updating iface while iscsi sessions are using it.") && has("You must logout"))
    return updateFlag ? 2 : 3;
  return 1;
}

// The structure is zeroed first, so on an unsupported host IfaceDir stays null and the caller must
// stop at the 0 result. On success IfaceDir points to a string literal and is not to be freed.
int InitISCSIEnv(ISCSI_ENV_INFO* env) {
  memset(env, 0, sizeof *env);
  DistroType d = getDistroType();
  uint32_t major = 0, minor = 0;
  if (d != RedHat_Distro && d != SuSE_Distro) return 0;
  getOSVersion(d, &major, &minor);
  env->DistroType = d;
  env->MajorVersion = major;
  env->MinorVersion = minor;
  if (d == RedHat_Distro) {
    env->IfaceDir = "/var/lib/iscsi/ifaces";
    // The two features start at different releases, and the extra keys are not assumed for later
    // major versions. Red Hat 6.1 has prefix lengths only, 6.3 has both, and 7.0 has prefix
    // lengths only.
    env->HasIfaceExtras = (major == 5 && minor > 8) || (major == 6 && minor > 2);
    env->HasPrefixLength = (major == 5 && minor > 6) || (major == 6 && minor > 0) || major > 6;
  } else {
    env->IfaceDir = "/etc/iscsi/ifaces";
    env->HasIfaceExtras = major == 11 && minor > 2;
    env->HasPrefixLength = (major == 11 && minor > 1) || major > 11;
  }
  return 1;
}

uint32_t GetISCSIConfig2(const ADAPTER_INFO* adapter, VTMAPI_ISCSI_CONFIG_LNX* records, uint32_t* count) {
  ISCSI_ENV_INFO env;
  if (!InitISCSIEnv(&env)) return kNotSetUp;
  if (adapter == nullptr || count == nullptr) return 5;
  const std::string mac = MacText(adapter);
  LIST* list = nullptr;
  int rc = EnumerateDirectories(env.IfaceDir, DT_REG, &list);
  // A null list counts as a failure even when the call itself reported 0.
  if (rc != 0 || list == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG,
           "EnumerateDirectories() call in GetISCSIConfig2(). Unable to enumerate IFace files, error: %d\n", rc);
    if (list != nullptr) FreeDirList(list);
    return kNoListing;
  }
  // This count covers the iface files of every adapter, so it is an upper bound for sizing the
  // record array.
  if (records == nullptr) {
    *count = GetNodeCount(list);
    FreeDirList(list);
    return 0;
  }
  // Never more records than the caller has room for.
  uint32_t filled = 0;
  const uint32_t files = GetNodeCount(list);
  LIST_NODE* n = nullptr;
  // A file that does not match leaves filled unchanged, so the next file tries the same slot. The
  // loop ends when the files or the caller's slots run out.
  for (uint32_t i = 0; i < files && filled < *count; ++i) {
    // A null node asks for the first one; afterwards each node leads to the next.
    n = GetNextNode(list, n);
    if (n == nullptr) {
      FreeDirList(list);
      LogMsg(VTMAPI_LOG_DEBUG, "GetISCSIConfig2() GetNextNode returned NULL\r\n");
      return kNoListing;
    }
    const char* name = static_cast<const char*>(GetNodeData(n));
    if (name != nullptr && ReadRecord(env, name, mac, &records[filled])) ++filled;
  }
  FreeDirList(list);
  *count = filled;
  return 0;
}

// A failing record does not stop the ones after it, and the function still returns 0. The caller
// has to look at each ReturnCode.
uint32_t SetISCSIConfig2(const ADAPTER_INFO* adapter, VTMAPI_ISCSI_CONFIG_LNX* records, uint32_t count) {
  ISCSI_ENV_INFO env;
  if (!InitISCSIEnv(&env)) return kNotSetUp;
  if (adapter == nullptr || (records == nullptr && count != 0)) return 5;
  const std::string mac = MacText(adapter);
  for (uint32_t i = 0; i < count; ++i) {
    VTMAPI_ISCSI_CONFIG_LNX* r = &records[i];
    // The names come from the caller and may fill their arrays, so the last byte is overwritten
    // with a terminator before any string function reads them.
    r->IfaceName[sizeof r->IfaceName - 1] = '\0';
    r->InitiatorName[sizeof r->InitiatorName - 1] = '\0';
    uint32_t rc = 0;
    const char* failed = nullptr;
    // Any other state, such as as-read, runs no command and gets ReturnCode 0. In the three
    // handled states an invalid name gives 1 without starting iscsiadm.
    if (r->ModifiedState == kDelete || r->ModifiedState == kCreate || r->ModifiedState == kUpdate) {
      const bool named = IsIfaceName(r->IfaceName);
      if (r->ModifiedState == kDelete) {
        rc = named ? DeleteIFaceFile(r->IfaceName) : 1;
        failed = "DeleteIFaceFile() call in TmISCSIDeviceImp::SetGeneralCfgInfo() Failed to delete the IFACE FILE: [%s]\n";
      } else if (r->ModifiedState == kCreate) {
        rc = named ? CreateIFaceFile(env, r, mac.c_str()) : 1;
        failed = "CreateIFaceFile() call in TmISCSIDeviceImp::SetGeneralCfgInfo() Failed to create the IFACE FILE: [%s]\n";
      } else {
        rc = named ? UpdateIFaceFile(env, r) : 1;
        failed = "UpdateIFaceFile() call in TmISCSIDeviceImp::SetGeneralCfgInfo() Failed to update the IFACE FILE: [%s]\n";
      }
      if (rc != 0) LogMsg(VTMAPI_LOG_DEBUG, failed, r->IfaceName);
    }
    // Each record carries its own outcome.
    r->ReturnCode = rc;
  }
  return 0;
}
