// DCBX and LLDP of a physical port: the configured and operational DCBX
// settings, the local and remote DCBX state, the LLDP settings in use and the
// neighbour's identities, read from and written to the device-access layer.
#include "TmPhysicalPortImp.h"
#include "TmPhysicalAdapterTypes.h"  // eNicType

#include "TmUtility.h"

#include "ChipApiRecords.h"
#include "TslyDebug.h"
#include "VtmapiStatus.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

#define DCBX_LOG LinenoLog("TmPhysicalPortDcbx.cpp", __LINE__)

namespace {

constexpr U32 kLogInfo = 1;
constexpr U32 kPortDcbxLogFailure = 4;
constexpr U32 kPortDcbxLogDetail = 8;

bool ServesDcbx(U32 nicType) { return nicType == kNIC_TSLYK8V47 || nicType == kNIC_TSLYK8YXX; }

Vt_DCBX_PARAMS EmptyDcbx() {
  Vt_DCBX_PARAMS p;
  memset(&p, 0, sizeof p);
  p.version = VT_DCBX_PARAMS_VERSION;
  return p;
}

template <size_t N>
void Narrow(U8 (&out)[N], const uint32_t (&in)[N]) {
  for (size_t i = 0; i < N; ++i) out[i] = static_cast<U8>(in[i]);
}

template <size_t N>
void Widen(uint32_t (&out)[N], const U8 (&in)[N]) {
  for (size_t i = 0; i < N; ++i) out[i] = in[i];
}

void CopyApp(DCBX_ADMIN_PRIORITY_APP_TABLE& out, const DCBX_APP_ENTRY& in) {
  out = {in.valid, in.priority, in.traffic_type, in.app_id};
}

// The configuration part of the device record into the port's record.
void FillFromCfg(const Vt_DCBX_PARAMS& r, PHYSICAL_PORT_DCBX_CFG_PARAMS& p) {
  const DCBX_ADMIN_CFG& c = r.cfg;
  p.overwrite_settings = c.overwrite_settings != 0;
  p.dcb_enable = c.dcb_enable != 0;
  p.admin_dcbx_enable = c.admin_dcbx_enable != 0;
  p.admin_dcbx_version = c.admin_dcbx_version;
  p.admin_ets_enable = c.admin_ets_enable != 0;
  p.admin_ets_configuration_tx_enable = c.admin_ets_configuration_tx_enable != 0;
  p.admin_ets_recommendation_tx_enable = c.admin_ets_recommendation_tx_enable != 0;
  p.admin_ets_willing = c.admin_ets_willing != 0;
  p.admin_ets_reco_valid = c.admin_ets_reco_valid != 0;
  p.admin_pfc_enable = c.admin_pfc_enable != 0;
  p.admin_pfc_tx_enable = c.admin_pfc_tx_enable != 0;
  p.admin_pfc_willing = c.admin_pfc_willing != 0;
  p.admin_pfc_bitmap = c.admin_pfc_bitmap;
  p.admin_tc_supported_tx_enable = c.admin_tc_supported_tx_enable != 0;
  p.admin_application_priority_tx_enable = c.admin_application_priority_tx_enable != 0;
  p.admin_app_priority_willing = c.admin_app_priority_willing != 0;
  Narrow(p.admin_configuration_bw_percentage, c.admin_configuration_bw_percentage);
  Narrow(p.admin_configuration_ets_pg, c.admin_configuration_ets_pg);
  Narrow(p.admin_recommendation_bw_percentage, c.admin_recommendation_bw_percentage);
  Narrow(p.admin_recommendation_ets_pg, c.admin_recommendation_ets_pg);
  p.admin_default_priority = c.admin_default_priority;
  memset(p.admin_priority_app, 0, sizeof p.admin_priority_app);
  for (int i = 0; i < 4; ++i) CopyApp(p.admin_priority_app[i], c.admin_priority_app[i]);
  p.dcb_retrieve_method = r.dcb_retrieve_method;
}

// IEEE 802.1AB Chassis ID (type 1) or Port ID (type 2) TLV held in 65 words,
// four bytes each with the first in the most significant byte.
TslyString TlvText(const U32* words, U32 wantType, const int* textSubtypes, int macSubtype, int addrSubtype) {
  U8 b[260];
  for (int w = 0; w < 65; ++w)
    for (int k = 0; k < 4; ++k) b[4 * w + k] = static_cast<U8>(words[w] >> (24 - 8 * k));
  if ((b[0] >> 1) != wantType) return TslyString("");
  const int length = ((b[0] * 256 + b[1]) & 0x1FF) - 1;
  const int subtype = b[2];
  if (subtype > 7 || subtype == 0) return TslyString("");
  char text[130] = {};
  for (int i = 0; i < 5; ++i)
    if (textSubtypes[i] == subtype) {
      int n = length < 0 ? 0 : length > 126 ? 126 : length;
      memcpy(text, b + 3, static_cast<size_t>(n));
      text[n] = '\0';
      return TslyString(text);
    }
  if (subtype == macSubtype) {
    snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", b[3], b[4], b[5], b[6], b[7], b[8]);
  } else if (subtype == addrSubtype) {
    if (length == 4) snprintf(text, sizeof text, "%d.%d.%d.%d", b[3], b[4], b[5], b[6]);
    else inet_ntop(AF_INET6, b + 3, text, sizeof text);
  }
  return TslyString(text);
}

}  // namespace

TslyString GetRemoteChassisID(U32* chassis_id) {
  static const int kText[5] = {1, 2, 3, 6, 7};
  return TlvText(chassis_id, 1, kText, 4, 5);
}

TslyString GetRemotePortID(U32* port_id) {
  static const int kText[5] = {1, 2, 5, 6, 7};
  return TlvText(port_id, 2, kText, 3, 4);
}

U32 AskFunctionsForDcbx(const std::vector<U32>& handles, Vt_DCBX_PARAMS& r, bool* answered, const char* op) {
  U32 code = 0;
  *answered = false;
  for (U32 h : handles) {
    r = EmptyDcbx();
    code = VtmapiGetDcbxParams(h, &r);
    if (code == 0) {
      *answered = true;
      return 0;
    }
  }
  if (!handles.empty())
    DCBX_LOG.Print(kPortDcbxLogFailure, "VtmapiGetDcbxParams() call in TmPhysicalPortImp::%s()failed return code = %lu\r\n",
                   op, static_cast<unsigned long>(code));
  return code;
}

ErrorStatus TmPhysicalPortImp::GetPhyPortDCBXConfig(PHYSICAL_PORT_DCBX_CFG_PARAMS& params) {
  if (!ServesDcbx(m_uNicType)) return eNotSupported;
  if (muHdls.empty()) return eFailed;
  Vt_DCBX_PARAMS r = EmptyDcbx();
  U32 code = VtmapiGetDcbxCfgParams(muHdls[0], &r);
  DCBX_LOG.Print(kPortDcbxLogFailure, "VtmapiGetDcbxCfgParams() returned %lu\r\n", static_cast<unsigned long>(code));
  if (code == VTMAPI_OK) {
    DCBX_LOG.Print(kLogInfo,
                   "VtmapiGetDcbxParams() call in TmPhysicalPortImp::GetPhyPortCurrentDCBXConfig() "
                   "params.cfg.admin_dcbx_version = %lu\r\n",
                   static_cast<unsigned long>(r.cfg.admin_dcbx_version));
    FillFromCfg(r, params);
    return eOk;
  }
  if (code != VTMAPI_READCONFIG) {
    DCBX_LOG.Print(kPortDcbxLogFailure,
                   "VtmapiGetDcbxCfgParams() call in TmPhysicalPortImp::GetPhyPortDCBXConfig()failed return code = "
                   "%lu\r\n",
                   static_cast<unsigned long>(code));
    return TmUtility::GetErrorStatusCode(code);
  }
  bool answered = false;
  code = AskFunctionsForDcbx(muHdls, r, &answered, "GetPhyPortDCBXConfig");
  if (code != 0) return TmUtility::GetErrorStatusCode(code);
  if (!answered) return eOk;
  FillFromCfg(r, params);
  params.admin_ets_enable = r.local_ets_enable != 0;
  params.admin_pfc_enable = r.local_pfc_enable != 0;
  Narrow(params.admin_configuration_bw_percentage, r.local_configuration_bw_percentage);
  Narrow(params.admin_configuration_ets_pg, r.local_configuration_ets_pg);
  params.admin_pfc_bitmap = r.local_pfc_bitmap;
  for (int i = 0; i < 4; ++i) CopyApp(params.admin_priority_app[i], r.local_priority_app[i]);
  params.dcb_current_oper_state_bitmap = r.dcb_current_oper_state_bitmap;
  return eOk;
}

ErrorStatus TmPhysicalPortImp::GetPhyPortCurrentDCBXConfig(PHYSICAL_PORT_DCBX_CFG_PARAMS& params) {
  if (!ServesDcbx(m_uNicType)) return eNotSupported;
  params.valid = 0;
  Vt_DCBX_PARAMS r = EmptyDcbx();
  bool answered = false;
  U32 code = AskFunctionsForDcbx(muHdls, r, &answered, "GetPhyPortCurrentDCBXConfig");
  if (code != 0) return TmUtility::GetErrorStatusCode(code);
  if (!answered) return eOk;
  FillFromCfg(r, params);
  memset(params.admin_priority_app, 0, sizeof params.admin_priority_app);
  for (int i = 0; i < 4; ++i)
    if (r.cfg.admin_priority_app[i].valid != 0) {
      CopyApp(params.admin_priority_app[i], r.cfg.admin_priority_app[i]);
      params.admin_priority_app[i].valid = 1;
    }
  params.dcb_current_oper_state_bitmap = r.dcb_current_oper_state_bitmap;
  DCBX_LOG.Print(kPortDcbxLogFailure,
                 "VtmapiGetDcbxParams() call in TmPhysicalPortImp::GetPhyPortCurrentDCBXConfig()"
                 "dcb_current_oper_state_bitmap = %lu\r\n",
                 static_cast<unsigned long>(r.dcb_current_oper_state_bitmap));
  params.valid = 1;
  return eOk;
}

ErrorStatus TmPhysicalPortImp::SetPhyPortDCBXConfig(const PHYSICAL_PORT_DCBX_CFG_PARAMS& info, bool) {
  if (!ServesDcbx(m_uNicType)) return eNotSupported;
  Vt_DCBX_PARAMS r = EmptyDcbx();
  DCBX_ADMIN_CFG& c = r.cfg;
  c.dcb_enable = info.dcb_enable ? 1 : 0;
  c.admin_dcbx_enable = 2;  // the caller's value is not sent
  c.overwrite_settings = info.overwrite_settings ? 1 : 0;
  c.admin_dcbx_version = info.admin_dcbx_version;
  c.admin_ets_enable = info.admin_ets_enable ? 1 : 0;
  c.admin_pfc_enable = info.admin_pfc_enable ? 1 : 0;
  c.admin_tc_supported_tx_enable = info.admin_tc_supported_tx_enable ? 1 : 0;
  c.admin_ets_configuration_tx_enable = info.admin_ets_configuration_tx_enable ? 1 : 0;
  c.admin_ets_recommendation_tx_enable = info.admin_ets_recommendation_tx_enable ? 1 : 0;
  c.admin_pfc_tx_enable = info.admin_pfc_tx_enable ? 1 : 0;
  c.admin_application_priority_tx_enable = info.admin_application_priority_tx_enable ? 1 : 0;
  c.admin_ets_willing = info.admin_ets_willing ? 1 : 0;
  c.admin_ets_reco_valid = info.admin_ets_reco_valid ? 1 : 0;
  c.admin_pfc_willing = info.admin_pfc_willing ? 1 : 0;
  c.admin_app_priority_willing = info.admin_app_priority_willing ? 1 : 0;
  Widen(c.admin_configuration_bw_percentage, info.admin_configuration_bw_percentage);
  Widen(c.admin_configuration_ets_pg, info.admin_configuration_ets_pg);
  Widen(c.admin_recommendation_bw_percentage, info.admin_recommendation_bw_percentage);
  Widen(c.admin_recommendation_ets_pg, info.admin_recommendation_ets_pg);
  c.admin_pfc_bitmap = info.admin_pfc_bitmap;
  for (int i = 0; i < 4; ++i) {
    const DCBX_ADMIN_PRIORITY_APP_TABLE& e = info.admin_priority_app[i];
    c.admin_priority_app[i].valid = e.valid;
    c.admin_priority_app[i].priority = e.priority;
    c.admin_priority_app[i].traffic_type = e.traffic_type;
    c.admin_priority_app[i].app_id = e.app_id;
  }
  c.admin_default_priority = info.admin_default_priority;
  bool reboot = false;
  for (U32 i = 0; i < muHdls.size(); ++i) {
    Vt_DCBX_PARAMS copy = r;
    U32 code = VtmapiSetDcbxCfgParams(muHdls[i], &copy);
    if (code == VTMAPI_REBOOT_REQUIRED) {
      reboot = true;
    } else if (code != 0) {
      DCBX_LOG.Print(kPortDcbxLogDetail,
                     "VtmapiSetDcbxCfgParams(muHdls[%u]) call in TmPhysicalPortImp::SetPhyPortDCBXConfig() failed "
                     "return code = %lu\r\n",
                     i, static_cast<unsigned long>(code));
      return TmUtility::GetErrorStatusCode(code);
    }
  }
  for (U32 i = 0; i < muHdls.size(); ++i) {
    Vt_DCBX_PARAMS copy = r;
    U32 code = VtmapiCommitDcbxCfgParams(muHdls[i], &copy);
    if (code == 0) break;
    if (code == VTMAPI_REBOOT_REQUIRED) return eRebootNeeded;
    if (code == VTMAPI_DEVICE_IS_NOT_UP) continue;
    DCBX_LOG.Print(kPortDcbxLogDetail,
                   "SetPhyPortDCBXConfig() muHdls[%u]) call inTmPhysicalPortImp::SetPhyPortDCBXConfig failed return "
                   "code = %lu\r\n",
                   i, static_cast<unsigned long>(code));
    return TmUtility::GetErrorStatusCode(code);
  }
  return reboot ? eRebootNeeded : eOk;
}

ErrorStatus TmPhysicalPortImp::GetPhyPortDCBXInfo(PHYSICAL_PORT_DCBX_INFO& info) {
  info.valid = 0;
  Vt_DCBX_PARAMS r = EmptyDcbx();
  bool answered = false;
  U32 code = AskFunctionsForDcbx(muHdls, r, &answered, "GetPhyPortDCBXInfo");
  if (code != 0) {
    DCBX_LOG.Print(kPortDcbxLogDetail, "TmPhysicalPortImp::GetPhyPortDCBXInfo: FAILED m_uNicType = %u.\n", m_uNicType);
    return TmUtility::GetErrorStatusCode(code);
  }
  if (!answered) return eOk;
  info.LocalTcSupported = r.local_tc_supported;
  info.LocalPfcCaps = r.local_pfc_caps;
  info.RemoteTcSupported = r.remote_tc_supported;
  info.RemotePfcCap = r.remote_pfc_cap;
  info.RemoteEtsWilling = r.remote_ets_willing != 0;
  info.RemoteEtsRecoValid = r.remote_ets_reco_valid != 0;
  info.RemotePfcWilling = r.remote_pfc_willing != 0;
  info.RemoteAppPriorityWilling = r.remote_app_priority_willing != 0;
  Narrow(info.RemoteConfigBwPercentage, r.remote_configuration_bw_percentage);
  Narrow(info.RemoteConfigEtsPg, r.remote_configuration_ets_pg);
  Narrow(info.RemoteRecommendationBwPercentage, r.remote_recommendation_bw_percentage);
  Narrow(info.RemoteRecommendationEtsPg, r.remote_recommendation_ets_pg);
  info.RemotePfcBitmap = r.remote_pfc_bitmap;
  info.LocalEtsEnable = r.local_ets_enable != 0;
  info.LocalPfcEnable = r.local_pfc_enable != 0;
  Narrow(info.LocalConfigBwPercentage, r.local_configuration_bw_percentage);
  Narrow(info.LocalConfigEtsPg, r.local_configuration_ets_pg);
  info.LocalPfcBitmap = r.local_pfc_bitmap;
  memset(info.RemotePriorityAppTable, 0, sizeof info.RemotePriorityAppTable);
  memset(info.LocalPriorityAppTable, 0, sizeof info.LocalPriorityAppTable);
  for (int i = 0; i < 16; ++i) {
    if (r.remote_priority_app[i].valid != 0) {
      CopyApp(info.RemotePriorityAppTable[i], r.remote_priority_app[i]);
      info.RemotePriorityAppTable[i].valid = 1;
    }
    if (r.local_priority_app[i].valid != 0) {
      CopyApp(info.LocalPriorityAppTable[i], r.local_priority_app[i]);
      info.LocalPriorityAppTable[i].valid = 1;
    }
  }
  info.PfcMismatch = r.pfc_mismatch != 0;
  info.PriorityAppMismatch = r.priority_app_mismatch != 0;
  info.dcb_retrieve_method = r.dcb_retrieve_method;
  info.valid = 1;
  return eOk;
}

ErrorStatus TmPhysicalPortImp::GetPhyPortLLDPConfig(PHYSICAL_PORT_LLDP_CFG_PARAMS&) {
  return ServesDcbx(m_uNicType) ? eNotImplemented : eNotSupported;
}

ErrorStatus TmPhysicalPortImp::SetPhyPortLLDPConfig(const PHYSICAL_PORT_LLDP_CFG_PARAMS&, bool) {
  return ServesDcbx(m_uNicType) ? eNotImplemented : eNotSupported;
}

namespace {

U32 ReadLldp(const std::vector<U32>& handles, Vt_LLDP_PARAMS& r, const char* op) {
  memset(&r, 0, sizeof r);
  r.version = VT_LLDP_PARAMS_VERSION;
  if (handles.empty()) return VTMAPI_INVALID_HANDLE;
  U32 code = VtmapiGetLldpParams(handles[0], &r);
  if (code != 0)
    DCBX_LOG.Print(kPortDcbxLogFailure, "VtmapiGetLldpParams() call in TmPhysicalPortImp::%s()failed return code = %lu\r\n",
                   op, static_cast<unsigned long>(code));
  return code;
}

}  // namespace

ErrorStatus TmPhysicalPortImp::GetPhyPortCurrentLLDPConfig(PHYSICAL_PORT_LLDP_CFG_PARAMS& params) {
  if (!ServesDcbx(m_uNicType)) return eNotSupported;
  params.valid = 0;
  Vt_LLDP_PARAMS r;
  U32 code = ReadLldp(muHdls, r, "GetPhyPortCurrentLLDPConfig");
  if (code != 0) return TmUtility::GetErrorStatusCode(code);
  params.overwrite_settings = r.cfg.overwrite_settings != 0;
  params.msg_tx_interval = r.cfg.msg_tx_interval;
  params.msg_tx_hold = r.cfg.msg_tx_hold;
  params.msg_fast_tx = r.cfg.msg_fast_tx;
  params.tx_credit_max = r.cfg.tx_credit_max;
  params.tx_fast = r.cfg.tx_fast;
  params.valid = 1;
  return eOk;
}

ErrorStatus TmPhysicalPortImp::GetPhyPortLLDPInfo(PHYSICAL_PORT_LLDP_INFO& info) {
  info.valid = 0;
  Vt_LLDP_PARAMS r;
  U32 code = ReadLldp(muHdls, r, "GetPhyPortLLDPInfo");
  if (code != 0) return TmUtility::GetErrorStatusCode(code);
  info.AdminStatus = r.admin_status;
  info.RemoteChassisID = GetRemoteChassisID(r.remote_chassis_id);
  info.RemotePortID = GetRemotePortID(r.remote_port_id);
  memcpy(info.LocalChassisID, r.local_chassis_id, sizeof info.LocalChassisID);
  memcpy(info.LocalPortID, r.local_port_id, sizeof info.LocalPortID);
  info.valid = 1;
  return eOk;
}

#undef DCBX_LOG
