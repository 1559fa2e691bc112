// NIC partitioning of a Zr4 adapter, kept as NVRAM configuration options
// (ChipLayout.h): the K8YXX form through the legacy option routines, KLP
// devices through the driver-interface ones. A write sends only the options
// whose values change, in one list (written whole or not at all), and
// answers 201 (the adapter takes it at its next boot), or 0 when nothing
// changed.
#include "PartitionCfg.h"

#include "AdapterInfo.h"
#include "ChipLayout.h"
#include "ChipSupport.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"
#include "Zr4NvmCfg.h"

#include <cstring>
#include <vector>

namespace {

using namespace vtdm::chiplayout;

constexpr uint32_t kPorts = 4, kZr4PartitionFunctions = 16;
constexpr uint32_t kModeFlagsMax = 1;  // default mode (0) or partitioned (1)
constexpr uint32_t kZr4PartitionBwMax = 100;
constexpr uint32_t kZr4PartitionFlowControlMax = 3;

typedef uint32_t (*Zr4PartitionOptionGet)(const _ADAPTER_INFO*, uint32_t, Vt_NVM_CFG_OPTION*);
typedef uint32_t (*Zr4PartitionOptionSet)(const _ADAPTER_INFO*, uint32_t, const Vt_NVM_CFG_OPTION*);
struct Form {
  Zr4PartitionOptionGet get;
  Zr4PartitionOptionSet set;
  const char* setName;
};
const Form kZr4PartitionLegacy = {vt_legacy_get_nvm_cfg_list, vt_legacy_set_nvm_cfg_list, "SetK8YXXNicPartCfg"};
const Form kZr4PartitionKlp = {vt_klp_get_nvm_cfg_list, vt_klp_set_nvm_cfg_list, "SetKLPNicPartCfg"};

// One option of the record: where its value lives in the record.
struct Field {
  uint32_t id, entity, size;
  uint64_t value;
};

uint64_t Zr4PartitionValue(const Vt_NVM_CFG_OPTION& o) {
  uint64_t v = 0;
  for (uint32_t b = 0; b < o.size && b < 8; ++b) v |= static_cast<uint64_t>(o.value[b]) << (8 * b);
  return v;
}

Vt_NVM_CFG_OPTION Zr4PartitionOption(const Field& f) {
  Vt_NVM_CFG_OPTION o;
  memset(&o, 0, sizeof o);
  o.version = 1;
  o.option_id = f.id;
  o.entity_id = f.entity;
  o.size = f.size;
  for (uint32_t b = 0; b < f.size && b < 8; ++b) o.value[b] = static_cast<uint8_t>(f.value >> (8 * b));
  return o;
}

// The record as a list of options, in a fixed order.
std::vector<Field> Fields(const Vt_K8YXX_NIC_PART_CFG& c) {
  std::vector<Field> f = {{kZr4OptPartMode, 0, 1, c.flags}, {kZr4OptPartSriov, 0, 4, c.sriov}};
  if (c.version >= kK8yxxNicPartCfgVersion) f.push_back({kZr4OptPartDevCaps, 0, 4, c.default_mode_dev_caps});
  for (uint32_t p = 0; p < kPorts; ++p) {
    const Vt_K8YXX_PART_PORT_CFG& pc = c.port_cfg[p];
    f.push_back({kZr4OptPartPortFlowControl, p, 1, pc.flow_control});
    f.push_back({kZr4OptPartPortProtocol, p, 4, pc.default_mode_protocol});
    f.push_back({kZr4OptPartPortLldpMac, p, 8, pc.lldp_mac});
  }
  for (uint32_t i = 0; i < kZr4PartitionFunctions; ++i) {
    const Vt_K8YXX_PART_FUNC_CFG& fc = c.func_cfg[i];
    f.push_back({kZr4OptPartFuncBw, i, 4, fc.flags | static_cast<uint32_t>(fc.min_bw) << 8 |
                                               static_cast<uint32_t>(fc.max_bw) << 16});
    f.push_back({kZr4OptPartFuncMac, i, 8, fc.mac_addr});
    f.push_back({kZr4OptPartFuncWwnn, i, 8, fc.fcoe_node_wwn});
    f.push_back({kZr4OptPartFuncWwpn, i, 8, fc.fcoe_port_wwn});
    f.push_back({kZr4OptPartFuncAlloc, i, 4, fc.pf_allocation});
    f.push_back({kZr4OptPartFuncCap, i, 4, fc.func_cap});
  }
  return f;
}

// Values read back in the order of Fields into the record.
void Zr4PartitionFill(const std::vector<Vt_NVM_CFG_OPTION>& o, Vt_K8YXX_NIC_PART_CFG* c) {
  size_t k = 0;
  c->flags = static_cast<uint32_t>(Zr4PartitionValue(o[k++]));
  c->sriov = static_cast<uint32_t>(Zr4PartitionValue(o[k++]));
  if (c->version >= kK8yxxNicPartCfgVersion) c->default_mode_dev_caps = static_cast<uint32_t>(Zr4PartitionValue(o[k++]));
  for (uint32_t p = 0; p < kPorts; ++p) {
    Vt_K8YXX_PART_PORT_CFG& pc = c->port_cfg[p];
    pc.flow_control = static_cast<uint8_t>(Zr4PartitionValue(o[k++]));
    pc.default_mode_protocol = static_cast<uint32_t>(Zr4PartitionValue(o[k++]));
    pc.lldp_mac = Zr4PartitionValue(o[k++]);
  }
  for (uint32_t i = 0; i < kZr4PartitionFunctions; ++i) {
    Vt_K8YXX_PART_FUNC_CFG& fc = c->func_cfg[i];
    const uint32_t bw = static_cast<uint32_t>(Zr4PartitionValue(o[k++]));
    fc.flags = static_cast<uint8_t>(bw);
    fc.min_bw = static_cast<uint8_t>(bw >> 8);
    fc.max_bw = static_cast<uint16_t>(bw >> 16);
    fc.mac_addr = Zr4PartitionValue(o[k++]);
    fc.fcoe_node_wwn = Zr4PartitionValue(o[k++]);
    fc.fcoe_port_wwn = Zr4PartitionValue(o[k++]);
    fc.pf_allocation = static_cast<uint32_t>(Zr4PartitionValue(o[k++]));
    fc.func_cap = static_cast<uint32_t>(Zr4PartitionValue(o[k++]));
  }
}

// The record of the function with its port count checked.
uint32_t Prepare(const _ADAPTER_INFO* adapter, ADAPTER_INFO* copy, uint32_t version) {
  if (version < kK8yxxNicPartCfgVersionMin || version > kK8yxxNicPartCfgVersion) return VTMAPI_UNSUPPORTED_VERSION;
  *copy = *adapter;
  UpdateK8YxxAdapterInfo(copy);
  if (copy->uMaxPhyPorts == 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "K8YXX NIC partitioning: %s reports no physical ports\r\n", copy->service_name);
    return 1;
  }
  return VTMAPI_OK;
}

uint32_t ReadOptions(const ADAPTER_INFO& a, const Form& form, const Vt_K8YXX_NIC_PART_CFG& shape,
                     std::vector<Vt_NVM_CFG_OPTION>* out) {
  out->clear();
  for (const Field& f : Fields(shape)) out->push_back(Zr4PartitionOption({f.id, f.entity, f.size, 0}));
  return form.get(&a, static_cast<uint32_t>(out->size()), out->data());
}

uint32_t Get(_ADAPTER_INFO* adapter, Vt_K8YXX_NIC_PART_CFG* cfg, const Form& form) {
  ADAPTER_INFO a;
  uint32_t s = Prepare(adapter, &a, cfg->version);
  if (s != VTMAPI_OK) return s;
  std::vector<Vt_NVM_CFG_OPTION> o;
  if ((s = ReadOptions(a, form, *cfg, &o)) != VTMAPI_OK) return s;
  Zr4PartitionFill(o, cfg);
  return VTMAPI_OK;
}

uint32_t Set(_ADAPTER_INFO* adapter, Vt_K8YXX_NIC_PART_CFG* cfg, const Form& form) {
  ADAPTER_INFO a;
  uint32_t s = Prepare(adapter, &a, cfg->version);
  if (s != VTMAPI_OK) return s;
  if (cfg->flags > kModeFlagsMax) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() multi-function mode %u is not supported\r\n", form.setName, cfg->flags);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  for (const Vt_K8YXX_PART_PORT_CFG& p : cfg->port_cfg)
    if (p.flow_control > kZr4PartitionFlowControlMax) return VTMAPI_INVALID_PARAMETER;
  for (const Vt_K8YXX_PART_FUNC_CFG& f : cfg->func_cfg)
    if (f.min_bw > kZr4PartitionBwMax || f.max_bw > kZr4PartitionBwMax) {
      LogMsg(VTMAPI_LOG_DEBUG, "%s() bandwidth %u to %u out of range\r\n", form.setName, f.min_bw, f.max_bw);
      return VTMAPI_INVALID_PARAMETER;
    }
  std::vector<Vt_NVM_CFG_OPTION> current;
  if ((s = ReadOptions(a, form, *cfg, &current)) != VTMAPI_OK) return s;
  const std::vector<Field> next = Fields(*cfg);
  std::vector<Vt_NVM_CFG_OPTION> changed;
  for (size_t i = 0; i < next.size(); ++i)
    if (Zr4PartitionValue(current[i]) != next[i].value) changed.push_back(Zr4PartitionOption(next[i]));
  if (changed.empty()) return VTMAPI_OK;
  s = form.set(&a, static_cast<uint32_t>(changed.size()), changed.data());
  return s == VTMAPI_OK ? VTMAPI_REBOOT_REQUIRED : s;
}

}  // namespace

uint32_t GetK8YXXNicPartCfg(_ADAPTER_INFO* a, Vt_K8YXX_NIC_PART_CFG* cfg) { return Get(a, cfg, kZr4PartitionLegacy); }
uint32_t SetK8YXXNicPartCfg(_ADAPTER_INFO* a, Vt_K8YXX_NIC_PART_CFG* cfg) { return Set(a, cfg, kZr4PartitionLegacy); }
uint32_t GetKLPNicPartCfg(_ADAPTER_INFO* a, Vt_K8YXX_NIC_PART_CFG* cfg) { return Get(a, cfg, kZr4PartitionKlp); }
uint32_t SetKLPNicPartCfg(_ADAPTER_INFO* a, Vt_K8YXX_NIC_PART_CFG* cfg) { return Set(a, cfg, kZr4PartitionKlp); }
