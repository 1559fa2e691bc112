// The DCBX admin configuration record of one port, as the DCBX operations
// and the per-adapter DCBX file exchange it, and the DCBX record of a port
// (configuration, operational and peer state) that DCB netlink fills.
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

// The DCBX record, one form for the operational state and the configuration.
typedef struct Vt_DCBX_PARAMS {
  uint32_t version;  // 4
  DCBX_ADMIN_CFG cfg;
  uint32_t local_tc_supported;
  uint32_t local_pfc_caps;
  uint32_t remote_tc_supported;
  uint32_t remote_pfc_cap;
  uint32_t remote_ets_willing;
  uint32_t remote_ets_reco_valid;
  uint32_t remote_pfc_willing;
  uint32_t remote_app_priority_willing;
  uint32_t remote_configuration_bw_percentage[8];
  uint32_t remote_configuration_ets_pg[8];
  uint32_t remote_recommendation_bw_percentage[8];
  uint32_t remote_recommendation_ets_pg[8];
  uint32_t remote_pfc_bitmap;
  DCBX_APP_ENTRY remote_priority_app[16];
  uint32_t local_ets_enable;
  uint32_t local_pfc_enable;
  uint32_t local_configuration_bw_percentage[8];
  uint32_t local_configuration_ets_pg[8];
  uint32_t local_pfc_bitmap;
  DCBX_APP_ENTRY local_priority_app[16];
  uint32_t pfc_mismatch;
  uint32_t priority_app_mismatch;
  uint32_t dcbx_frames_sent;
  uint32_t dcbx_frames_received;
  uint64_t pfc_frames_sent;
  uint64_t pfc_frames_received;
  uint32_t dcb_current_oper_state_bitmap;
  uint32_t dcb_retrieve_method;
} Vt_DCBX_PARAMS;
static_assert(sizeof(Vt_DCBX_PARAMS) == 2288, "Vt_DCBX_PARAMS is 2288 bytes");
// The same record under the name the DCB and persistence code give it.
typedef Vt_DCBX_PARAMS DCBX_PARAMS;

#endif
