// NVRAM configuration options of Zr4 adapters through the core driver's
// debugfs "tests" file (see Zr4NvmCfg.h).
#include "Zr4NvmCfg.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "ChipFamily.h"
#include "ChipSupport.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The driver interface carries values of up to 8 bytes.
constexpr uint32_t kMaxValueBytes = 8;

std::string Node(const _ADAPTER_INFO* adapter) {
  return vtdm::chips::OzdDebugfsNode(adapter, "tests");
}

// An answer of the node as one number; false when it is none.
bool ParseAnswer(const std::string& answer, uint64_t* value) {
  const char* s = answer.c_str();
  char* end = nullptr;
  errno = 0;
  unsigned long long v = strtoull(s, &end, 0);
  if (end == s || errno != 0) return false;
  while (*end == ' ' || *end == '\n' || *end == '\r') ++end;
  if (*end != '\0') return false;
  *value = v;
  return true;
}

uint32_t OptionLength(const _ADAPTER_INFO* adapter, uint32_t option, uint32_t* size) {
  char cmd[48];
  snprintf(cmd, sizeof cmd, "nvm_cfg_len %u\n", option);
  std::string answer;
  uint32_t s = vtdm::chips::DebugfsCommand(Node(adapter), cmd, &answer);
  if (s != 0) return s;
  uint64_t v = 0;
  if (!ParseAnswer(answer, &v) || v > 128) return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  *size = static_cast<uint32_t>(v);
  return 0;
}

uint32_t GetList(const _ADAPTER_INFO* adapter, uint32_t count, Vt_NVM_CFG_OPTION* options,
                 const char* who) {
  if (adapter == nullptr || options == nullptr) return VTMAPI_INVALID_PARAMETER;
  for (uint32_t i = 0; i < count; ++i) {
    Vt_NVM_CFG_OPTION& o = options[i];
    if (o.size > sizeof o.value) return VTMAPI_INVALID_PARAMETER;
    char cmd[64];
    snprintf(cmd, sizeof cmd, "nvm_cfg_get %u %u\n", o.option_id, o.entity_id);
    std::string answer;
    uint32_t s = vtdm::chips::DebugfsCommand(Node(adapter), cmd, &answer);
    uint64_t v = 0;
    if (s == 0 && !ParseAnswer(answer, &v)) s = VTMAPI_DRIVER_COMMUNICATE_ERROR;
    if (s != 0) {
      LogMsg(VTMAPI_LOG_WARNING, "%s(): option %u failed %u\n", who, o.option_id, s);
      return s;
    }
    memset(o.value, 0, sizeof o.value);
    for (uint32_t b = 0; b < o.size && b < kMaxValueBytes; ++b)
      o.value[b] = static_cast<uint8_t>(v >> (8 * b));
  }
  return 0;
}

// The whole list goes to the driver in one command, which takes all of it or
// none.
uint32_t SetList(const _ADAPTER_INFO* adapter, uint32_t count, const Vt_NVM_CFG_OPTION* options,
                 const char* who) {
  if (adapter == nullptr || options == nullptr) return VTMAPI_INVALID_PARAMETER;
  if (count == 0) return 0;  // nothing to write
  std::string cmd = "nvm_cfg_set";
  for (uint32_t i = 0; i < count; ++i) {
    const Vt_NVM_CFG_OPTION& o = options[i];
    if (o.size > kMaxValueBytes) return VTMAPI_INVALID_PARAMETER;
    uint64_t v = 0;
    for (uint32_t b = 0; b < o.size; ++b) v |= static_cast<uint64_t>(o.value[b]) << (8 * b);
    char item[64];
    snprintf(item, sizeof item, " %u %u 0x%llx", o.option_id, o.entity_id,
             static_cast<unsigned long long>(v));
    cmd += item;
  }
  cmd += "\n";
  uint32_t s = vtdm::chips::DebugfsCommand(Node(adapter), cmd, nullptr);
  if (s != 0) LogMsg(VTMAPI_LOG_WARNING, "%s(): %u options failed %u\n", who, count, s);
  return s;
}

uint32_t LengthList(const _ADAPTER_INFO* adapter, uint32_t count, Vt_NVM_CFG_OPTION_LEN* lengths,
                    const char* who) {
  if (adapter == nullptr || lengths == nullptr) return VTMAPI_INVALID_PARAMETER;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t s = OptionLength(adapter, lengths[i].option_id, &lengths[i].size);
    if (s != 0) {
      LogMsg(VTMAPI_LOG_WARNING, "%s(): option %u failed %u\n", who, lengths[i].option_id, s);
      return s;
    }
  }
  return 0;
}

// The live record of a Zr4 NIC, copied, under the library lock.
uint32_t FindZr4(uint32_t handle, ADAPTER_INFO* copy) {
  if (VtmapiIsInitialized() != VTMAPI_OK) return VTMAPI_VTMAPI_NOT_INITIALIZED;
  LibraryLock lock(tmapi.lock_id);
  ADAPTER_INFO* a = FindAdapter(handle, tmapi.phy_list, copy);
  lock.Leave();
  if (a == nullptr) return VTMAPI_INVALID_HANDLE;
  if (!FamilyOf(copy)->Serves(kFamilyNvmCfgOptions)) return VTMAPI_NOT_SUPPORTED_NIC;
  // The port of the function, as the chip reports it (the record keeps its
  // previous port when the chip cannot tell).
  UpdateK8YxxAdapterInfo(copy);
  return 0;
}

}  // namespace

uint32_t vt_klp_get_nvm_cfg_list(const _ADAPTER_INFO* adapter, uint32_t count,
                                 Vt_NVM_CFG_OPTION* options) {
  return GetList(adapter, count, options, "vt_klp_get_nvm_cfg_list");
}

uint32_t vt_klp_set_nvm_cfg_list(const _ADAPTER_INFO* adapter, uint32_t count,
                                 const Vt_NVM_CFG_OPTION* options) {
  return SetList(adapter, count, options, "vt_klp_set_nvm_cfg_list");
}

uint32_t vt_klp_get_nvm_cfg_option_length_list(const _ADAPTER_INFO* adapter, uint32_t count,
                                               Vt_NVM_CFG_OPTION_LEN* lengths) {
  return LengthList(adapter, count, lengths, "vt_klp_get_nvm_cfg_option_length_list");
}

uint32_t vt_klp_restore_nvm_cfg_default(const _ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return VTMAPI_INVALID_PARAMETER;
  return vtdm::chips::DebugfsCommand(Node(adapter), "nvm_cfg_restore\n", nullptr);
}

uint32_t vt_legacy_get_nvm_cfg_list(const _ADAPTER_INFO* adapter, uint32_t count,
                                    Vt_NVM_CFG_OPTION* options) {
  return GetList(adapter, count, options, "vt_legacy_get_nvm_cfg_list");
}

uint32_t vt_legacy_set_nvm_cfg_list(const _ADAPTER_INFO* adapter, uint32_t count,
                                    const Vt_NVM_CFG_OPTION* options) {
  return SetList(adapter, count, options, "vt_legacy_set_nvm_cfg_list");
}

uint32_t vt_legacy_get_nvm_cfg_length_list(const _ADAPTER_INFO* adapter, uint32_t count,
                                           Vt_NVM_CFG_OPTION_LEN* lengths) {
  return LengthList(adapter, count, lengths, "vt_legacy_get_nvm_cfg_length_list");
}

uint32_t vt_get_nvm_cfg_option_by_handle(uint32_t handle, uint32_t option, uint32_t* value) {
  if (value == nullptr) return VTMAPI_INVALID_PARAMETER;
  ADAPTER_INFO a;
  uint32_t s = FindZr4(handle, &a);
  if (s != 0) return s;
  Vt_NVM_CFG_OPTION o;
  memset(&o, 0, sizeof o);
  o.version = 1;
  o.option_id = option;
  o.entity_id = a.port_id;
  if ((s = OptionLength(&a, option, &o.size)) != 0) return s;
  if ((s = GetList(&a, 1, &o, "vt_get_nvm_cfg_option_by_handle")) != 0) return s;
  *value = static_cast<uint32_t>(o.value[0]) | static_cast<uint32_t>(o.value[1]) << 8 |
           static_cast<uint32_t>(o.value[2]) << 16 | static_cast<uint32_t>(o.value[3]) << 24;
  return 0;
}

uint32_t vt_set_nvm_cfg_option_by_handle(uint32_t handle, uint32_t option, uint32_t value) {
  ADAPTER_INFO a;
  uint32_t s = FindZr4(handle, &a);
  if (s != 0) return s;
  Vt_NVM_CFG_OPTION o;
  memset(&o, 0, sizeof o);
  o.version = 1;
  o.option_id = option;
  o.entity_id = a.port_id;
  if ((s = OptionLength(&a, option, &o.size)) != 0) return s;
  // A value wider than the option is refused, not cut.
  if (o.size > kMaxValueBytes || (o.size < 4 && (value >> (8 * o.size)) != 0))
    return VTMAPI_INVALID_PARAMETER;
  for (uint32_t b = 0; b < o.size && b < 4; ++b) o.value[b] = static_cast<uint8_t>(value >> (8 * b));
  return SetList(&a, 1, &o, "vt_set_nvm_cfg_option_by_handle");
}
