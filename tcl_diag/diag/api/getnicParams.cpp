// Advanced NIC parameters: the keys a NIC offers, one parameter's current
// value with its description and choices, and setting a value. The catalogue
// (descriptors, per-chip lists, choice tables) is the link layer's
// (AdvParams.h); current values are read and written by its getters and
// setters. This file decides which keys a NIC lists and writes the texts.
#include "VtmapiApi.h"

#include "AdapterInfo.h"
#include "ApiFrame.h"
#include "ChipFamily.h"
#include "ChipSupport.h"
#include "FecPrivFlags.h"
#include "PortParams.h"
#include "SpeedDuplex.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/ethtool.h>
#include <string>
#include <vector>

using vtdm::api::AdapterList;

namespace {

// Texts of NUL-terminated pieces in one caller buffer: a piece is written
// while the running length, the piece included, fits the caller's length;
// the final NUL only when the whole text fits.
class PieceWriter {
 public:
  PieceWriter(char* buf, uint32_t limit) : buf_(buf), limit_(limit) {}
  void Add(const char* text) {
    uint32_t n = static_cast<uint32_t>(strlen(text)) + 1;
    if (buf_ != nullptr && used_ + n <= limit_) memcpy(buf_ + used_, text, n);
    used_ += n;
  }
  void AddNumber(uint32_t value) {
    char b[16];
    snprintf(b, sizeof b, "%u", value);
    Add(b);
  }
  // Adds the final NUL when it fits; the needed length.
  uint32_t Finish() {
    if (buf_ != nullptr && used_ + 1 <= limit_) buf_[used_] = '\0';
    return used_ + 1;
  }
  bool Short() const { return buf_ != nullptr && used_ + 1 > limit_; }

 private:
  char* buf_;
  uint32_t limit_;
  uint32_t used_ = 0;
};

// The chip id that selects the NIC's parameter list; false for NIC types
// without one.
bool NicParamChipId(const ADAPTER_INFO* a, uint32_t* id) {
  const ChipFamily* family = FamilyOf(a);
  if (family->param_chip_id == nullptr) return false;
  *id = family->param_chip_id(a);
  return true;
}

const PARAM_INFO* const* ChipList(uint32_t chipId) {
  const PARAM_INFO* const* list = FindDeviceParamList(chipId);
  if (list == nullptr) LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTslyNicParamList: Unsupported NIC\r\n");
  return list;
}

// The (value, name) pairs of a complete choice list.
std::vector<std::pair<std::string, std::string>> Choices(const char* list) {
  std::vector<std::pair<std::string, std::string>> out;
  const char* p = list;
  while (*p != '\0') {
    std::string value = p;
    p += value.size() + 1;
    std::string name = p;
    p += name.size() + 1;
    out.emplace_back(value, name);
  }
  return out;
}

const PARAM_ENUM_MAP* FindByName(const PARAM_ENUM_MAP* table, const std::string& name) {
  for (const PARAM_ENUM_MAP* r = table; strcmp(r->name, "Invalid") != 0; ++r)
    if (name == r->name) return r;
  return nullptr;
}

std::string Decimal(uint32_t v) { return std::to_string(v); }

// The largest value among the choices named in the table, or the default.
std::string LargestKnown(const std::vector<std::pair<std::string, std::string>>& choices,
                         const PARAM_ENUM_MAP* table, uint32_t dflt) {
  bool found = false;
  uint32_t best = 0;
  for (const auto& c : choices) {
    if (FindByName(table, c.second) == nullptr) continue;
    uint32_t v = static_cast<uint32_t>(strtoul(c.first.c_str(), nullptr, 10));
    if (!found || v > best) best = v;
    found = true;
  }
  return found ? Decimal(best) : Decimal(dflt);
}

// The "Default" text of a descriptor (complete: the choice list was built
// whole into the choice buffer).
std::string DefaultText(const PARAM_INFO* p, bool haveInfoBuffer, bool complete, const char* enumList) {
  const std::string key = p->key;
  if (key == "FlowControl") {
    if (!complete) return Decimal(p->default_value);
    for (const auto& c : Choices(enumList)) {
      LogMsg(VTMAPI_LOG_INFO, "EnumValStr = %s, pEnumNameStr = %s\n", c.first.c_str(), c.second.c_str());
      if (c.second == "Autoneg Tx/Rx Enable" || c.second == "Forced Tx/Rx Enable") return c.first;
    }
    return std::string();
  }
  if (key == "SpeedDuplex") {
    if (!haveInfoBuffer) return "12";
    if (!complete) return Decimal(p->default_value);
    std::vector<uint32_t> values;
    for (const auto& c : Choices(enumList)) {
      if (values.size() >= 16) break;
      if (FindByName(EnumMapping_SpeedDuplex_default, c.second) != nullptr)
        values.push_back(static_cast<uint32_t>(strtoul(c.first.c_str(), nullptr, 10)));
    }
    if (values.empty()) return Decimal(p->default_value);
    uint32_t best = 0;
    for (uint32_t v : values) {
      if (v > best) best = v;
      if (best == 6) break;  // autonegotiation is the default whenever it is offered first
    }
    return Decimal(best);
  }
  if (key == "RDMAMode" || key == "RDMACurrMTU") {
    if (!haveInfoBuffer) return key == "RDMAMode" ? "2" : "5";
    if (!complete) return Decimal(p->default_value);
    return LargestKnown(Choices(enumList),
                        key == "RDMAMode" ? EnumMapping_RoCE_default : EnumMapping_RoCECurrMTU_ozde,
                        p->default_value);
  }
  return Decimal(p->default_value);
}

// The "Max" text: the driver's ring maxima for the buffer counts.
std::string MaxText(ADAPTER_INFO* a, const PARAM_INFO* p) {
  const std::string key = p->key;
  if (key != "ReceiveBuffer" && key != "TransmitBuffer") return Decimal(p->max);
  ethtool_ringparam ring;
  memset(&ring, 0, sizeof ring);
  if (EthtoolGetRingBufferInfo(a, &ring) < 0) return std::string();
  return Decimal(key == "ReceiveBuffer" ? ring.rx_max_pending : ring.tx_max_pending);
}

}  // namespace

uint32_t GetNicParamEnumInfoFromEthtool(_ADAPTER_INFO* adapter, const PARAM_INFO* param, char* list,
                                        uint32_t* length) {
  LogMsg(VTMAPI_LOG_INFO, "GetNicParamEnumInfoFromEthtool: enter\n");
  typedef int (*Builder)(_ADAPTER_INFO*, char*, uint32_t*);
  static const struct {
    const char* key;
    Builder build;
  } kBuilders[] = {
      {"SpeedDuplex", GetSpeedDuplexEnumFromEthtool}, {"FlowControl", GetFlowControlEnumFromEthtool},
      {"RDMAMode", GetRoCEStatusEnumFromSysfs},        {"RDMACurrMTU", GetRoCEMtuEnumFromSysfs},
      {"RxVLanOffload", GetRxVlanOffloadEnum},         {"TxVLanOffload", GetTxVlanOffloadEnum},
  };
  uint32_t ret = VTMAPI_OK;
  for (const auto& b : kBuilders)
    if (strcmp(param->key, b.key) == 0) ret = static_cast<uint32_t>(b.build(adapter, list, length));
  LogMsg(VTMAPI_LOG_INFO, "GetNicParamEnumInfoFromEthtool: exit, *pParamEnumLen = %d, uRet = 0x%x\n",
         static_cast<int>(*length), ret);
  return ret;
}

uint32_t GetNicParamInfo(_ADAPTER_INFO* adapter, const PARAM_INFO* param, char* info,
                         uint32_t* infoLength, char* enumList, uint32_t* enumLength) {
  LogMsg(VTMAPI_LOG_INFO, "GetNicParamInfo: enter\n");
  LogMsg(VTMAPI_LOG_INFO, "key = %s, valid = 0x%x, desc = %s, type = %s, default = 0x%x, optional = 0x%x\n",
         param->key, param->valid, param->desc, param->type, param->default_value, param->optional);
  LogMsg(VTMAPI_LOG_INFO, "pParamInfo = %p, *pParamInfoLen = %d\n", static_cast<void*>(info),
         static_cast<int>(*infoLength));
  uint32_t result = VTMAPI_OK;
  bool complete = false;
  PieceWriter w(info, *infoLength);
  for (uint32_t bit = kParamValidDesc; bit <= kParamValidBase; bit <<= 1) {
    if ((param->valid & bit) == 0) continue;
    switch (bit) {
      case kParamValidDesc: w.Add("ParamDesc"); w.Add(param->desc); break;
      case kParamValidType:
        w.Add("Type");
        w.Add(param->type);
        if (strcmp(param->type, "enum") == 0) {
          result = param->enum_map != nullptr ? GetNicParamEnumInfo(param->enum_map, enumList, enumLength)
                                           : GetNicParamEnumInfoFromEthtool(adapter, param, enumList, enumLength);
          complete = enumList != nullptr && result == VTMAPI_OK;
        } else {
          *enumLength = 0;
        }
        break;
      case kParamValidDefault:
        w.Add("Default");
        w.Add(DefaultText(param, info != nullptr, complete, enumList).c_str());
        break;
      case kParamValidOptional: w.Add("Optional"); w.AddNumber(param->optional); break;
      case kParamValidMin: w.Add("Min"); w.AddNumber(param->min); break;
      case kParamValidMax: w.Add("Max"); w.Add(MaxText(adapter, param).c_str()); break;
      case kParamValidStep: w.Add("Step"); w.AddNumber(param->step); break;
      case kParamValidBase: w.Add("Base"); w.AddNumber(param->base); break;
    }
  }
  const uint32_t limit = *infoLength;
  const bool isShort = w.Short();
  *infoLength = w.Finish();
  if (isShort) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamInfo() return VTMAPI_BUFSHORT, *pParamInfoLen(%lu) req(%lu)\r\n",
           static_cast<unsigned long>(limit), static_cast<unsigned long>(*infoLength));
    result = VTMAPI_BUFSHORT;
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTslyNicParamInfo() return *pParamInfoLen = %lu\r\n",
         static_cast<unsigned long>(*infoLength));
  return result;
}

VTMAPI_STATUS VtmapiGetTslyNicParamList(uint32_t handle, char* keys, uint32_t* length) {
  const char* name = "VtmapiGetTslyNicParamList";
  const vtdm::api::FrameText text{name, "\r\n", "(): invald adapter handle", VTMAPI_LOG_DEBUG};
  ADAPTER_INFO copy;
  VTMAPI_STATUS status = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::EnterFrame(text, handle, {AdapterList::kPhy}, &copy, &status);
  if (a == nullptr) return status;
  if (vtdm::api::IsStorageFunction(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamList() not supported storage protocol\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if (!vtdm::api::DeviceIsUp(a)) {
    LogMsg(VTMAPI_LOG_INFO, "driver is not up\n");
    return VTMAPI_DEVICE_IS_NOT_UP;
  }
  uint32_t chip = 0;
  if (!NicParamChipId(a, &chip)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamList() not supported NIC card\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  LogMsg(VTMAPI_LOG_INFO, "ASIC_REV = 0x%x\n", chip);
  if (length == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamList(): pLen == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  const PARAM_INFO* const* list = ChipList(chip);
  if (list == nullptr) return VTMAPI_NOT_SUPPORTED_NIC;
  PieceWriter w(keys, *length);
  // A multi-function port's mode and addresses are read once for the list,
  // when its first key is kept, not again for every key after it.
  bool addressesRead = false;
  for (const PARAM_INFO* const* p = list; *p != nullptr; ++p) {
    const PARAM_INFO* d = *p;
    LogMsg(VTMAPI_LOG_INFO, "key = %s, desc = %s, type = %s, default = 0x%x, optional = 0x%x\n", d->key,
           d->desc, d->type, d->default_value, d->optional);
    if (strcmp(d->key, "WakeUpCapability") == 0) {
      uint32_t magic = 0;
      if (NicSupportedWolMagic(a, &magic) >= 0 && magic == 0) continue;
    }
    LogMsg(VTMAPI_LOG_INFO, "nic_type %d mf_mode 0x%X\n", static_cast<int>(a->adapter.nic_type), a->mf_mode);
    if (FamilyOf(a)->Serves(kFamilyMultiFunction)) {
      if (!addressesRead) {
        uint32_t r = GetK8V47PermMacAddr(a);
        if (r != VTMAPI_OK) {
          LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamList GetK8V47PermMacAddr() failed uRet %d\n",
                 static_cast<int>(r));
          return r;
        }
        addressesRead = true;
      }
      if (strcmp(d->key, "FlowControl") == 0) {
        LogMsg(VTMAPI_LOG_INFO, "skipping %s in MF mode 0x%X\n", d->key, a->mf_mode);
        if (a->mf_mode != 0) continue;
      }
    }
    w.Add(d->key);
  }
  const uint32_t limit = *length;
  const bool isShort = w.Short();
  *length = w.Finish();
  if (isShort) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamList() return VTMAPI_BUFSHORT, input(%lu) req(%lu)\r\n",
           static_cast<unsigned long>(limit), static_cast<unsigned long>(*length));
    return VTMAPI_BUFSHORT;
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTslyNicParamList() return VTMAPI_OK\r\n");
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiGetTslyNicParamInfo(uint32_t handle, const char* key, char* curValue,
                                        uint32_t* curValueLength, char* info, uint32_t* infoLength,
                                        char* enumList, uint32_t* enumLength) {
  const char* name = "VtmapiGetTslyNicParamInfo";
  const vtdm::api::FrameText text{name, "\r\n", "(): invald adapter handle", VTMAPI_LOG_DEBUG};
  ADAPTER_INFO copy;
  VTMAPI_STATUS status = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::EnterFrame(text, handle, {AdapterList::kPhy}, &copy, &status);
  if (a == nullptr) return status;
  if (vtdm::api::IsStorageFunction(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamInfo() not supported storage protocol\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  uint32_t chip = 0;
  if (!NicParamChipId(a, &chip)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamInfo(): not supported NIC card\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if (key == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamInfo(): pParam == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (key[0] == '\0') {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamInfo(): pParam is empty\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (curValueLength == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamInfo(): pCurValLen == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  // A description asked for without a choice length would have nowhere to
  // report the choice list's size.
  if (infoLength != nullptr && enumLength == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamInfo(): pParamEnumLen == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTslyNicParamInfo: ASIC_REV = 0x%x\n", chip);
  const PARAM_INFO* const* list = ChipList(chip);
  if (list == nullptr) return VTMAPI_NOT_SUPPORTED_NIC;
  const PARAM_INFO* param = nullptr;
  for (const PARAM_INFO* const* p = list; *p != nullptr && param == nullptr; ++p)
    if (strcmp((*p)->key, key) == 0) param = *p;
  if (param != nullptr) LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTslyNicParamInfo: found specified param %s\n", key);

  VTMAPI_STATUS pending = VTMAPI_OK;
  const uint32_t callerLength = *curValueLength;
  int r = GetCurrentVal(a, key, curValue, curValueLength);
  if (r >= 0) {
    if (curValue != nullptr) {
      LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTslyNicParamInfo: Current Value = %s\r\n", curValue);
      *curValueLength = callerLength;
    }
    LogMsg(VTMAPI_LOG_INFO, "*pCurValLen = %d\n", static_cast<int>(*curValueLength));
  } else if (r == kParamBufShort) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamInfo() return VTMAPI_BUFSHORT, *pCurValLen(%lu) req(%lu)\r\n",
           static_cast<unsigned long>(callerLength), static_cast<unsigned long>(*curValueLength));
    pending = VTMAPI_BUFSHORT;
  } else {
    LogMsg(VTMAPI_LOG_DEBUG, "NO CURRENT VALUE RETURNED\n");
    return VTMAPI_READCONFIG;
  }
  if (infoLength == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTslyNicParamInfo(): pParamInfoLen == NULL, return %lu\r\n",
           static_cast<unsigned long>(pending));
    return pending;
  }
  uint32_t result = VTMAPI_OK;
  if (param != nullptr) {
    result = GetNicParamInfo(a, param, info, infoLength, enumList, enumLength);
  } else {
    // A value the link layer knows without a descriptor: nothing to describe.
    PieceWriter w(info, *infoLength);
    if (w.Short()) result = VTMAPI_BUFSHORT;
    *infoLength = w.Finish();
    *enumLength = 0;
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTslyNicParamInfo() return %lu\r\n", static_cast<unsigned long>(result));
  return result == VTMAPI_OK ? pending : result;
}

VTMAPI_STATUS VtmapiSetTslyNicParam2(uint32_t handle, const char* key, const char* value) {
  const vtdm::api::FrameText text{"VtmapiSetTslyNicParam2", "\r\n", "(): invald adapter handle",
                                  VTMAPI_LOG_DEBUG};
  ADAPTER_INFO copy;
  VTMAPI_STATUS status = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::EnterFrame(text, handle, {AdapterList::kPhy}, &copy, &status);
  if (a == nullptr) return status;
  if (vtdm::api::IsStorageFunction(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiSetTslyNicParam2() not supported storage protocol\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  const uint32_t type = a->adapter.nic_type;
  if (type != VT_NIC_K377 && type != VT_NIC_K373 && type != VT_NIC_K8V47 && type != VT_NIC_K8YXX) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiSetTslyNicParam2() not supported NIC card\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if (key == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiSetTslyNicParam2(): pParam == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (key[0] == '\0') {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiSetTslyNicParam2(): pParam is empty\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (value == nullptr) return VTMAPI_OK;
  int r = SetCurrentVal(a, key, value);
  if (r != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "FAILED TO SET NEW VALUE, iRet = 0x%x\n", static_cast<unsigned>(r));
    // The link layer answers -1 for a key it does not know: not a status.
    return r < 0 ? VTMAPI_INVALID_PARAMETER : static_cast<VTMAPI_STATUS>(r);
  }
  LogMsg(VTMAPI_LOG_INFO, "New Value = %s was set\n", value);
  LogMsg(VTMAPI_LOG_INFO, "VtmapiSetTslyNicParam2() return VTMAPI_OK\r\n");
  return VTMAPI_OK;
}
