// The driver's private flags (BriskAN capability, 25G support, system
// lockdown), the active firmware version and the driver-version gates.
#include "FecPrivFlags.h"

#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "VtmapiLog.h"

#include <cstdlib>
#include <cstring>
#include <linux/ethtool.h>
#include <sys/socket.h>

namespace {

// Private-flag names beyond the width of the flags word cannot carry a state.
constexpr uint32_t kFlagBits = 32;
// Bound on the names asked for, so a driver's count never sizes an
// unreasonable buffer.
constexpr uint32_t kMaxPrivFlags = 1024;

// A socket for one query; its failure is logged with socketLog.
class QuerySocket {
 public:
  QuerySocket() : drv_(vtdm::GetDriver()), sock_(drv_, drv_.Socket(AF_INET, SOCK_DGRAM, 0)) {}
  bool ok() const { return sock_.Valid(); }
  bool Send(const char* ifname, void* cmd, size_t len) {
    return drv_.Ethtool(sock_.Get(), ifname, cmd, len) >= 0;
  }

 private:
  vtdm::Driver& drv_;
  vtdm::DriverHandle sock_;
};

struct ReaderTexts {
  const char* invalid;
  const char* socket;
  const char* gstrings;
  const char* gpflags;
};

// Reads the count private-flag names and the flags word, and for each of the
// wanted names stores its bit into *out[i]; found[i] tells whether it was
// there. 0, 5, 28 or 1 (no memory).
int ReadPrivateFlags(const char* ifname, uint32_t count, const ReaderTexts& t, size_t n,
                     const char* const* names, uint32_t* const* out, bool* found) {
  for (size_t i = 0; i < n; ++i)
    if (out[i] == nullptr) ifname = nullptr;
  if (ifname == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "%s", t.invalid);
    return 5;
  }
  QuerySocket sock;
  if (!sock.ok()) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s", t.socket);
    return 28;
  }
  if (count > kMaxPrivFlags) count = kMaxPrivFlags;
  size_t size = sizeof(ethtool_gstrings) + static_cast<size_t>(count) * ETH_GSTRING_LEN;
  auto* strings = static_cast<ethtool_gstrings*>(calloc(1, size));
  if (strings == nullptr) return 1;
  strings->cmd = ETHTOOL_GSTRINGS;
  strings->string_set = ETH_SS_PRIV_FLAGS;
  strings->len = count;
  if (!sock.Send(ifname, strings, size)) {
    free(strings);
    LogMsg(VTMAPI_LOG_DEBUG, "%s", t.gstrings);
    return 28;
  }
  for (uint32_t i = 0; i < count; ++i) strings->data[(i + 1) * ETH_GSTRING_LEN - 1] = 0;
  ethtool_value flags;
  memset(&flags, 0, sizeof flags);
  flags.cmd = ETHTOOL_GPFLAGS;
  if (!sock.Send(ifname, &flags, sizeof flags)) {
    free(strings);
    LogMsg(VTMAPI_LOG_DEBUG, "%s", t.gpflags);
    return 28;
  }
  for (uint32_t i = 0; i < count && i < kFlagBits; ++i) {
    const char* name = reinterpret_cast<const char*>(strings->data + i * ETH_GSTRING_LEN);
    for (size_t w = 0; w < n; ++w) {
      if (strcmp(name, names[w]) != 0) continue;
      *out[w] = (flags.data >> i) & 1;
      found[w] = true;
    }
  }
  free(strings);
  return 0;
}

// The private-flag count through either request; logs as the entry points do.
int PrivateFlagCount(const char* ifname, uint32_t* count) {
  int err = vt_get_private_flags_len_1(ifname, count);
  if (err == 0) {
    LogMsg(VTMAPI_LOG_INFO, "vt_get_private_flags_len_1 returns %d len %d\n", err, *count);
    return 0;
  }
  LogMsg(VTMAPI_LOG_INFO, "vt_get_private_flags_len_1 failed\n");
  err = vt_get_private_flags_len_2(ifname, count);
  if (err != 0) {
    LogMsg(VTMAPI_LOG_INFO, "vt_get_private_flags_len_2 failed\n");
    return err;
  }
  LogMsg(VTMAPI_LOG_INFO, "vt_get_private_flags_len_2 returns %d len %d\n", err, *count);
  return 0;
}

void LogDriverVersion(const _ADAPTER_INFO* a) {
  LogMsg(VTMAPI_LOG_INFO, "current driver version %d.%d.%d\n", a->major_version_number,
         a->minor_version_number, a->drv_build_ver_num);
}

// major.minor.build compared with another version: <0, 0, >0.
int CompareVersion(const _ADAPTER_INFO* a, uint32_t major, uint32_t minor, uint32_t build) {
  const uint32_t have[] = {a->major_version_number, a->minor_version_number, a->drv_build_ver_num};
  const uint32_t want[] = {major, minor, build};
  for (int i = 0; i < 3; ++i)
    if (have[i] != want[i]) return have[i] < want[i] ? -1 : 1;
  return 0;
}

}  // namespace

int vt_get_active_fw_version(const char* ifname, char* text) {
  if (ifname == nullptr || text == nullptr) return 1;
  QuerySocket sock;
  if (!sock.ok()) return 1;
  ethtool_drvinfo info;
  memset(&info, 0, sizeof info);
  info.cmd = ETHTOOL_GDRVINFO;
  if (!sock.Send(ifname, &info, sizeof info)) return 1;
  if (info.n_stats == 0) return 1;
  size_t n = strnlen(info.fw_version, sizeof info.fw_version - 1);
  memcpy(text, info.fw_version, n);
  text[n] = '\0';
  return 0;
}

int vt_get_private_flags_len_1(const char* ifname, uint32_t* count) {
  if (ifname == nullptr || count == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "vt_get_private_flags_len_1() Invalid Input Parameter\n");
    return 5;
  }
  QuerySocket sock;
  if (!sock.ok()) {
    LogMsg(VTMAPI_LOG_DEBUG, "vt_get_private_flags_len_1 socket()\n");
    return 28;
  }
  // The set information and the one count asked for.
  alignas(ethtool_sset_info) unsigned char req[sizeof(ethtool_sset_info) + sizeof(uint32_t)] = {};
  ethtool_sset_info info;
  memset(&info, 0, sizeof info);
  info.cmd = ETHTOOL_GSSET_INFO;
  info.sset_mask = 1ull << ETH_SS_PRIV_FLAGS;
  memcpy(req, &info, sizeof info);
  if (!sock.Send(ifname, req, sizeof req)) {
    LogMsg(VTMAPI_LOG_DEBUG, "vt_get_private_flags_len_1 ioctl()\n");
    return 28;
  }
  memcpy(&info, req, sizeof info);
  uint32_t first = 0;
  memcpy(&first, req + sizeof info, sizeof first);
  *count = info.sset_mask != 0 ? first : 0;
  return 0;
}

int vt_get_private_flags_len_2(const char* ifname, uint32_t* count) {
  if (ifname == nullptr || count == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "vt_get_private_flags_len_2() Invalid Input Parameter\n");
    return 5;
  }
  QuerySocket sock;
  if (!sock.ok()) {
    LogMsg(VTMAPI_LOG_DEBUG, "vt_get_private_flags_len_2 socket()\n");
    return 28;
  }
  ethtool_drvinfo info;
  memset(&info, 0, sizeof info);
  info.cmd = ETHTOOL_GDRVINFO;
  if (!sock.Send(ifname, &info, sizeof info)) {
    LogMsg(VTMAPI_LOG_DEBUG, "vt_get_private_flags_len_2 ioctl()\n");
    return 28;
  }
  *count = info.n_priv_flags;
  LogMsg(VTMAPI_LOG_INFO, "len %d \n", *count);
  return 0;
}

int vt_get_brisk_an_info_internal(const char* ifname, uint32_t count, uint32_t* capability) {
  static const ReaderTexts kTexts = {
      "vt_get_brisk_an_info_internal() Invalid Input Parameter\n", "vt_get_briskan_info socket()\n",
      "vt_get_briskan_info ioctl(ETHTOOL_GSTRINGS)\n", "vt_get_briskan_info ioctl(ETHTOOL_GPFLAGS)\n"};
  const char* const names[] = {"BriskAN capable"};
  uint32_t* const out[] = {capability};
  bool found[1] = {};
  return ReadPrivateFlags(ifname, count, kTexts, 1, names, out, found);
}

int vt_check_ethtool_25GSupport(const char* ifname, uint32_t count, uint32_t* state) {
  static const ReaderTexts kTexts = {
      "vt_check_ethtool_25GSupport() Invalid Input Parameter\n",
      "vt_check_ethtool_25GSupport socket()\n",
      "vt_check_ethtool_25GSupport ioctl(ETHTOOL_GSTRINGS)\n",
      "vt_check_ethtool_25GSupport ioctl(ETHTOOL_GPFLAGS)\n"};
  const char* const names[] = {"25g support"};
  uint32_t* const out[] = {state};
  bool found[1] = {};
  int err = ReadPrivateFlags(ifname, count, kTexts, 1, names, out, found);
  if (err == 0 && found[0]) LogMsg(VTMAPI_LOG_INFO, "25g support:-> %s:%d\n", names[0], *state);
  return err;
}

int vt_read_ethtool_sys_lockdown_info(const char* ifname, uint32_t count, uint32_t* capability,
                                      uint32_t* state) {
  static const ReaderTexts kTexts = {
      "vt_read_ethtool_sys_lockdown_info() Invalid Input Parameter\n",
      "vt_read_ethtool_sys_lockdown_info socket()\n",
      "vt_read_ethtool_sys_lockdown_info ioctl(ETHTOOL_GSTRINGS)\n",
      "vt_read_ethtool_sys_lockdown_info ioctl(ETHTOOL_GPFLAGS)\n"};
  const char* const names[] = {"ESL capable", "ESL active"};
  uint32_t* const out[] = {capability, state};
  bool found[2] = {};
  int err = ReadPrivateFlags(ifname, count, kTexts, 2, names, out, found);
  if (err != 0) return err;
  if (!found[0] || !found[1]) {
    LogMsg(VTMAPI_LOG_INFO, "sys_lockdown flags not found could be older driver\n");
    return 235;
  }
  return 0;
}

int vt_get_brisk_an_info(const char* ifname, uint32_t* capability, uint32_t* second) {
  if (ifname == nullptr || capability == nullptr || second == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "vt_get_brisk_an_info() Invalid Input Parameter\n");
    return 5;
  }
  uint32_t count = 0;
  if (int err = PrivateFlagCount(ifname, &count)) return err;
  if (int err = vt_get_brisk_an_info_internal(ifname, count, capability)) {
    LogMsg(VTMAPI_LOG_INFO, "vt_get_brisk_an_info_internal failed %d\n", err);
    return err;
  }
  LogMsg(VTMAPI_LOG_INFO, "%s BriskAN capability %d\n", ifname, *capability);
  return 0;
}

int vt_check_25G_support(const char* ifname, uint32_t* state) {
  if (ifname == nullptr || state == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "vt_check_25G_support() Invalid Input Parameter\n");
    return 5;
  }
  uint32_t count = 0;
  if (int err = PrivateFlagCount(ifname, &count)) return err;
  if (int err = vt_check_ethtool_25GSupport(ifname, count, state)) {
    LogMsg(VTMAPI_LOG_INFO, "vt_check_ethtool_25GSupport() failed %d\n", err);
    return err;
  }
  LogMsg(VTMAPI_LOG_INFO, "%s 25G support       %d\n", ifname, *state);
  return 0;
}

int vt_get_sys_lockdown_info(const char* ifname, uint32_t* capability, uint32_t* state) {
  if (ifname == nullptr || capability == nullptr || state == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "vt_get_sys_lockdown_info() Invalid Input Parameter\n");
    return 5;
  }
  uint32_t count = 0;
  if (int err = PrivateFlagCount(ifname, &count)) return err;
  if (int err = vt_read_ethtool_sys_lockdown_info(ifname, count, capability, state)) {
    LogMsg(VTMAPI_LOG_INFO, "vt_read_ethtool_sys_lockdown_info() failed %d\n", err);
    return err;
  }
  LogMsg(VTMAPI_LOG_INFO, "%s SysLockDown Capability %d\n", ifname, *capability);
  LogMsg(VTMAPI_LOG_INFO, "%s SysLockDown State       %d\n", ifname, *state);
  return 0;
}

int vt_chk_drvr_for_brisk_an_info(const _ADAPTER_INFO* adapter, uint32_t* flag) {
  if (adapter == nullptr || flag == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "vt_chk_drvr_for_brisk_an_info() Invalid Input Parameter\n");
    return 5;
  }
  LogDriverVersion(adapter);
  *flag = CompareVersion(adapter, 8, 30, 3) >= 0 ? 1 : 0;
  if (*flag == 0) LogMsg(VTMAPI_LOG_INFO, "private flag (BriskAN capable) not supported\n");
  return 0;
}

int vt_chk_drvr_for_nvm_cfg(const _ADAPTER_INFO* adapter, uint32_t* flag) {
  if (adapter == nullptr || flag == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "vt_chk_drvr_for_nvm_cfg() Invalid Input Parameter\n");
    return 5;
  }
  LogDriverVersion(adapter);
  *flag = CompareVersion(adapter, 8, 60, 0) < 0 ? 1 : 0;
  if (*flag == 1)
    LogMsg(VTMAPI_LOG_INFO, " This is older driver we can use older method to read the NVm CFG\n");
  return 0;
}

int vt_chk_drvr_for_nvm_default_restore(const _ADAPTER_INFO* adapter, uint32_t* flag) {
  if (adapter == nullptr || flag == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "vt_chk_drvr_for_nvm_default_restore() Invalid Input Parameter\n");
    return 5;
  }
  LogDriverVersion(adapter);
  *flag = CompareVersion(adapter, 8, 60, 11) >= 0 ? 1 : 0;
  if (*flag == 0)
    LogMsg(VTMAPI_LOG_INFO, "This is older driver we can not use it for nvm_default_restore() \n");
  return 0;
}
