// Settings a Morvik or Zr4 adapter applies at its next boot: DCB of a port,
// SR-IOV of a PCI function and (Morvik) the function's offload resources.
//
// Morvik keeps them in NVRAM blocks its NVRAM directory lists (ChipLayout.h),
// which the driver's ethtool
// EEPROM requests read and write; Zr4 keeps them as NVRAM configuration
// options (Zr4NvmCfg.h), the K8YXX form through the legacy option routines
// and KLP devices through the driver-interface ones.
//
// A set answers 201 (reboot required) when it changed what the NVRAM holds
// and 0 when the NVRAM already held it; nothing is written then.
#include "ChipApiServices.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "ChipLayout.h"
#include "ChipNvram.h"
#include "ChipSupport.h"
#include "SysRoot.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"
#include "Zr4NvmCfg.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace vtdm::chiplayout;

constexpr uint32_t kDcbxModeMax = 3;  // dynamic
// Factory settings of a Morvik NVRAM block that was never written.
constexpr uint32_t kDefaultDcbEnable = 1;
constexpr uint32_t kDefaultDcbxMode = 2;  // CEE
constexpr uint32_t kDefaultMaxIscsiConn = 128;

// --- Morvik NVRAM blocks -------------------------------------------------------------

// Where a block lies: `index` blocks of `stride` bytes into the image of
// `type` that the NVRAM directory lists (`size` bytes). 0, or the lookup's
// status.
struct BlockPlace {
  uint32_t type, size, stride, index;
};
uint32_t Locate(_ADAPTER_INFO* adapter, const BlockPlace& b, uint32_t* offset) {
  uint32_t start = 0;
  uint32_t s = vtdm::chips::FindNvramImage(adapter, b.type, b.size, &start);
  if (s != VTMAPI_OK) return s;
  *offset = start + b.index * b.stride;
  return VTMAPI_OK;
}

// Words of a block, host order; a block without its signature reads as
// `defaults` (*isSigned false).
uint32_t ReadBlock(_ADAPTER_INFO* adapter, const BlockPlace& place, uint32_t signature, uint32_t* words,
                   uint32_t count, const uint32_t* defaults, bool* isSigned = nullptr) {
  uint32_t raw[8];
  if (count > 8) return VTMAPI_INVALID_PARAMETER;
  uint32_t offset = 0;
  uint32_t s = Locate(adapter, place, &offset);
  if (s != VTMAPI_OK) return s;
  s = vtdm::chips::ReadNvram(adapter, offset, raw, count * 4);
  if (s != VTMAPI_OK) return s;
  const bool ok = ntohl(raw[0]) == signature;
  if (isSigned != nullptr) *isSigned = ok;
  if (!ok) {
    memcpy(words, defaults, count * 4);
    return VTMAPI_OK;
  }
  for (uint32_t i = 0; i < count; ++i) words[i] = ntohl(raw[i]);
  return VTMAPI_OK;
}

// Writes the block (signature first) unless it is signed and holds `next`
// already: 201 when the settings changed, else 0.
uint32_t WriteBlock(_ADAPTER_INFO* adapter, const BlockPlace& place, const uint32_t* current,
                    const uint32_t* next, uint32_t count, bool isSigned) {
  const bool same = memcmp(current, next, count * 4) == 0;
  if (isSigned && same) return VTMAPI_OK;
  uint32_t raw[8];
  for (uint32_t i = 0; i < count && i < 8; ++i) raw[i] = htonl(next[i]);
  uint32_t offset = 0;
  uint32_t s = Locate(adapter, place, &offset);
  if (s != VTMAPI_OK) return s;
  s = Wt3WriteEeprom(adapter, offset, raw, count * 4);
  if (s != VTMAPI_OK) return s;
  return same ? VTMAPI_OK : VTMAPI_REBOOT_REQUIRED;
}

// DCB block of the function's port: signature, dcb_enable, dcbx_mode.
constexpr uint32_t kDcbWords = 3;
BlockPlace DcbPlace(const _ADAPTER_INFO* a) {
  return BlockPlace{kNvramDcbCfgType, kNvramDcbCfgSize, kNvramDcbCfgPortStride, a->function_no & 1};
}
const uint32_t kDcbDefaults[kDcbWords] = {kNvramDcbCfgSignature, kDefaultDcbEnable, kDefaultDcbxMode};
uint32_t ReadDcb(_ADAPTER_INFO* a, uint32_t* w, bool* isSigned = nullptr) {
  return ReadBlock(a, DcbPlace(a), kNvramDcbCfgSignature, w, kDcbWords, kDcbDefaults, isSigned);
}

// Function block: signature, sriov, vfs, l2, iscsi, fcoe, max_iscsi_conn.
constexpr uint32_t kFuncWords = 7;
enum FuncWord { kSig, kSriov, kVfs, kL2, kIscsi, kFcoe, kIscsiConn };
BlockPlace FuncPlace(const _ADAPTER_INFO* a) {
  return BlockPlace{kNvramFuncCfgType, kNvramFuncCfgSize, kNvramFuncCfgStride,
                    a->function_no % kNvramFuncCfgFunctions};
}
const uint32_t kFuncDefaults[kFuncWords] = {kNvramFuncCfgSignature, 0, 0, 1, 1, 1, kDefaultMaxIscsiConn};

uint32_t ReadFunc(_ADAPTER_INFO* a, uint32_t* w, bool* isSigned = nullptr) {
  return ReadBlock(a, FuncPlace(a), kNvramFuncCfgSignature, w, kFuncWords, kFuncDefaults, isSigned);
}

// --- SR-IOV capability of the function ---------------------------------------------------

// The number of VFs the function can carry (sysfs sriov_totalvfs); false when
// the function has no SR-IOV capability.
bool TotalVfs(const _ADAPTER_INFO* a, uint32_t* total) {
  char path[96];
  snprintf(path, sizeof path, "/sys/bus/pci/devices/%04x:%02x:%02x.%x/sriov_totalvfs", a->domain_no & 0xFFFF,
           a->bus_no & 0xFF, a->device_no & 0x1F, a->function_no & 0x7);
  std::string text;
  if (!vtdm::ReadFile(vtdm::RootPath(path), text) || text.empty()) return false;
  *total = static_cast<uint32_t>(strtoul(text.c_str(), nullptr, 10));
  return true;
}

uint32_t CheckSriov(const _ADAPTER_INFO* a, uint32_t sriov, uint32_t numOfVF, const char* who) {
  uint32_t total = 0;
  if (!TotalVfs(a, &total)) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() %s has no SR-IOV capability\n", who, a->service_name);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if (sriov > 1 || numOfVF > total) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() sriov %u VFs %u (at most %u)\n", who, sriov, numOfVF, total);
    return VTMAPI_INVALID_PARAMETER;
  }
  return VTMAPI_OK;
}

// --- Zr4 options ---------------------------------------------------------------------------

typedef uint32_t (*NvramFeatureCfgOptionGet)(const _ADAPTER_INFO*, uint32_t, Vt_NVM_CFG_OPTION*);
typedef uint32_t (*NvramFeatureCfgOptionSet)(const _ADAPTER_INFO*, uint32_t, const Vt_NVM_CFG_OPTION*);

struct Zr4Form {
  NvramFeatureCfgOptionGet get;
  NvramFeatureCfgOptionSet set;
  const char* name;
};
const Zr4Form kNvramFeatureCfgLegacy = {vt_legacy_get_nvm_cfg_list, vt_legacy_set_nvm_cfg_list, "K8YXX"};
const Zr4Form kNvramFeatureCfgKlp = {vt_klp_get_nvm_cfg_list, vt_klp_set_nvm_cfg_list, "KLP"};

// The record with the port of the function as the chip reports it.
ADAPTER_INFO Zr4Copy(const _ADAPTER_INFO* a) {
  ADAPTER_INFO copy = *a;
  UpdateK8YxxAdapterInfo(&copy);
  return copy;
}

Vt_NVM_CFG_OPTION NvramFeatureCfgOption(uint32_t id, uint32_t entity, uint32_t size, uint32_t value = 0) {
  Vt_NVM_CFG_OPTION o;
  memset(&o, 0, sizeof o);
  o.version = 1;
  o.option_id = id;
  o.entity_id = entity;
  o.size = size;
  for (uint32_t b = 0; b < size && b < 4; ++b) o.value[b] = static_cast<uint8_t>(value >> (8 * b));
  return o;
}

uint32_t NvramFeatureCfgValue(const Vt_NVM_CFG_OPTION& o) {
  return static_cast<uint32_t>(o.value[0]) | static_cast<uint32_t>(o.value[1]) << 8 |
         static_cast<uint32_t>(o.value[2]) << 16 | static_cast<uint32_t>(o.value[3]) << 24;
}

// Reads the options, then writes `next` values when any differs: 201, or 0
// when they all held them already.
uint32_t SetOptions(const ADAPTER_INFO& a, const Zr4Form& form, Vt_NVM_CFG_OPTION* opts, const uint32_t* next,
                    uint32_t count) {
  uint32_t s = form.get(&a, count, opts);
  if (s != VTMAPI_OK) return s;
  bool same = true;
  for (uint32_t i = 0; i < count; ++i) same = same && NvramFeatureCfgValue(opts[i]) == next[i];
  if (same) return VTMAPI_OK;
  for (uint32_t i = 0; i < count; ++i) opts[i] = NvramFeatureCfgOption(opts[i].option_id, opts[i].entity_id, opts[i].size, next[i]);
  s = form.set(&a, count, opts);
  return s == VTMAPI_OK ? VTMAPI_REBOOT_REQUIRED : s;
}

uint32_t Zr4GetDcb(const _ADAPTER_INFO* adapter, Vt_DCB_NVRAM_CFG* cfg, const Zr4Form& form) {
  if (cfg->version != VT_DCB_NVRAM_CFG_VERSION) return VTMAPI_UNSUPPORTED_VERSION;
  ADAPTER_INFO a = Zr4Copy(adapter);
  Vt_NVM_CFG_OPTION o = NvramFeatureCfgOption(kZr4OptDcbxMode, a.port_id, 1);
  uint32_t s = form.get(&a, 1, &o);
  if (s != VTMAPI_OK) return s;
  cfg->dcbx_mode = NvramFeatureCfgValue(o);
  cfg->dcb_enable = cfg->dcbx_mode != 0 ? 1 : 0;
  return VTMAPI_OK;
}

// DCB off at boot is DCBX disabled; on, the mode asked for (not disabled).
uint32_t Zr4SetDcb(const _ADAPTER_INFO* adapter, const Vt_DCB_NVRAM_CFG* cfg, const Zr4Form& form) {
  if (cfg->version != VT_DCB_NVRAM_CFG_VERSION) return VTMAPI_UNSUPPORTED_VERSION;
  if (cfg->dcb_enable > 1 || cfg->dcbx_mode > kDcbxModeMax || (cfg->dcb_enable && cfg->dcbx_mode == 0))
    return VTMAPI_INVALID_PARAMETER;
  ADAPTER_INFO a = Zr4Copy(adapter);
  Vt_NVM_CFG_OPTION o = NvramFeatureCfgOption(kZr4OptDcbxMode, a.port_id, 1);
  const uint32_t mode = cfg->dcb_enable ? cfg->dcbx_mode : 0;
  return SetOptions(a, form, &o, &mode, 1);
}

uint32_t Zr4GetSriov(const _ADAPTER_INFO* adapter, uint32_t* sriov, uint32_t* numOfVF, const Zr4Form& form) {
  if (sriov == nullptr || numOfVF == nullptr) return VTMAPI_INVALID_PARAMETER;
  ADAPTER_INFO a = Zr4Copy(adapter);
  Vt_NVM_CFG_OPTION o[2] = {NvramFeatureCfgOption(kZr4OptSriovEnable, a.function_no, 1),
                            NvramFeatureCfgOption(kZr4OptSriovNumVfs, a.function_no, 2)};
  uint32_t s = form.get(&a, 2, o);
  if (s != VTMAPI_OK) return s;
  *sriov = NvramFeatureCfgValue(o[0]);
  *numOfVF = NvramFeatureCfgValue(o[1]);
  return VTMAPI_OK;
}

uint32_t Zr4SetSriov(const _ADAPTER_INFO* adapter, uint32_t sriov, uint32_t numOfVF, const Zr4Form& form) {
  ADAPTER_INFO a = Zr4Copy(adapter);
  std::string who = std::string("Set") + form.name + "SRIOVforSF";
  uint32_t s = CheckSriov(&a, sriov, numOfVF, who.c_str());
  if (s != VTMAPI_OK) return s;
  Vt_NVM_CFG_OPTION o[2] = {NvramFeatureCfgOption(kZr4OptSriovEnable, a.function_no, 1),
                            NvramFeatureCfgOption(kZr4OptSriovNumVfs, a.function_no, 2)};
  const uint32_t next[2] = {sriov, numOfVF};
  return SetOptions(a, form, o, next, 2);
}

}  // namespace

// --- Morvik ------------------------------------------------------------------------------

uint32_t GetDcbNvramCfg(_ADAPTER_INFO* adapter, Vt_DCB_NVRAM_CFG* cfg) {
  if (cfg->version != VT_DCB_NVRAM_CFG_VERSION) return VTMAPI_UNSUPPORTED_VERSION;
  uint32_t w[kDcbWords];
  uint32_t s = ReadDcb(adapter, w);
  if (s != VTMAPI_OK) return s;
  cfg->dcb_enable = w[1];
  cfg->dcbx_mode = w[2];
  return VTMAPI_OK;
}

uint32_t SetDcbNvramCfg(_ADAPTER_INFO* adapter, Vt_DCB_NVRAM_CFG* cfg) {
  if (cfg->version != VT_DCB_NVRAM_CFG_VERSION) return VTMAPI_UNSUPPORTED_VERSION;
  if (cfg->dcb_enable > 1 || cfg->dcbx_mode > kDcbxModeMax) return VTMAPI_INVALID_PARAMETER;
  uint32_t current[kDcbWords];
  bool isSigned = false;
  uint32_t s = ReadDcb(adapter, current, &isSigned);
  if (s != VTMAPI_OK) return s;
  const uint32_t next[kDcbWords] = {kNvramDcbCfgSignature, cfg->dcb_enable, cfg->dcbx_mode};
  return WriteBlock(adapter, DcbPlace(adapter), current, next, kDcbWords, isSigned);
}

uint32_t GetSRIOVforSF(_ADAPTER_INFO* adapter, uint32_t* sriov, uint32_t* numOfVF) {
  if (sriov == nullptr || numOfVF == nullptr) return VTMAPI_INVALID_PARAMETER;
  uint32_t w[kFuncWords];
  uint32_t s = ReadFunc(adapter, w);
  if (s != VTMAPI_OK) return s;
  *sriov = w[kSriov];
  *numOfVF = w[kVfs];
  return VTMAPI_OK;
}

uint32_t SetSRIOVforSF(_ADAPTER_INFO* adapter, uint32_t sriov, uint32_t numOfVF) {
  uint32_t s = CheckSriov(adapter, sriov, numOfVF, "SetSRIOVforSF");
  if (s != VTMAPI_OK) return s;
  uint32_t w[kFuncWords], next[kFuncWords];
  bool isSigned = false;
  if ((s = ReadFunc(adapter, w, &isSigned)) != VTMAPI_OK) return s;
  memcpy(next, w, sizeof next);
  next[kSriov] = sriov;
  next[kVfs] = numOfVF;
  return WriteBlock(adapter, FuncPlace(adapter), w, next, kFuncWords, isSigned);
}

uint32_t GetK8V47ResCfg(_ADAPTER_INFO* adapter, Vt_RES_CFG* cfg, void* /*scratch*/) {
  if (cfg->version != VT_RES_CFG_VERSION) return VTMAPI_UNSUPPORTED_VERSION;
  uint32_t w[kFuncWords];
  uint32_t s = ReadFunc(adapter, w);
  if (s != VTMAPI_OK) return s;
  cfg->l2_enable = w[kL2];
  cfg->iscsi_enable = w[kIscsi];
  cfg->fcoe_enable = w[kFcoe];
  cfg->max_iscsi_conn = w[kIscsiConn];
  return VTMAPI_OK;
}

uint32_t SetK8V47ResCfg(_ADAPTER_INFO* adapter, Vt_RES_CFG* cfg) {
  if (cfg->version != VT_RES_CFG_VERSION) return VTMAPI_UNSUPPORTED_VERSION;
  if (cfg->l2_enable > 1 || cfg->iscsi_enable > 1 || cfg->fcoe_enable > 1) return VTMAPI_INVALID_PARAMETER;
  uint32_t w[kFuncWords], next[kFuncWords];
  bool isSigned = false;
  uint32_t s = ReadFunc(adapter, w, &isSigned);
  if (s != VTMAPI_OK) return s;
  memcpy(next, w, sizeof next);
  next[kL2] = cfg->l2_enable;
  next[kIscsi] = cfg->iscsi_enable;
  next[kFcoe] = cfg->fcoe_enable;
  next[kIscsiConn] = cfg->max_iscsi_conn;
  return WriteBlock(adapter, FuncPlace(adapter), w, next, kFuncWords, isSigned);
}

// --- Zr4 ----------------------------------------------------------------------------------

uint32_t GetK8YXXDcbNvramCfg(_ADAPTER_INFO* a, Vt_DCB_NVRAM_CFG* cfg) { return Zr4GetDcb(a, cfg, kNvramFeatureCfgLegacy); }
uint32_t SetK8YXXDcbNvramCfg(_ADAPTER_INFO* a, Vt_DCB_NVRAM_CFG* cfg) { return Zr4SetDcb(a, cfg, kNvramFeatureCfgLegacy); }
uint32_t GetKLPDcbNvramCfg(_ADAPTER_INFO* a, Vt_DCB_NVRAM_CFG* cfg) { return Zr4GetDcb(a, cfg, kNvramFeatureCfgKlp); }
uint32_t SetKLPDcbNvramCfg(_ADAPTER_INFO* a, Vt_DCB_NVRAM_CFG* cfg) { return Zr4SetDcb(a, cfg, kNvramFeatureCfgKlp); }

uint32_t GetSRIOVforSFK8YXX(_ADAPTER_INFO* a, uint32_t* sriov, uint32_t* numOfVF) {
  return Zr4GetSriov(a, sriov, numOfVF, kNvramFeatureCfgLegacy);
}
uint32_t GetSRIOVforSFKLP(_ADAPTER_INFO* a, uint32_t* sriov, uint32_t* numOfVF) {
  return Zr4GetSriov(a, sriov, numOfVF, kNvramFeatureCfgKlp);
}
uint32_t SetK8YXXSRIOVforSF(_ADAPTER_INFO* a, uint32_t sriov, uint32_t numOfVF) {
  return Zr4SetSriov(a, sriov, numOfVF, kNvramFeatureCfgLegacy);
}
uint32_t SetKLPSRIOVforSF(_ADAPTER_INFO* a, uint32_t sriov, uint32_t numOfVF) {
  return Zr4SetSriov(a, sriov, numOfVF, kNvramFeatureCfgKlp);
}
