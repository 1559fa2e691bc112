// Forcing a port's speed and duplex, or turning autonegotiation on.
#include "SpeedDuplex.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "Ethtool.h"
#include "PortParamUtil.h"
#include "VtmapiLog.h"

#include <cstring>

namespace {

constexpr uint32_t Family(uint32_t nicType) { return 1u << nicType; }
constexpr uint32_t kAllFamilies = 0xFFFFFFFF;
constexpr uint32_t kGen2MorvikZr4 = Family(VT_NIC_K373) | Family(VT_NIC_K8V47) | Family(VT_NIC_K8YXX);
constexpr uint32_t kMorvikZr4 = Family(VT_NIC_K8V47) | Family(VT_NIC_K8YXX);
constexpr uint32_t kMorvik = Family(VT_NIC_K8V47);
constexpr uint32_t kZr4 = Family(VT_NIC_K8YXX);
constexpr uint32_t kAutoneg = 0;  // speed of the autonegotiation row

// Values lo..hi: the families that may set them and what they apply.
struct SpeedRow {
  uint32_t lo, hi;
  uint32_t families;
  uint32_t speed;  // Mbit/s; kAutoneg turns autonegotiation on
  uint8_t duplex;
};

constexpr SpeedRow kLinkSettingsRows[] = {
    {0, 0, kAllFamilies, 10, DUPLEX_HALF},      {1, 1, kAllFamilies, 10, DUPLEX_FULL},
    {2, 2, kAllFamilies, 100, DUPLEX_HALF},     {3, 3, kAllFamilies, 100, DUPLEX_FULL},
    {4, 4, kGen2MorvikZr4, 1000, DUPLEX_HALF},  {5, 5, kGen2MorvikZr4, 1000, DUPLEX_FULL},
    {6, 6, kAllFamilies, kAutoneg, DUPLEX_FULL},
    {12, 12, kMorvikZr4, 10000, DUPLEX_FULL},   {18, 20, kMorvikZr4, 10000, DUPLEX_FULL},
    {42, 46, kMorvikZr4, 10000, DUPLEX_FULL},   {17, 17, kMorvik, 1000, DUPLEX_FULL},
    {21, 22, kMorvikZr4, 20000, DUPLEX_FULL},   {23, 26, kZr4, 40000, DUPLEX_FULL},
    {31, 33, kZr4, 25000, DUPLEX_FULL},         {34, 35, kZr4, 50000, DUPLEX_FULL},
    {40, 40, kZr4, 50000, DUPLEX_FULL},         {36, 39, kZr4, 100000, DUPLEX_FULL},
};

constexpr SpeedRow kLegacyRows[] = {
    {0, 0, kAllFamilies, 10, DUPLEX_HALF},      {1, 1, kAllFamilies, 10, DUPLEX_FULL},
    {2, 2, kAllFamilies, 100, DUPLEX_HALF},     {3, 3, kAllFamilies, 100, DUPLEX_FULL},
    {4, 4, kGen2MorvikZr4, 1000, DUPLEX_HALF},  {5, 5, kGen2MorvikZr4, 1000, DUPLEX_FULL},
    {6, 6, kAllFamilies, kAutoneg, DUPLEX_FULL},
    {12, 12, kMorvik, 10000, DUPLEX_FULL},      {17, 17, kMorvik, 1000, DUPLEX_FULL},
    {19, 19, kMorvikZr4, 10000, DUPLEX_FULL},   {21, 22, kMorvikZr4, 20000, DUPLEX_FULL},
    {23, 26, kZr4, 40000, DUPLEX_FULL},         {27, 27, kZr4, 25000, DUPLEX_FULL},
    {28, 28, kZr4, 50000, DUPLEX_FULL},         {29, 30, kZr4, 100000, DUPLEX_FULL},
};

// The row accepting the value for the adapter's family, or null.
template <size_t N>
const SpeedRow* Accept(const SpeedRow (&rows)[N], const _ADAPTER_INFO* a, uint32_t value) {
  uint32_t type = a->adapter.nic_type;
  uint32_t family = type < 32 ? Family(type) : 0;
  for (const SpeedRow& r : rows)
    if (value >= r.lo && value <= r.hi) return (r.families & family) ? &r : nullptr;
  return nullptr;
}

void SpeedDuplexSetLogSset(const _ADAPTER_INFO* a, uint32_t autoneg, uint32_t speed, uint32_t duplex,
             uint32_t advertising, uint32_t supported) {
  LogMsg(VTMAPI_LOG_INFO,
         "EthtoolSetSpeedDuplexCurVal: ioctl() %s ETHTOOL_SSET, autoneg = 0x%x, speed = 0x%x, "
         "duplex = 0x%x, advertising = 0x%x, supported = 0x%x\n",
         a->service_name, autoneg, speed, duplex, advertising, supported);
}

int Record(_ADAPTER_INFO* adapter, const char* value) {
  return vtdm::link::RecordSetting(adapter, "SpeedDuplex", value, true, VTMAPI_LOG_INFO);
}

int SetWithLinkSettings(_ADAPTER_INFO* adapter, ethtool_linksettings_record* rec, const char* text) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetSpeedDuplexCurVal: ETHTOOL_GLINKSETTINGS\n");
  bool autonegWasOn = rec->hdr.autoneg == AUTONEG_ENABLE;
  uint32_t value = 0;
  const SpeedRow* row = nullptr;
  if (!vtdm::link::ParseSetterValue(text, &value) ||
      (row = Accept(kLinkSettingsRows, adapter, value)) == nullptr)
    return 16;
  if (Record(adapter, text) != 0) return 16;
  int result = 201;
  if (row->speed == kAutoneg) {
    rec->hdr.autoneg = AUTONEG_ENABLE;
  } else {
    rec->hdr.autoneg = AUTONEG_DISABLE;
    rec->hdr.speed = row->speed;
    rec->hdr.duplex = row->duplex;
  }
  SpeedDuplexSetLogSset(adapter, rec->hdr.autoneg, rec->hdr.speed, rec->hdr.duplex, rec->advertising[0],
          rec->supported[0]);
  if (FamilyOf(adapter)->Serves(kFamilyMultiSpeedPorts) && autonegWasOn && row->speed == kAutoneg) {
    LogMsg(VTMAPI_LOG_INFO, "[%s] link->base.autoneg %d [NOT Setting SPEED %d]\n",
           adapter->service_name, rec->hdr.autoneg, static_cast<int>(rec->hdr.speed));
    return 0;
  }
  int err = set_ethtool_linksettings(adapter, rec);
  if (err >= 0) result = 0;
  LogMsg(VTMAPI_LOG_INFO, "set_ethtool_linksettings: exit, err = 0x%x\n", err);
  return result;
}

int SetWithLegacy(_ADAPTER_INFO* adapter, const char* text) {
  LogMsg(VTMAPI_LOG_INFO, "SET OLD ethtool interface");
  uint32_t value = 0;
  const SpeedRow* row = nullptr;
  if (!vtdm::link::ParseSetterValue(text, &value) ||
      (row = Accept(kLegacyRows, adapter, value)) == nullptr)
    return 16;
  if (Record(adapter, text) != 0) return 16;
  int result = 201;
  ethtool_cmd ecmd;
  memset(&ecmd, 0, sizeof ecmd);
  int err = EthtoolGetSettingsInfo(adapter, &ecmd);
  if (err >= 0) {
    if (FamilyOf(adapter)->Serves(kFamilyMultiSpeedPorts) && ecmd.autoneg == AUTONEG_ENABLE &&
        row->speed == kAutoneg) {
      LogMsg(VTMAPI_LOG_INFO, "[%s] ecmd.autoneg %d [NOT Setting SPEED %d]\n",
             adapter->service_name, ecmd.autoneg, static_cast<int>(ethtool_cmd_speed(&ecmd)));
      return 0;
    }
    ecmd.cmd = ETHTOOL_SSET;
    if (row->speed == kAutoneg) {
      // Advertise every supported mode but autonegotiation and pause, then
      // autonegotiation itself.
      const uint32_t kNotModes = ADVERTISED_Autoneg | ADVERTISED_Pause | ADVERTISED_Asym_Pause;
      ecmd.autoneg = AUTONEG_ENABLE;
      ecmd.advertising |= (ecmd.supported & ~kNotModes) | ADVERTISED_Autoneg;
    } else {
      ecmd.autoneg = AUTONEG_DISABLE;
      ethtool_cmd_speed_set(&ecmd, row->speed);
      ecmd.duplex = row->duplex;
    }
    SpeedDuplexSetLogSset(adapter, ecmd.autoneg, ethtool_cmd_speed(&ecmd), ecmd.duplex, ecmd.advertising,
            ecmd.supported);
    err = vtdm::link::SendEthtoolCommand(adapter, &ecmd);
    if (err >= 0) result = 0;
  }
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetSpeedDuplexCurVal: exit, err = 0x%x\n", err);
  return result;
}

}  // namespace

int EthtoolSetSpeedDuplexCurVal(_ADAPTER_INFO* adapter, const char* value) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetSpeedDuplexCurVal: enter, new value = %s\n", value);
  ethtool_linksettings_record* rec = get_ethtool_linksettings(adapter);
  if (rec == nullptr) return SetWithLegacy(adapter, value);
  int result = SetWithLinkSettings(adapter, rec, value);
  free_ethtool_linksettings(rec);
  return result;
}
