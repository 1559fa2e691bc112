// Setters of a port's configuration records: the request's DCBX, LLDP or
// boot agent record into the management record by the shared converters
// (wire/PortWire.h), then to the library. A row the object model reads but
// never takes (O_GET) goes down as 0, whatever the request holds; every
// other carried field is taken, a 32-bit flag as its low byte.
#include "AgentLog.h"
#include "AgentWrappers.h"
#include "ConfigWrappers.h"
#include "PortWire.h"
#include "RpcConverters.h"
#include "RpcFieldRules.h"
#include "RpcWireSide.h"

namespace {

void LogDcbx(const VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS& in) {
  vtlx::LogEight("AdminConfigurationBwPercentage", in.AdminConfigurationBwPercentage);
  vtlx::LogEight("AdminConfigurationEtsPg", in.AdminConfigurationEtsPg);
  vtlx::LogEight("AdminRecommendationBwPercentage", in.AdminRecommendationBwPercentage);
  vtlx::LogEight("AdminRecommendationEtsPg", in.AdminRecommendationEtsPg);
  Log(VTLX_DETAIL, "AdminDcbxVersion %d", static_cast<int>(in.AdminDcbxVersion));
  Log(VTLX_DETAIL, "AdminPfcBitmap %d", static_cast<int>(in.AdminPfcBitmap));
  Log(VTLX_DETAIL, "AdminDefaultPriority %d", static_cast<int>(in.AdminDefaultPriority));
  Log(VTLX_DETAIL, "DCBCurrentOperStateBitmap %d", static_cast<int>(in.DCBCurrentOperStateBitmap));
  Log(VTLX_DETAIL, "Valid %d", static_cast<int>(in.Valid));
}

void LogBoot(const VtDM_RBX_BOOT_CFG_INFO& c) {
  Log(VTLX_DETAIL, "--------  Set Port Boot Configuration --------");
  Log(VTLX_DETAIL, "Banner Enabled          [%d]", c.BannerEnabled);
  Log(VTLX_DETAIL, "Option Rom              [%d]", c.OptionROM);
  Log(VTLX_DETAIL, "Wake on LAN             [%d]", c.PrebootWakeOnLAN);
  Log(VTLX_DETAIL, "VLAN Mode               [%d]", c.VLANMode);
  Log(VTLX_DETAIL, "Boot Protocol           [%d]", static_cast<int>(c.BootProtocol));
  Log(VTLX_DETAIL, "Boot Strap type         [%d]", static_cast<int>(c.BootStrapType));
  Log(VTLX_DETAIL, "Banner Timeout          [%d]", static_cast<int>(c.BannerTimeout));
  Log(VTLX_DETAIL, "Hot Key                 [%d]", static_cast<int>(c.HotKey));
  Log(VTLX_DETAIL, "Link Speed              [%d]", static_cast<int>(c.LinkSpeed));
  Log(VTLX_DETAIL, "VLAN ID                 [%d]", static_cast<int>(c.VLANID));
}

template <class Mgmt>
Mgmt PortConfigSetterStamped() {
  Mgmt record;
  memset(&record, 0, sizeof record);
  record.Version = 1;
  return record;
}

}  // namespace

VtDM_Status VTLX_RPC_SetPhyPortDCBXConfig(VtDM_UINT32 port, bool_t deferReset, PhysicalPortDCBXCfg config) {
  auto out = PortConfigSetterStamped<VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS>();
  vtwire::DcbxCfgFromWire(out, config, vtlx::kAgentSide);
  LogDcbx(out);
  const VtDM_Status status = VTLX_VtDM_SetPhyPortDCBXConfig(port, &out, static_cast<VtDM_Boolean>(deferReset));
  Log(VTLX_DETAIL, "VTLX_VtDM_SetPhyPortDCBXConfig status: %u ", static_cast<unsigned>(status));
  return status;
}

VtDM_Status VTLX_RPC_SetPhyPortLLDPConfig(VtDM_UINT32 port, bool_t deferReset, PhyPortLLDPConfig config) {
  auto out = PortConfigSetterStamped<VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS>();
  vtwire::LldpCfgFromWire(out, config, vtlx::kAgentSide);
  const VtDM_Status status = VTLX_VtDM_SetPhyPortLLDPConfig(port, &out, static_cast<VtDM_Boolean>(deferReset));
  Log(VTLX_DETAIL, "VTLX_VtDM_SetPhyPortLLDPConfig status: %u ", static_cast<unsigned>(status));
  return status;
}

VtDM_Status VTLX_RPC_SetBootCfgInfo(VtDM_UINT32 port, const PhyPortBootConfig* config) {
  auto out = PortConfigSetterStamped<VtDM_RBX_BOOT_CFG_INFO>();
  vtwire::BootAgentCfgFromWire(out, *config, vtlx::kAgentSide);
  LogBoot(out);
  const VtDM_Status status = VTLX_VtDM_SetBootCfgInfo(port, &out);
  Log(VTLX_DETAIL, "VTLX_VtDM_SetBootCfgInfo status: %u ", static_cast<unsigned>(status));
  return status;
}
