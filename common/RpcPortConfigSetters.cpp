// Setters of a port's configuration records: the request's DCBX, LLDP or
// boot agent record into the management record by the records' field lists,
// then to the library. A row the object model reads but never takes (O_GET)
// goes down as 0, whatever the request holds; every other carried field is
// taken, a 32-bit flag as its low byte.
#include "AgentLog.h"
#include "AgentWrappers.h"
#include "ConfigWrappers.h"
#include "RpcConverters.h"
#include "RpcFieldRules.h"
#include "VtDMDcbxFields.h"
#include "VtDMPortConfigFields.h"

// The DCBX lists: F(a, kind, n, name, om, oname, wire, model).
#define VTLX_DCBX_TAKE(a, kind, n, name, om, oname, wire, ...) VTDM_CAT(VTLX_DT_OM_, om)(kind, n, name, wire)
#define VTLX_DT_OM_O(kind, n, name, wire) VTDM_CAT(VTLX_DT_, wire)(kind, n, name)
#define VTLX_DT_OM_NO_OM(kind, n, name, wire) VTDM_CAT(VTLX_DT_, wire)(kind, n, name)
#define VTLX_DT_OM_O_GET(kind, n, name, wire)
#define VTLX_DT_NO_W(kind, n, name)
#define VTLX_DT_W_CLIENT(kind, n, name)
#define VTLX_DT_W(kind, n, name) VTDM_CAT(VTLX_DT_W_, kind)(n, name)
#define VTLX_DT_W_U32(n, name) out.name = static_cast<VtDM_UINT32>(in.i##name);
#define VTLX_DT_W_BOOL(n, name) out.name = static_cast<VtDM_Boolean>(in.b##name);
#define VTLX_DT_W_U8S(n, name) memcpy(out.name, in.ac##name, sizeof out.name);
#define VTLX_DT_W_RECS(n, name) \
  for (int i = 0; i < VTDM_RECS_COUNT n; ++i) TakeApp(out.name[i], in.name[i]);

// The port lists: F(a, kind, n, name, om, oname, wire, wname, model, mname).
#define VTLX_PORT_TAKE(a, kind, n, name, om, oname, wire, wname, ...) \
  VTDM_CAT(VTLX_PTK_OM_, om)(kind, n, name, wire, wname)
#define VTLX_PTK_OM_O(kind, n, name, wire, wname) VTDM_CAT(VTLX_PTK_, wire)(kind, n, name, wname)
#define VTLX_PTK_OM_NO_OM(kind, n, name, wire, wname) VTDM_CAT(VTLX_PTK_, wire)(kind, n, name, wname)
#define VTLX_PTK_OM_O_GET(kind, n, name, wire, wname)
#define VTLX_PTK_NO_W(kind, n, name, wname)
#define VTLX_PTK_W(kind, n, name, wname) VTDM_CAT(VTLX_PTK_W_, kind)(n, name)
#define VTLX_PTK_W_U32(n, name) out.name = static_cast<VtDM_UINT32>(in.i##name);
#define VTLX_PTK_W_BOOL(n, name) out.name = static_cast<VtDM_Boolean>(in.b##name);

namespace {

void TakeApp(VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE& out, const DCBXPriorityAppTable& in) {
  VTDM_DCBX_APP_FIELDS(VTLX_DCBX_TAKE, _)
}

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
  const PhysicalPortDCBXCfg& in = config;
  VTDM_DCBX_CFG_FIELDS(VTLX_DCBX_TAKE, _)
  LogDcbx(out);
  const VtDM_Status status = VTLX_VtDM_SetPhyPortDCBXConfig(port, &out, static_cast<VtDM_Boolean>(deferReset));
  Log(VTLX_DETAIL, "VTLX_VtDM_SetPhyPortDCBXConfig status: %u ", static_cast<unsigned>(status));
  return status;
}

VtDM_Status VTLX_RPC_SetPhyPortLLDPConfig(VtDM_UINT32 port, bool_t deferReset, PhyPortLLDPConfig config) {
  auto out = PortConfigSetterStamped<VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS>();
  const PhyPortLLDPConfig& in = config;
  VTDM_LLDP_CFG_FIELDS(VTLX_PORT_TAKE, _)
  const VtDM_Status status = VTLX_VtDM_SetPhyPortLLDPConfig(port, &out, static_cast<VtDM_Boolean>(deferReset));
  Log(VTLX_DETAIL, "VTLX_VtDM_SetPhyPortLLDPConfig status: %u ", static_cast<unsigned>(status));
  return status;
}

VtDM_Status VTLX_RPC_SetBootCfgInfo(VtDM_UINT32 port, const PhyPortBootConfig* config) {
  auto out = PortConfigSetterStamped<VtDM_RBX_BOOT_CFG_INFO>();
  const PhyPortBootConfig& in = *config;
  VTDM_BOOT_CFG_FIELDS(VTLX_PORT_TAKE, _)
  LogBoot(out);
  const VtDM_Status status = VTLX_VtDM_SetBootCfgInfo(port, &out);
  Log(VTLX_DETAIL, "VTLX_VtDM_SetBootCfgInfo status: %u ", static_cast<unsigned>(status));
  return status;
}

#undef VTLX_DCBX_TAKE
#undef VTLX_DT_OM_O
#undef VTLX_DT_OM_NO_OM
#undef VTLX_DT_OM_O_GET
#undef VTLX_DT_NO_W
#undef VTLX_DT_W_CLIENT
#undef VTLX_DT_W
#undef VTLX_DT_W_U32
#undef VTLX_DT_W_BOOL
#undef VTLX_DT_W_U8S
#undef VTLX_DT_W_RECS
#undef VTLX_PORT_TAKE
#undef VTLX_PTK_OM_O
#undef VTLX_PTK_OM_NO_OM
#undef VTLX_PTK_OM_O_GET
#undef VTLX_PTK_NO_W
#undef VTLX_PTK_W
#undef VTLX_PTK_W_U32
#undef VTLX_PTK_W_BOOL
