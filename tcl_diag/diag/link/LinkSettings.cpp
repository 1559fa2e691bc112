// Link settings in the kernel's current form (ETHTOOL_GLINKSETTINGS with its
// word-count handshake) and the queries built on them.
#include "Ethtool.h"

#include "AdapterInfo.h"
#include "VtmapiLog.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kMaxLinkModeBit = 4064;  // 127 words of 32 bits

// Sends a zeroed request whose header asks for nwords mode words; true when
// the transport succeeded.
bool SendLinkSettings(_ADAPTER_INFO* adapter, EthtoolLinkSettingsRequest* req, int8_t nwords) {
  memset(req, 0, sizeof *req);
  req->hdr.cmd = kEthtoolGlinkSettings;
  req->hdr.link_mode_masks_nwords = nwords;
  return EthtoolGetNewLinkSettingsInfo(adapter, req) >= 0;
}

}  // namespace

ethtool_linksettings_record* get_ethtool_linksettings(_ADAPTER_INFO* adapter) {
  EthtoolLinkSettingsRequest req;
  // The kernel answers a count of 0 with the negated number of words it needs.
  if (!SendLinkSettings(adapter, &req, 0) || req.hdr.link_mode_masks_nwords >= 0 ||
      req.hdr.cmd != kEthtoolGlinkSettings)
    return nullptr;
  int8_t need = static_cast<int8_t>(-req.hdr.link_mode_masks_nwords);
  if (need <= 0) return nullptr;  // -128 cannot be negated into a count
  if (!SendLinkSettings(adapter, &req, need) || req.hdr.link_mode_masks_nwords <= 0 ||
      req.hdr.cmd != kEthtoolGlinkSettings)
    return nullptr;
  auto* rec = static_cast<ethtool_linksettings_record*>(calloc(1, sizeof(ethtool_linksettings_record)));
  if (rec == nullptr) return nullptr;
  size_t n = static_cast<size_t>(req.hdr.link_mode_masks_nwords);
  rec->hdr = req.hdr;
  memcpy(rec->supported, req.link_mode_data, n * 4);
  memcpy(rec->advertising, req.link_mode_data + n, n * 4);
  memcpy(rec->lp_advertising, req.link_mode_data + 2 * n, n * 4);
  return rec;
}

void free_ethtool_linksettings(ethtool_linksettings_record* record) { free(record); }

int set_ethtool_linksettings(_ADAPTER_INFO* adapter, const ethtool_linksettings_record* record) {
  if (record == nullptr || record->flag != 0 || record->hdr.cmd != kEthtoolGlinkSettings ||
      record->hdr.link_mode_masks_nwords <= 0)
    return -1;
  EthtoolLinkSettingsRequest req;
  memset(&req, 0, sizeof req);
  req.hdr = record->hdr;
  req.hdr.cmd = kEthtoolSlinkSettings;
  size_t n = static_cast<size_t>(record->hdr.link_mode_masks_nwords);
  memcpy(req.link_mode_data, record->supported, n * 4);
  memcpy(req.link_mode_data + n, record->advertising, n * 4);
  memcpy(req.link_mode_data + 2 * n, record->lp_advertising, n * 4);
  int err = EthtoolGetNewLinkSettingsInfo(adapter, &req);
  LogMsg(VTMAPI_LOG_INFO, "set_ethtool_linksettings: exit, err = 0x%x\n", err);
  return err;
}

int ethtool_link_mode_test_bit(uint32_t bit, const uint32_t* bitmap) {
  if (bit >= kMaxLinkModeBit) return 0;
  return (bitmap[bit / 32] >> (bit % 32)) & 1u ? 1 : 0;
}

int GetSpeedDuplexInfoFromEthtoolV2(_ADAPTER_INFO* adapter, uint32_t bit, uint32_t* supported) {
  if (adapter == nullptr || supported == nullptr) return kEthtoolStatusMissingArg;
  *supported = 0;
  LogMsg(VTMAPI_LOG_INFO, "GetSpeedDuplexInfoFromEthtoolV2: enter\n");
  ethtool_linksettings_record* rec = get_ethtool_linksettings(adapter);
  if (rec != nullptr) {
    for (const LinkModeDef& m : mode_defs) {
      if (ethtool_link_mode_test_bit(m.bit, rec->supported) && m.bit == bit) {
        *supported = 1;
        break;
      }
    }
    free_ethtool_linksettings(rec);
  }
  if (*supported) {
    LogMsg(VTMAPI_LOG_INFO, "GetSpeedDuplexInfoFromEthtoolV2: exit OK\n");
    return 0;
  }
  LogMsg(VTMAPI_LOG_INFO, "GetSpeedDuplexInfoFromEthtoolV2: exit DATA_NOT_FOUND\n");
  return kEthtoolStatusDataNotFound;
}

int GetEthtoolLinkInfo(_ADAPTER_INFO* adapter, EthtoolLinkInfo* info) {
  if (adapter == nullptr || info == nullptr) return kEthtoolStatusMissingArg;
  LogMsg(VTMAPI_LOG_INFO, "GetEthtoolLinkInfo: enter\n");
  ethtool_linksettings_record* rec = get_ethtool_linksettings(adapter);
  if (rec == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "GetEthtoolLinkInfo: exit DATA_NOT_FOUND\n");
    return kEthtoolStatusDataNotFound;
  }
  info->speed = rec->hdr.speed;
  info->duplex = rec->hdr.duplex;
  info->media = rec->hdr.port;
  info->autoneg = static_cast<uint32_t>(ethtool_link_mode_test_bit(kLinkModeAutonegBit, rec->supported));
  LogMsg(VTMAPI_LOG_INFO, "V2speed %d duplex %d media %d autoneg %d\n", info->speed, info->duplex,
         info->media, info->autoneg);
  free_ethtool_linksettings(rec);
  return 0;
}
