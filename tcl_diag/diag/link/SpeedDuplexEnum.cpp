// The list of "SpeedDuplex" values a port offers.
#include "SpeedDuplex.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "Ethtool.h"
#include "FecPrivFlags.h"
#include "PortParamUtil.h"
#include "VendorIds.h"
#include "VtmapiLog.h"

#include <cstring>

namespace {

// The port data (speed capabilities) of a Zr4 device, through its family's
// adapter-info update.
void UpdateZr4Port(_ADAPTER_INFO* adapter) {
  if (auto update = FamilyOf(VT_NIC_K8YXX)->hooks.update_adapter_info) update(adapter);
}

using vtdm::link::EnumListWriter;

constexpr const char* kShortLog =
    "GetNicParamEnumInfo() return VTMAPI_BUFSHORT, *pParamEnumLen(%u) req(%u)\r\n";

// Speed groups of the link-mode bits, and the entry added for a speed the
// port's configuration allows when the driver listed no mode of it.
enum Group { kNone = 0, k10G = 1, k20G = 2, k25G = 4, k50G = 8, k100G = 16 };

Group GroupOf(uint32_t bit) {
  switch (bit) {
    case 12: case 18: case 19: case 42: case 43: case 44: case 45: case 46: return k10G;
    case 21: case 22: return k20G;
    case 31: case 32: case 33: return k25G;
    case 34: case 35: case 40: return k50G;
    case 36: case 37: case 38: case 39: return k100G;
    default: return kNone;
  }
}

struct CapEntry {
  uint32_t cap;  // bit of speed_cap_mask
  Group group;
  const char* value;
  const char* name;
};
constexpr CapEntry kCapEntries[] = {
    {0x2, k10G, "19", "10000baseKR_Full"},
    {0x4, k20G, "22", "20000baseKR2/Full"},
    {0x8, k25G, "32", "25000baseKR_Full"},
    {0x20, k50G, "35", "50000baseKR2_Full"},
    {0x40, k100G, "36", "100000baseKR4_Full"},
};

// Legacy supported-mask bits, taken in this order.
struct LegacyEntry {
  uint32_t bit;
  const char* name;
  const char* log;  // the SUPPORTED_ line, or null
  bool gigabitT;    // listed only for the second-generation, Morvik and Zr4 families
};
constexpr LegacyEntry kLegacyEntries[] = {
    {19, "10000baseKR_Full", "SUPPORTED_10000baseKR_Full\n", false},
    {17, "1000baseKX_Full", "SUPPORTED_40000baseLR4_Full\n", false},
    {26, "40000baseLR4_Full", "SUPPORTED_40000baseLR4_Full\n", false},
    {25, "40000baseSR4_Full", "SUPPORTED_40000baseSR4_Full\n", false},
    {24, "40000baseCR4_Full", "SUPPORTED_40000baseCR4_Full\n", false},
    {23, "40000baseKR4_Full", "SUPPORTED_40000baseKR4_Full\n", false},
    {27, "25000baseKR_Full", "SUPPORTED_25000baseKR_Full\n", false},
    {28, "50000baseKR2_Full", "SUPPORTED_50000baseKR2_Full\n", false},
    {29, "100000baseKR4_Full", "SUPPORTED_100000baseKR4_Full\n", false},
    {30, "100000baseCR4_Full", "SUPPORTED_100000baseCR4_Full\n", false},
    {0, "10BaseT/Half", nullptr, false},
    {1, "10BaseT/Full", nullptr, false},
    {2, "100BaseT/Half", nullptr, false},
    {3, "100BaseT/Full", nullptr, false},
    {4, "1000BaseT/Half", nullptr, true},
    {5, "1000BaseT/Full", nullptr, true},
    {6, "AutoNeg", nullptr, false},
    {12, "10000BaseT/Full", nullptr, false},
    {22, "20000baseKR2/Full", nullptr, false},
    {21, "20000baseMLD2/Full", nullptr, false},
};
constexpr uint32_t kLegacyKnownBits = 0x7fea107f;

// Legacy bits a board of the partner vendor offers beyond what its driver says.
struct DeviceBits {
  uint16_t device;
  uint32_t bits;
};
constexpr uint32_t B(uint32_t n) { return 1u << n; }
constexpr DeviceBits kDeviceBits[] = {
    {0x1644, B(29) | B(6)}, {0x1654, B(28) | B(6)}, {0x1656, B(27) | B(6)},
    {0x1634, B(6)},         {0x8073, B(27) | B(6)}, {0x8072, B(6)},
};

void ListFromLinkSettings(_ADAPTER_INFO* adapter, const ethtool_linksettings_record* rec,
                          EnumListWriter* out) {
  LogMsg(VTMAPI_LOG_INFO, "GetSpeedDuplexEnumFromEthtool: ETHTOOL_GLINKSETTINGS\n");
  unsigned listed = 0;
  for (const LinkModeDef& m : mode_defs) {
    if (!ethtool_link_mode_test_bit(m.bit, rec->supported)) continue;
    LogMsg(VTMAPI_LOG_INFO, "Index %d string %s\n", m.bit, m.name);
    out->Add(m.bit, m.name);
    listed |= GroupOf(m.bit);
  }
  if (adapter->vendor_id != vtdm::kVendorPartnerA) return;
  uint32_t autoneg = 0;
  int err = IsAutoNegSupported(adapter, &autoneg);
  if (err != 0) {
    LogMsg(VTMAPI_LOG_INFO, "Autoneg2:: %d\n", err);
    out->Add("6", "AutoNeg");
  } else {
    LogMsg(VTMAPI_LOG_INFO, "Autoneg1:: %d\n", autoneg);
    if (autoneg == 1) out->Add("6", "Autoneg");
  }
  const uint32_t kZr4Devices =
      VTMAPI_VTMK8YXX_KLDEVICE | VTMAPI_VTMK8YXX_JWDEVICE | VTMAPI_VTMK8YXX_KLPDEVICE;
  if ((adapter->flags & kZr4Devices) == 0) return;
  UpdateZr4Port(adapter);
  uint32_t caps = adapter->speed_cap_mask & 0xFFFF;
  for (const CapEntry& c : kCapEntries) {
    if (!(caps & c.cap)) continue;
    if (c.group == k25G) {
      uint32_t state = 1;
      uint32_t r = static_cast<uint32_t>(vt_check_25G_support(adapter->service_name, &state));
      LogMsg(VTMAPI_LOG_INFO, r == 0 ? "PASS vt_check_25G_support() returns %u State %u\n"
                                     : "FAIL vt_check_25G_support() returns %u State %u\n",
             r, state);
      if (state != 1) continue;
    }
    if (!(listed & c.group)) out->Add(c.value, c.name);
  }
}

int ListFromLegacy(_ADAPTER_INFO* adapter, EnumListWriter* out) {
  ethtool_cmd ecmd;
  memset(&ecmd, 0, sizeof ecmd);
  if (EthtoolGetSettingsInfo(adapter, &ecmd) < 0) return 8;
  LogMsg(VTMAPI_LOG_INFO, "supported 0x%X", ecmd.supported);
  uint32_t supported = ecmd.supported;
  if (adapter->vendor_id == vtdm::kVendorPartnerA) {
    for (const DeviceBits& d : kDeviceBits)
      if (adapter->device_id == d.device) supported |= d.bits;
    if (adapter->device_id == 0x8070) {
      UpdateZr4Port(adapter);
      LogMsg(VTMAPI_LOG_INFO, "KRN64xxx speed_cap_mask 0x%X\n", adapter->speed_cap_mask);
      if (adapter->speed_cap_mask & 0x8) supported |= B(27) | B(6);
      if (adapter->speed_cap_mask & 0x20) supported |= B(28) | B(6);
      if (IsKL_25G_DEVICE(adapter)) supported |= B(27) | B(6);
      if (IsKL_50G_DEVICE(adapter)) supported |= B(28) | B(6);
      LogMsg(VTMAPI_LOG_INFO, "KRN64xxx supported speeds 0x%X\n", supported);
    }
  }
  LogMsg(VTMAPI_LOG_INFO, "supported2 0x%X", supported);
  supported &= kLegacyKnownBits;
  LogMsg(VTMAPI_LOG_INFO, "supported2 0x%X", supported);
  LogMsg(VTMAPI_LOG_INFO, "ecmd.supported: 0x%x\n", supported);
  uint32_t t = adapter->adapter.nic_type;
  bool gigabitT = t == VT_NIC_K373 || t == VT_NIC_K8V47 || t == VT_NIC_K8YXX;
  for (const LegacyEntry& e : kLegacyEntries) {
    if (!(supported & B(e.bit))) continue;
    if (e.gigabitT && !gigabitT) continue;
    if (e.log != nullptr) LogMsg(VTMAPI_LOG_INFO, "%s", e.log);
    out->Add(e.bit, e.name);
  }
  return 0;
}

}  // namespace

int GetSpeedDuplexEnumFromEthtool(_ADAPTER_INFO* adapter, char* list, uint32_t* length) {
  LogMsg(VTMAPI_LOG_INFO, "GetSpeedDuplexEnumFromEthtool: enter\n");
  EnumListWriter out(list, *length);
  ethtool_linksettings_record* rec = get_ethtool_linksettings(adapter);
  if (rec != nullptr) {
    ListFromLinkSettings(adapter, rec, &out);
  } else if (int err = ListFromLegacy(adapter, &out)) {
    return err;
  }
  int ret = out.Close(length, kShortLog);
  LogMsg(VTMAPI_LOG_INFO, "GetSpeedDuplexEnumFromEthtool: exit, uRet = 0x%x\n", ret);
  free_ethtool_linksettings(rec);
  return ret;
}
