// DCBX and LLDP of a physical port: the configured and operational DCBX
// settings, the local and peer DCBX state, the LLDP settings and identities
// (readers), and the writes of the DCBX and LLDP settings, which the other
// processes of the host learn of as events.
#include "VtPortOps.h"
#include "VtPortRows.h"

#include <cstring>

namespace {

const VtChange kDcbxChange = {SET_PHY_PORT_DCBX_CONFIG, VtDM_SET_PHY_PORT_DCBX_CONFIG_MASK_1, VtDM_NO_OP_2};
const VtChange kLldpChange = {SET_PHY_PORT_LLDP_CONFIG, VtDM_SET_PHY_PORT_LLDP_CONFIG_MASK_1, VtDM_NO_OP_2};

// The reads take the O and O_GET rows of the field lists, the settings'
// writes the O rows (VtPortRows.h); a nested record goes through its own
// list's converter.
void ToApp(VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE& out, const DCBX_ADMIN_PRIORITY_APP_TABLE& in) {
  VTDM_DCBX_APP_FIELDS(VT_PORT_GET, _)
}

void FromApp(DCBX_ADMIN_PRIORITY_APP_TABLE& out, const VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE& in) {
  VTDM_DCBX_APP_FIELDS(VT_PORT_SET, _)
}

void FillDcbxCfg(const PHYSICAL_PORT_DCBX_CFG_PARAMS& in, VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS& out) {
  VTDM_DCBX_CFG_FIELDS(VT_PORT_GET, _)
}

// The caller's record as the port takes it: every boolean true exactly when
// its byte is 1; the state words the gets report are not passed on.
PHYSICAL_PORT_DCBX_CFG_PARAMS DcbxCfgOf(const VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS& in) {
  PHYSICAL_PORT_DCBX_CFG_PARAMS out;
  memset(&out, 0, sizeof out);
  VTDM_DCBX_CFG_FIELDS(VT_PORT_SET, _)
  out.valid = 1;
  return out;
}

void FillDcbxInfo(const PHYSICAL_PORT_DCBX_INFO& in, VtDM_PHYSICAL_PORT_DCBX_INFO& out) {
  VTDM_DCBX_INFO_FIELDS(VT_PORT_GET, _)
}

void FillLldpCfg(const PHYSICAL_PORT_LLDP_CFG_PARAMS& in, VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS& out) {
  VTDM_LLDP_CFG_FIELDS(VT_PORT_GET, _)
}

PHYSICAL_PORT_LLDP_CFG_PARAMS LldpCfgOf(const VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS& in) {
  PHYSICAL_PORT_LLDP_CFG_PARAMS out{};
  VTDM_LLDP_CFG_FIELDS(VT_PORT_SET, _)
  out.valid = 1;
  return out;
}

void FillLldpInfo(const PHYSICAL_PORT_LLDP_INFO& in, VtDM_PHYSICAL_PORT_LLDP_INFO& out) {
  VTDM_LLDP_INFO_FIELDS(VT_PORT_GET, _)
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
      FillDcbxInfo);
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
    return port.SetPhyPortLLDPConfig(LldpCfgOf(*pInfo), true);
  });
}

VtDM_Status Vt_getPhyPortLLDPInfo(VtDM_UINT32 uPhyPortHandle, VtDM_PHYSICAL_PORT_LLDP_INFO* pInfo) {
  return VtReadPort<PHYSICAL_PORT_LLDP_INFO>(
      "Vt_getPhyPortLLDPInfo", uPhyPortHandle, pInfo,
      [](TmPhysicalPort& port, PHYSICAL_PORT_LLDP_INFO& info) { return port.GetPhyPortLLDPInfo(info); },
      FillLldpInfo);
}
