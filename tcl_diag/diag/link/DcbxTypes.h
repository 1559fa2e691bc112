// The DCBX admin configuration record of one port, as the DCBX operations
// and the per-adapter DCBX file exchange it.
#ifndef VTDM_LINK_DCBX_TYPES_H
#define VTDM_LINK_DCBX_TYPES_H

#include <cstdint>

struct DCBX_APP_ENTRY {
  uint32_t valid;
  uint32_t priority;
  uint32_t traffic_type;
  uint32_t app_id;
  uint32_t reserve[8];
};
static_assert(sizeof(DCBX_APP_ENTRY) == 48, "application entry is 12 words");

struct DCBX_ADMIN_CFG {
  uint32_t dcb_enable;
  uint32_t admin_dcbx_enable;
  uint32_t overwrite_settings;
  uint32_t admin_dcbx_version;  // 0 CEE, 1 IEEE
  uint32_t admin_ets_enable;
  uint32_t admin_pfc_enable;
  uint32_t admin_tc_supported_tx_enable;
  uint32_t admin_ets_configuration_tx_enable;
  uint32_t admin_ets_recommendation_tx_enable;
  uint32_t admin_pfc_tx_enable;
  uint32_t admin_application_priority_tx_enable;
  uint32_t admin_ets_willing;
  uint32_t admin_ets_reco_valid;
  uint32_t admin_pfc_willing;
  uint32_t admin_app_priority_willing;
  uint32_t admin_configuration_bw_percentage[8];
  uint32_t admin_configuration_ets_pg[8];
  uint32_t admin_recommendation_bw_percentage[8];
  uint32_t admin_recommendation_ets_pg[8];
  uint32_t admin_pfc_bitmap;
  DCBX_APP_ENTRY admin_priority_app[4];
  uint32_t admin_default_priority;
  uint32_t reserve[20];
};
static_assert(sizeof(DCBX_ADMIN_CFG) == 117 * 4, "admin configuration is 117 words");

#endif
