// DCBX and LLDP of a physical port: the configured and operational DCBX
// settings, the local and peer DCBX state, the LLDP settings and identities
// (readers), and the writes of the DCBX and LLDP settings, which the other
// processes of the host learn of as events.
#include "VtPortOps.h"


#include <cstring>

namespace {

const VtChange kDcbxChange = {SET_PHY_PORT_DCBX_CONFIG, VtDM_SET_PHY_PORT_DCBX_CONFIG_MASK_1, VtDM_NO_OP_2};
const VtChange kLldpChange = {SET_PHY_PORT_LLDP_CONFIG, VtDM_SET_PHY_PORT_LLDP_CONFIG_MASK_1, VtDM_NO_OP_2};

void ToApp(VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE& out, const DCBX_ADMIN_PRIORITY_APP_TABLE& in) {
  out.Valid = in.valid;
  out.Priority = in.priority;
  out.TrafficType = in.traffic_type;
  out.AppId = in.app_id;
}

void FillDcbxCfg(const PHYSICAL_PORT_DCBX_CFG_PARAMS& in, VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS& out) {
  for (int i = 0; i < 4; ++i) ToApp(out.AdminPriorityApp[i], in.admin_priority_app[i]);
  memcpy(out.AdminConfigurationBwPercentage, in.admin_configuration_bw_percentage, 8);
  memcpy(out.AdminConfigurationEtsPg, in.admin_configuration_ets_pg, 8);
  memcpy(out.AdminRecommendationBwPercentage, in.admin_recommendation_bw_percentage, 8);
  memcpy(out.AdminRecommendationEtsPg, in.admin_recommendation_ets_pg, 8);
  out.AdminDcbxVersion = in.admin_dcbx_version;
  out.AdminPfcBitmap = in.admin_pfc_bitmap;
  out.AdminDefaultPriority = in.admin_default_priority;
  out.DCBCurrentOperStateBitmap = in.dcb_current_oper_state_bitmap;
  out.DCBRetrieveMethod = in.dcb_retrieve_method;
  out.OverwriteSettings = VtBool(in.overwrite_settings);
  out.DcbEnable = VtBool(in.dcb_enable);
  out.AdminDcbxEnable = VtBool(in.admin_dcbx_enable);
  out.AdminEtsEnable = VtBool(in.admin_ets_enable);
  out.AdminEtsConfigurationTxEnable = VtBool(in.admin_ets_configuration_tx_enable);
  out.AdminEtsRecommendationTxEnable = VtBool(in.admin_ets_recommendation_tx_enable);
  out.AdminEtsWilling = VtBool(in.admin_ets_willing);
  out.AdminEtsRecoValid = VtBool(in.admin_ets_reco_valid);
  out.AdminPfcEnable = VtBool(in.admin_pfc_enable);
  out.AdminPfcTxEnable = VtBool(in.admin_pfc_tx_enable);
  out.AdminPfcWilling = VtBool(in.admin_pfc_willing);
  out.AdminTcSupportedTxEnable = VtBool(in.admin_tc_supported_tx_enable);
  out.AdminApplicationPriorityTxEnable = VtBool(in.admin_application_priority_tx_enable);
  out.AdminAppPriorityWilling = VtBool(in.admin_app_priority_willing);
}

// The caller's record as the port takes it: every boolean true exactly when
// its byte is 1; the state words the gets report are not passed on.
PHYSICAL_PORT_DCBX_CFG_PARAMS DcbxCfgOf(const VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS& in) {
  PHYSICAL_PORT_DCBX_CFG_PARAMS out;
  memset(&out, 0, sizeof out);
  for (int i = 0; i < 4; ++i)
    out.admin_priority_app[i] = {in.AdminPriorityApp[i].Valid, in.AdminPriorityApp[i].Priority,
                                 in.AdminPriorityApp[i].TrafficType, in.AdminPriorityApp[i].AppId};
  memcpy(out.admin_configuration_bw_percentage, in.AdminConfigurationBwPercentage, 8);
  memcpy(out.admin_configuration_ets_pg, in.AdminConfigurationEtsPg, 8);
  memcpy(out.admin_recommendation_bw_percentage, in.AdminRecommendationBwPercentage, 8);
  memcpy(out.admin_recommendation_ets_pg, in.AdminRecommendationEtsPg, 8);
  out.admin_dcbx_version = in.AdminDcbxVersion;
  out.admin_pfc_bitmap = in.AdminPfcBitmap;
  out.admin_default_priority = in.AdminDefaultPriority;
  out.overwrite_settings = in.OverwriteSettings == 1;
  out.dcb_enable = in.DcbEnable == 1;
  out.admin_dcbx_enable = in.AdminDcbxEnable == 1;
  out.admin_ets_enable = in.AdminEtsEnable == 1;
  out.admin_ets_configuration_tx_enable = in.AdminEtsConfigurationTxEnable == 1;
  out.admin_ets_recommendation_tx_enable = in.AdminEtsRecommendationTxEnable == 1;
  out.admin_ets_willing = in.AdminEtsWilling == 1;
  out.admin_ets_reco_valid = in.AdminEtsRecoValid == 1;
  out.admin_pfc_enable = in.AdminPfcEnable == 1;
  out.admin_pfc_tx_enable = in.AdminPfcTxEnable == 1;
  out.admin_pfc_willing = in.AdminPfcWilling == 1;
  out.admin_tc_supported_tx_enable = in.AdminTcSupportedTxEnable == 1;
  out.admin_application_priority_tx_enable = in.AdminApplicationPriorityTxEnable == 1;
  out.admin_app_priority_willing = in.AdminAppPriorityWilling == 1;
  out.valid = 1;
  return out;
}

void FillLldpCfg(const PHYSICAL_PORT_LLDP_CFG_PARAMS& in, VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS& out) {
  out.MsgTxInterval = in.msg_tx_interval;
  out.MsgTxHold = in.msg_tx_hold;
  out.MsgFastTx = in.msg_fast_tx;
  out.TxCreditMax = in.tx_credit_max;
  out.TxFast = in.tx_fast;
  out.OverwriteSettings = VtBool(in.overwrite_settings);
}

}  // namespace

VtDM_Status Vt_getPhyPortDCBXConfig(VtDM_UINT32 uPhyPortHandle, VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS* pInfo) {
  return VtReadPort<PHYSICAL_PORT_DCBX_CFG_PARAMS>(
      "Vt_getPhyPortDCBXConfig", uPhyPortHandle, pInfo,
      [](TmPhysicalPort& port, PHYSICAL_PORT_DCBX_CFG_PARAMS& info) { return port.GetPhyPortDCBXConfig(info); },
      FillDcbxCfg);
}

VtDM_Status Vt_getPhyPortCurrentDCBXConfig(VtDM_UINT32 uPhyPortHandle, VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS* pInfo) {
  return VtReadPort<PHYSICAL_PORT_DCBX_CFG_PARAMS>(
      "Vt_getPhyPortCurrentDCBXConfig", uPhyPortHandle, pInfo,
      [](TmPhysicalPort& port, PHYSICAL_PORT_DCBX_CFG_PARAMS& info) { return port.GetPhyPortCurrentDCBXConfig(info); },
      FillDcbxCfg);
}

VtDM_Status Vt_setPhyPortDCBXConfig(VtDM_UINT32 uPhyPortHandle, VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS* pInfo,
                                    VtDM_Boolean) {
  return VtWritePort("Vt_setPhyPortDCBXConfig", uPhyPortHandle, pInfo, kDcbxChange,
                   [&](TmPhysicalPort& port) { return port.SetPhyPortDCBXConfig(DcbxCfgOf(*pInfo), true); });
}

VtDM_Status Vt_getPhyPortDCBXInfo(VtDM_UINT32 uPhyPortHandle, VtDM_PHYSICAL_PORT_DCBX_INFO* pInfo) {
  return VtReadPort<PHYSICAL_PORT_DCBX_INFO>(
      "Vt_getPhyPortDCBXInfo", uPhyPortHandle, pInfo,
      [](TmPhysicalPort& port, PHYSICAL_PORT_DCBX_INFO& info) { return port.GetPhyPortDCBXInfo(info); },
      [](const PHYSICAL_PORT_DCBX_INFO& in, VtDM_PHYSICAL_PORT_DCBX_INFO& out) {
        for (int i = 0; i < 16; ++i) {
          ToApp(out.RemotePriorityAppTable[i], in.RemotePriorityAppTable[i]);
          ToApp(out.LocalPriorityAppTable[i], in.LocalPriorityAppTable[i]);
        }
        memcpy(out.RemoteConfigBwPercentage, in.RemoteConfigBwPercentage, 8);
        memcpy(out.RemoteConfigEtsPg, in.RemoteConfigEtsPg, 8);
        memcpy(out.RemoteRecommendationBwPercentage, in.RemoteRecommendationBwPercentage, 8);
        memcpy(out.RemoteRecommendationEtsPg, in.RemoteRecommendationEtsPg, 8);
        memcpy(out.LocalConfigBwPercentage, in.LocalConfigBwPercentage, 8);
        memcpy(out.LocalConfigEtsPg, in.LocalConfigEtsPg, 8);
        out.LocalTcSupported = in.LocalTcSupported;
        out.LocalPfcCaps = in.LocalPfcCaps;
        out.RemoteTcSupported = in.RemoteTcSupported;
        out.RemotePfcCap = in.RemotePfcCap;
        out.RemotePfcBitmap = in.RemotePfcBitmap;
        out.LocalPfcBitmap = in.LocalPfcBitmap;
        out.DCBRetrieveMethod = in.dcb_retrieve_method;
        out.LocalEtsEnable = VtBool(in.LocalEtsEnable);
        out.LocalPfcEnable = VtBool(in.LocalPfcEnable);
        out.RemoteEtsWilling = VtBool(in.RemoteEtsWilling);
        out.RemoteEtsRecoValid = VtBool(in.RemoteEtsRecoValid);
        out.RemotePfcWilling = VtBool(in.RemotePfcWilling);
        out.RemoteAppPriorityWilling = VtBool(in.RemoteAppPriorityWilling);
        out.PfcMismatch = VtBool(in.PfcMismatch);
        out.PriorityAppMismatch = VtBool(in.PriorityAppMismatch);
      });
}

VtDM_Status Vt_getPhyPortLLDPConfig(VtDM_UINT32 uPhyPortHandle, VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS* pInfo) {
  return VtReadPort<PHYSICAL_PORT_LLDP_CFG_PARAMS>(
      "Vt_getPhyPortLLDPConfig", uPhyPortHandle, pInfo,
      [](TmPhysicalPort& port, PHYSICAL_PORT_LLDP_CFG_PARAMS& info) { return port.GetPhyPortLLDPConfig(info); },
      FillLldpCfg);
}

VtDM_Status Vt_getPhyPortCurrentLLDPConfig(VtDM_UINT32 uPhyPortHandle, VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS* pInfo) {
  return VtReadPort<PHYSICAL_PORT_LLDP_CFG_PARAMS>(
      "Vt_getPhyPortCurrentLLDPConfig", uPhyPortHandle, pInfo,
      [](TmPhysicalPort& port, PHYSICAL_PORT_LLDP_CFG_PARAMS& info) { return port.GetPhyPortCurrentLLDPConfig(info); },
      FillLldpCfg);
}

VtDM_Status Vt_setPhyPortLLDPConfig(VtDM_UINT32 uPhyPortHandle, VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS* pInfo,
                                    VtDM_Boolean) {
  return VtWritePort("Vt_setPhyPortLLDPConfig", uPhyPortHandle, pInfo, kLldpChange, [&](TmPhysicalPort& port) {
    PHYSICAL_PORT_LLDP_CFG_PARAMS rec{};
    rec.msg_tx_interval = pInfo->MsgTxInterval;
    rec.msg_tx_hold = pInfo->MsgTxHold;
    rec.msg_fast_tx = pInfo->MsgFastTx;
    rec.tx_credit_max = pInfo->TxCreditMax;
    rec.tx_fast = pInfo->TxFast;
    rec.overwrite_settings = pInfo->OverwriteSettings == 1;
    rec.valid = 1;
    return port.SetPhyPortLLDPConfig(rec, true);
  });
}

VtDM_Status Vt_getPhyPortLLDPInfo(VtDM_UINT32 uPhyPortHandle, VtDM_PHYSICAL_PORT_LLDP_INFO* pInfo) {
  return VtReadPort<PHYSICAL_PORT_LLDP_INFO>(
      "Vt_getPhyPortLLDPInfo", uPhyPortHandle, pInfo,
      [](TmPhysicalPort& port, PHYSICAL_PORT_LLDP_INFO& info) { return port.GetPhyPortLLDPInfo(info); },
      [](const PHYSICAL_PORT_LLDP_INFO& in, VtDM_PHYSICAL_PORT_LLDP_INFO& out) {
        VtCopyText(out.RemoteChassisID, in.RemoteChassisID);
        VtCopyText(out.RemotePortID, in.RemotePortID);
        memcpy(out.LocalChassisID, in.LocalChassisID, sizeof out.LocalChassisID);
        memcpy(out.LocalPortID, in.LocalPortID, sizeof out.LocalPortID);
        out.AdminStatus = in.AdminStatus;
      });
}
