// The current "SpeedDuplex" value of a port, derived from what its driver
// reports.
#include "SpeedDuplex.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "DriverInfo.h"
#include "Ethtool.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Full-duplex speeds in the link-settings numbering: the first value, then
// the candidate link modes, each of which replaces the value when the port
// supports it (the last supported candidate wins).
struct FullSpeedRow {
  uint32_t speed;
  const char* first;
  uint32_t candidates[9];  // 0 ends (bit 0 is never a candidate)
};
constexpr FullSpeedRow kFullSpeeds[] = {
    {10, "1", {}},
    {100, "3", {}},
    {1000, "5", {17, 41}},
    {10000, nullptr, {12, 18, 19, 20, 42, 43, 44, 45, 46}},  // first value: see TenGigFirst
    {20000, "22", {22, 21}},
    {25000, "32", {31, 32, 33}},
    {40000, "23", {23, 24, 26, 25}},
    {50000, "35", {34, 35, 40}},
    {100000, "36", {36, 38, 37, 39}},
};

const FullSpeedRow* FindFullSpeed(uint32_t speed) {
  for (const FullSpeedRow& r : kFullSpeeds)
    if (r.speed == speed) return &r;
  return nullptr;
}

void ApplyCandidates(_ADAPTER_INFO* adapter, const FullSpeedRow& row, std::string* value) {
  for (uint32_t bit : row.candidates) {
    if (bit == 0) break;
    uint32_t supported = 0;
    if (GetSpeedDuplexInfoFromEthtoolV2(adapter, bit, &supported) == 0 && supported)
      *value = std::to_string(bit);
  }
}

bool IsZr4(const _ADAPTER_INFO* a) { return FamilyOf(a)->Serves(kFamilyMultiSpeedPorts); }

std::string HalfDuplexValue(uint32_t speed) {
  switch (speed) {
    case 10: return "0";
    case 100: return "2";
    case 1000: return "4";
    default: return std::to_string(speed);
  }
}

void LogUnlisted() { LogMsg(VTMAPI_LOG_DEBUG, "fix_npar_speed unlisted speed value\n"); }

// Link-settings numbering, from the partition's speed.
std::string fix_npar_speed_v2(_ADAPTER_INFO* adapter) {
  uint32_t speed = adapter->phy_link_speed_mbps;
  LogMsg(VTMAPI_LOG_INFO, "fix_npar_speed speed in MBps%d\n", static_cast<int>(speed));
  const FullSpeedRow* row = FindFullSpeed(speed);
  if (row == nullptr) {
    LogUnlisted();
    return "6";
  }
  std::string value;
  if (row->first != nullptr)
    value = row->first;
  else if (!IsZr4(adapter))
    value = "12";
  else if (adapter->device_id == 0x1656 || adapter->device_id == 0x8070)
    value = "19";
  ApplyCandidates(adapter, *row, &value);
  return value;
}

// Legacy numbering, from the partition's speed.
std::string fix_npar_speed(_ADAPTER_INFO* adapter) {
  uint32_t speed = adapter->phy_link_speed_mbps;
  LogMsg(VTMAPI_LOG_INFO, "fix_npar_speed speed in MBps%d\n", static_cast<int>(speed));
  switch (speed) {
    case 10: return "1";
    case 100: return "3";
    case 1000: return "5";
    case 10000:
      if (!IsZr4(adapter)) return "12";
      return adapter->device_id == 0x1656 || adapter->device_id == 0x8070 ? "19" : "";
    case 25000: return "27";
    case 40000: return "23";
    case 50000: return "28";
    case 100000: return "29";
    default: LogUnlisted(); return "6";
  }
}

std::string FromLinkSettings(_ADAPTER_INFO* adapter, const ethtool_linksettings_record* rec) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetSpeedDuplexCurVal: LinkSettings Speed %d\n",
         static_cast<int>(rec->hdr.speed));
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetSpeedDuplexCurVal: LinkSettings Duplex %d\n", rec->hdr.duplex);
  uint32_t speed = rec->hdr.speed;
  if (rec->hdr.duplex == DUPLEX_HALF) return HalfDuplexValue(speed);
  if (rec->hdr.duplex != DUPLEX_FULL) return "";
  const FullSpeedRow* row = FindFullSpeed(speed);
  if (row == nullptr) return fix_npar_speed_v2(adapter);
  std::string value = row->first ? row->first : (IsZr4(adapter) ? "19" : "12");
  ApplyCandidates(adapter, *row, &value);
  return value;
}

bool MaskHas(bool known, uint32_t mask, uint32_t bit) { return known && (mask & (1u << bit)); }

std::string FromLegacy(_ADAPTER_INFO* adapter, const ethtool_cmd& ecmd) {
  uint32_t speed = ethtool_cmd_speed(&ecmd);
  uint32_t mask = 0;
  bool known = GetSpeedDuplexEnumInformation(adapter, &mask) == 0;
  if (ecmd.duplex == DUPLEX_HALF) return HalfDuplexValue(speed);
  if (ecmd.duplex != DUPLEX_FULL) return "";
  std::string v;
  switch (speed) {
    case 10: return "1";
    case 100: return "3";
    case 1000:
      v = "5";
      if (MaskHas(known, mask, 17)) v = "17";
      return v;
    case 10000:
      if (!IsZr4(adapter))
        v = "12";
      else if (adapter->device_id == 0x1656 || adapter->device_id == 0x8073 ||
               adapter->device_id == 0x8070)
        v = "19";
      if (MaskHas(known, mask, 19))
        v = "19";
      else if (MaskHas(known, mask, 18))
        v = "18";
      else if (MaskHas(known, mask, 20))
        v = "20";
      return v;
    case 20000:
      v = "22";
      if (MaskHas(known, mask, 22)) v = "22";
      if (MaskHas(known, mask, 21)) v = "21";
      return v;
    case 25000: return "27";
    case 40000:
      for (uint32_t bit : {23u, 24u, 25u, 26u})
        if (MaskHas(known, mask, bit)) v = std::to_string(bit);
      return v;
    case 50000: return "28";
    case 100000: return "29";
    default: return fix_npar_speed(adapter);
  }
}

void LogLegacyRecord(const ethtool_cmd& e, const _ADAPTER_INFO* a) {
  LogMsg(VTMAPI_LOG_INFO, "supported: 0x%x\n", e.supported);
  LogMsg(VTMAPI_LOG_INFO, "advertising: 0x%x\n", e.advertising);
  LogMsg(VTMAPI_LOG_INFO, "ecmd.speed: %d pAdapter->phy_link_speed_mbps %d\n",
         static_cast<int>(ethtool_cmd_speed(&e)), static_cast<int>(a->phy_link_speed_mbps));
  LogMsg(VTMAPI_LOG_INFO, "duplex: 0x%x\n", e.duplex);
  LogMsg(VTMAPI_LOG_INFO, "port: 0x%x\n", e.port);
  LogMsg(VTMAPI_LOG_INFO, "phy_address: 0x%x\n", e.phy_address);
  LogMsg(VTMAPI_LOG_INFO, "transceiver: 0x%x\n", e.transceiver);
  LogMsg(VTMAPI_LOG_INFO, "autoneg: 0x%x\n", e.autoneg);
}

}  // namespace

int EthtoolGetSpeedDuplexCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  if (value != nullptr && *length > 0) memset(value, 0, *length);
  uint32_t mac = GetPermMacAddr(adapter);
  if (mac != 0)
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolGetSpeedDuplexCurVal: failed in GetPermMacAddr, uRet = 0x%x\n",
           mac);
  if (auto update = FamilyOf(adapter)->hooks.update_adapter_info) update(adapter);

  std::string text;
  int result = 0;
  ethtool_linksettings_record* rec = get_ethtool_linksettings(adapter);
  if (rec != nullptr) {
    text = FromLinkSettings(adapter, rec);
  } else {
    ethtool_cmd ecmd;
    memset(&ecmd, 0, sizeof ecmd);
    result = EthtoolGetSettingsInfo(adapter, &ecmd);
    if (result < 0) return -1;
    LogLegacyRecord(ecmd, adapter);
    text = FromLegacy(adapter, ecmd);
  }
  // Nothing derivable (for instance a link that is down): the port is put
  // back to autonegotiation.
  bool autonegDue = text.empty();
  if (autonegDue) text = "6";
  if (rec != nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "[%s] current speed is Speed [%s]\n", adapter->service_name,
           text.c_str());
    free_ethtool_linksettings(rec);
  }

  uint32_t required = static_cast<uint32_t>(text.size()) + 1;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetSpeedDuplexCurVal: requiredLen = %d, *pCurValLen = %d\n",
         static_cast<int>(required), static_cast<int>(*length));
  if (value != nullptr) {
    if (*length < required) {
      *length = required;
      return -2;
    }
    if (autonegDue) {
      int r = EthtoolSetSpeedDuplexCurVal(adapter, "6");
      LogMsg(VTMAPI_LOG_INFO, " [%s] Setting default AutoNeg speed [%s] returns %d\n",
             adapter->service_name, "6", r);
    }
    memcpy(value, text.c_str(), required);
  }
  *length = required;
  return result;
}
