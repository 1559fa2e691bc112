// Converters of a port's configuration records: the DCBX administration
// settings, the LLDP transmit settings and the boot agent settings, from the
// management record into the caller's wire record by the shared converters
// (wire/PortWire.h); a failure leaves the wire record as it was and hands the wrapper's
// status back.
#include "AgentLog.h"
#include "RpcConverters.h"
#include "PortWire.h"
#include "RpcShapes.h"
#include "RpcWireSide.h"

using vtlx::LogEight;

namespace {

void FillDcbxConfig(PhysicalPortDCBXCfg& out, const VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS& in) {
  vtwire::DcbxCfgToWire(out, in, vtlx::kAgentSide);
}

void LogDcbxConfig(const VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS& in) {
  LogEight("AdminConfigurationBwPercentage", in.AdminConfigurationBwPercentage);
  LogEight("AdminConfigurationEtsPg", in.AdminConfigurationEtsPg);
  LogEight("AdminRecommendationBwPercentage", in.AdminRecommendationBwPercentage);
  LogEight("AdminRecommendationEtsPg", in.AdminRecommendationEtsPg);
  Log(VTLX_DETAIL, "AdminDcbxVersion %d", static_cast<int>(in.AdminDcbxVersion));
  Log(VTLX_DETAIL, "AdminPfcBitmap %d", static_cast<int>(in.AdminPfcBitmap));
  Log(VTLX_DETAIL, "AdminDefaultPriority %d", static_cast<int>(in.AdminDefaultPriority));
  Log(VTLX_DETAIL, "DCBCurrentOperStateBitmap %d", static_cast<int>(in.DCBCurrentOperStateBitmap));
  Log(VTLX_DETAIL, "Valid %d", static_cast<int>(in.Valid));
  const struct {
    const char* format;
    VtDM_Boolean value;
  } flags[] = {
      {"OverwriteSettings %d", in.OverwriteSettings},
      {"DcbEnable %d", in.DcbEnable},
      {"AdminDcbxEnable %d", in.AdminDcbxEnable},
      {"AdminEtsEnable %d", in.AdminEtsEnable},
      {"AdminEtsConfigurationTxEnable %d", in.AdminEtsConfigurationTxEnable},
      {"AdminEtsRecommendationTxEnable %d", in.AdminEtsRecommendationTxEnable},
      {"AdminEtsWilling %d", in.AdminEtsWilling},
      {"AdminEtsRecoValid %d", in.AdminEtsRecoValid},
      {"AdminPfcEnable %d", in.AdminPfcEnable},
      {"AdminPfcTxEnable %d", in.AdminPfcTxEnable},
      {"AdminPfcWilling %d", in.AdminPfcWilling},
      {"AdminTcSupportedTxEnable %d", in.AdminTcSupportedTxEnable},
      {"AdminApplicationPriorityTxEnable %d", in.AdminApplicationPriorityTxEnable},
      {"AdminAppPriorityWilling %d", in.AdminAppPriorityWilling},
  };
  for (const auto& flag : flags) Log(VTLX_DETAIL, flag.format, static_cast<int>(flag.value));
  for (int i = 0; i < 4; ++i) {
    const VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE& app = in.AdminPriorityApp[i];
    Log(VTLX_DETAIL, "\tAdminPriorityApp[%d]", i);
    Log(VTLX_DETAIL, "AppId %d", static_cast<int>(app.AppId));
    Log(VTLX_DETAIL, "Priority %d", static_cast<int>(app.Priority));
    Log(VTLX_DETAIL, "TrafficType %d", static_cast<int>(app.TrafficType));
    Log(VTLX_DETAIL, "Valid %d", static_cast<int>(app.Valid));
  }
}

void FillLldpConfig(PhyPortLLDPConfig& out, const VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS& in) {
  vtwire::LldpCfgToWire(out, in, vtlx::kAgentSide);
}

void PortConfigRecordFillBootConfig(PhyPortBootConfig& out, const VtDM_RBX_BOOT_CFG_INFO& in) {
  vtwire::BootAgentCfgToWire(out, in, vtlx::kAgentSide);
}

void PortConfigRecordLogBootConfig(const PhyPortBootConfig& c) {
  Log(VTLX_DETAIL, "--------  Get Port Boot Configuration --------");
  Log(VTLX_DETAIL, "Banner Enabled          [%d]", c.bBannerEnabled);
  Log(VTLX_DETAIL, "Option Rom              [%d]", c.bOptionROM);
  Log(VTLX_DETAIL, "Wake on LAN             [%d]", c.bPrebootWakeOnLAN);
  Log(VTLX_DETAIL, "VLAN Mode               [%d]", c.bVLANMode);
  Log(VTLX_DETAIL, "Boot Protocol           [%d]", c.iBootProtocol);
  Log(VTLX_DETAIL, "Boot Strap type         [%d]", c.iBootStrapType);
  Log(VTLX_DETAIL, "Banner Timeout          [%d]", c.iBannerTimeout);
  Log(VTLX_DETAIL, "Hot Key                 [%d]", c.iHotKey);
  Log(VTLX_DETAIL, "Link Speed              [%d]", c.iLinkSpeed);
  Log(VTLX_DETAIL, "VLAN ID                 [%d]", c.iVLANID);
  Log(VTLX_DETAIL, "prevent_fcoe            [%d]", c.bPreventFCoE);
  Log(VTLX_DETAIL, "prevent_iscsi           [%d]", c.bPreventISCSI);
}

// A management record zero-filled and stamped with version 1.
template <class Mgmt>
Mgmt PortConfigRecordStamped() {
  Mgmt record;
  memset(&record, 0, sizeof record);
  record.Version = 1;
  return record;
}

}  // namespace

VtDM_Status VTLX_RPC_GetPhyPortDCBXConfig(VtDM_UINT32 port, PhysicalPortDCBXCfg* config, int current) {
  auto record = PortConfigRecordStamped<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
  const VtDM_Status status = VTLX_VtDM_GetPhyPortDCBXConfig(port, &record, current);
  if (status != VtDM_eOk) return status;
  LogDcbxConfig(record);
  FillDcbxConfig(*config, record);
  return VtDM_eOk;
}

VtDM_Status VTLX_RPC_GetPhyPortLLDPConfig(VtDM_UINT32 port, PhyPortLLDPConfig* config, int current) {
  auto record = PortConfigRecordStamped<VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS>();
  const VtDM_Status status = VTLX_VtDM_GetPhyPortLLDPConfig(port, &record, current);
  if (status != VtDM_eOk) return status;
  FillLldpConfig(*config, record);
  Log(VTLX_DETAIL, "Port hash %u ", static_cast<unsigned>(port));
  Log(VTLX_DETAIL, "MsgTxInterval %d ", config->iMsgTxInterval);
  Log(VTLX_DETAIL, "MsgTxHold %d ", config->iMsgTxHold);
  Log(VTLX_DETAIL, "MsgFastTx %d  ", config->iMsgFastTx);
  Log(VTLX_DETAIL, "TxCreditMax %d ", config->iTxCreditMax);
  Log(VTLX_DETAIL, "TxFast %d ", config->iTxFast);
  Log(VTLX_DETAIL, "Valid %d ", config->iValid);
  Log(VTLX_DETAIL, "OverwriteSettings %d ", config->bOverwriteSettings);
  return VtDM_eOk;
}

VtDM_Status VTLX_RPC_GetBootCfgInfo(VtDM_UINT32 port, PhyPortBootConfig* config) {
  auto record = PortConfigRecordStamped<VtDM_RBX_BOOT_CFG_INFO>();
  const VtDM_Status status = VTLX_VtDM_GetBootCfgInfo(port, &record);
  if (status != VtDM_eOk) return status;
  PortConfigRecordFillBootConfig(*config, record);
  PortConfigRecordLogBootConfig(*config);
  return VtDM_eOk;
}
