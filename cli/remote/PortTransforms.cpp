#include "PortTransforms.h"

#include "GamFormat.h"
#include "GamStatus.h"
#include "GamTrace.h"
#include "PortWire.h"
#include "RecordTransforms.h"
#include "TransformSide.h"

#include <cstring>

namespace {

void NullInput(const char* name) { OSSLogMessage(GAM_LOG_WARNING, "%s-Error Null Input structure", name); }

void Entered(const char* name) { OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name); }

GAM_STATUS Exit(const char* name, GAM_STATUS status) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x(%s)", name, status, gu_ErrorString(status));
  return status;
}

// The record a conversion fills, cleared first.
template <class G, class W>
void ClearTarget(G* gam, W* wire, int toHostApi) {
  if (toHostApi)
    memset(gam, 0, sizeof *gam);
  else
    memset(wire, 0, sizeof *wire);
}

// The rows in the direction t names.
template <class G, class W>
void PortRows(G* g, W* w, int t, void (*toHostApi)(G&, const W&, const vtwire::Side&),
              void (*toWire)(W&, const G&, const vtwire::Side&)) {
  if (t)
    toHostApi(*g, *w, kClientSide);
  else
    toWire(*w, *g, kClientSide);
}

// Fetches a port of the cached tree and converts one of its parts; the part
// is converted from a cleared port when the fetch failed.
template <class R, class Convert>
GAM_STATUS CachedPortPart(const char* name, uint32_t portId, int32_t* cell, R* record, Convert convert) {
  Entered(name);
  GAM_STATUS status = 0;
  if (record != nullptr) {
    memset(record, 0, sizeof *record);
    PortInfo port;
    memset(&port, 0, sizeof port);
    status = gu_RpcGetCachedPort(cell, static_cast<int32_t>(portId), &port);
    convert(record, port);
  }
  return Exit(name, status);
}

}  // namespace

GAM_STATUS gu_xform_GamPortInfo_And_RpcPortInfo(GAM_PortInfo* p, PortInfo* w, int toHostApi) {
  const char* name = "gu_xform_GamPortInfo_And_RpcPortInfo";
  Entered(name);
  if (p == nullptr || w == nullptr) {
    NullInput(name);
    return 1;
  }
  if (toHostApi) {
    memset(p, 0, sizeof *p);
    vtwire::PortInfoFromWire(*p, *w, kClientSide);
    p->Version = 2;
    OSSLogMessage(GAM_LOG_TRACE, "gu_RpcAdapterInfoToPortInfo - PortInfo:");
    OSSLogMessage(GAM_LOG_TRACE, "  Port[%d]: 0x%x; Description:%s", p->PortNumber, p->Handle, p->Description);
    OSSLogMessage(GAM_LOG_TRACE, "    Port Title: %s\n", p->Title);
    OSSLogMessage(GAM_LOG_TRACE, "    Port: Bus#:%d Dev#:%d LinkSpeed:%d; LinkState:%s DuplexSetting:%d\n",
                  p->BusNumber, p->DeviceNumber, p->LinkSpeed, gu_LinkStateName(p->LinkState), p->DuplexSetting);
    OSSLogMessage(GAM_LOG_TRACE, "    Port: PhyMedia: %s  FunctionsPerPort: %d (same)NoOfFunctions:%d\n",
                  gu_MediaTypeName(p->PhysicalMediaType), p->FunctionsPerPort, p->NoOfFunctions);
  }
  return Exit(name, 0);
}

void gu_xform_GamDCBXPriApp_And_RpcDCBXPriApp(VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE* g, DCBXPriorityAppTable* w,
                                              int t) {
  if (g == nullptr || w == nullptr) return NullInput("gu_xform_GamDCBXPriApp_And_RpcDCBXPriApp");
  PortRows(g, w, t, vtwire::DcbxAppFromWire, vtwire::DcbxAppToWire);
}

void gu_xform_GamDCBXInfo_And_RpcDCBXInfo(GAM_DCBXInfo* g, PhysicalPortDCBXInfo* w, int toHostApi) {
  if (g == nullptr || w == nullptr) return NullInput("gu_xform_GamDCBXInfo_And_RpcDCBXInfo");
  if (!toHostApi) return;
  memset(g, 0, sizeof *g);
  vtwire::DcbxInfoFromWire(*g, *w, kClientSide);
  g->Version = 1;
}

void gu_xform_GamDCBXCfg_And_RpcDCBXCfg(GAM_DCBX_CFG_PARAMS* g, PhysicalPortDCBXCfg* w, int t) {
  if (g == nullptr || w == nullptr) return NullInput("gu_xform_GamDCBXPriApp_And_RpcDCBXPriApp");
  ClearTarget(g, w, t);
  PortRows(g, w, t, vtwire::DcbxCfgFromWire, vtwire::DcbxCfgToWire);
  g->Version = 1;
}

void gu_xform_GamPortLLDPInfo_And_RpcPortLLDPInfo(GAM_LLDPInfo* g, PortLLDPInfo* w, int t) {
  if (g == nullptr || w == nullptr) return NullInput("gu_xform_GamPortLLDPInfo_And_RpcPortLLDPInfo");
  ClearTarget(g, w, t);
  PortRows(g, w, t, vtwire::LldpInfoFromWire, vtwire::LldpInfoToWire);
  if (t) {
    g->Version = 1;
    OSSLogMessage(GAM_LOG_TRACE, "gu_RpcPortLLDpGamParam - TransInfo:");
    OSSLogMessage(GAM_LOG_TRACE, "  PortID: %s; ChassisID: %s; AdminStatus=0x%x \n", g->RemotePortID,
                  g->RemoteChassisID, g->AdminStatus);
  }
}

void gu_xform_GamLLDPCfg_And_RpcLLDPCfg(GAM_LLDP_CFG_PARAMS* g, PhyPortLLDPConfig* w, int t) {
  if (g == nullptr || w == nullptr) return NullInput("gu_xform_GamLLDPCfg_And_RpcLLDPCfg");
  ClearTarget(g, w, t);
  PortRows(g, w, t, vtwire::LldpCfgFromWire, vtwire::LldpCfgToWire);
  g->Version = 1;
}

void gu_xform_GamBootCfg_And_RpcBootCfg(GAM_RBX_BOOT_CFG_INFO* g, PhyPortBootConfig* w, int t) {
  if (g == nullptr || w == nullptr) return NullInput("gu_xform_GamVPDInfo_And_RpcVPDInfo");
  ClearTarget(g, w, t);
  PortRows(g, w, t, vtwire::BootAgentCfgFromWire, vtwire::BootAgentCfgToWire);
  g->Version = 1;
}

GAM_STATUS gu_RpcAdapterInfoToPortInfo(uint32_t adapterId, uint32_t portId, int32_t* cell, GAM_PortInfo* info) {
  const char* name = "gu_RpcAdapterInfoToPortInfo";
  Entered(name);
  AdapterEntry adapter;
  memset(&adapter, 0, sizeof adapter);
  const GAM_STATUS status = gu_RpcGetAdapter(cell, static_cast<int32_t>(adapterId), &adapter);
  for (PortInfo* p = adapter.portInfo; p != nullptr; p = p->next)
    if (static_cast<uint32_t>(p->iUniqueId) == portId) {
      gu_xform_GamPortInfo_And_RpcPortInfo(info, p, 1);
      break;
    }
  return Exit(name, status);
}

GAM_STATUS gu_RpcDCBXToPhyPortDCBX(uint32_t portId, int32_t* cell, GAM_StatsInfo* stats) {
  return CachedPortPart("gu_RpcDCBXToPhyPortDCBX", portId, cell, stats, [](GAM_StatsInfo* s, PortInfo& port) {
    vtwire::PortStatsFromWire(*s, port.stats, kClientSide);
    s->Version = 1;
    OSSLogMessage(GAM_LOG_TRACE, "gu_RpcDCBXToPhyPortDCBX - Port Stats Info:");
    OSSLogMessage(GAM_LOG_TRACE, "  DCBX Frames Rx: %llu    DCBX Frames Tx: %llu",
                  static_cast<unsigned long long>(s->DCBXFramesReceived),
                  static_cast<unsigned long long>(s->DCBXFramesSent));
    OSSLogMessage(GAM_LOG_TRACE, "  PFC Frames Rx: %llu    PFC Frames Tx: %llu",
                  static_cast<unsigned long long>(s->PFCFramesReceived),
                  static_cast<unsigned long long>(s->PFCFramesSent));
  });
}

GAM_STATUS gu_RpcDCBXInfoToPhyPortDCBXInfo(uint32_t portId, int32_t* cell, GAM_DCBXInfo* info) {
  return CachedPortPart("gu_RpcDCBXToPhyPortDCBX", portId, cell, info, [](GAM_DCBXInfo* d, PortInfo& port) {
    gu_xform_GamDCBXInfo_And_RpcDCBXInfo(d, &port.dcbxInfo, 1);
  });
}

GAM_STATUS gu_RpcPortToGAMPhyPortLLDPInfo(uint32_t portId, int32_t* cell, GAM_LLDPInfo* info) {
  int32_t partStatus = 0;
  GAM_STATUS status = CachedPortPart("gu_RpcPortToGAMPhyPortLLDPInfo", portId, cell, info,
                                     [&partStatus](GAM_LLDPInfo* l, PortInfo& port) {
                                       gu_xform_GamPortLLDPInfo_And_RpcPortLLDPInfo(l, &port.lldpInfo, 1);
                                       partStatus = port.lldpInfo.iStatus;
                                     });
  // A port whose LLDP state the agent could not read answers that failure,
  // as the local road does, not an empty record.
  if (status == 0 && partStatus != 0)
    status = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(static_cast<GAM_STATUS>(partStatus));
  return status;
}

GAM_STATUS gu_RpcPortTransToTranscieverInfo(uint32_t portId, int32_t* cell, GAM_TransInfo* info) {
  return CachedPortPart("gu_RpcPortTransToTranscieverInfo", portId, cell, info, [](GAM_TransInfo* rec, PortInfo& port) {
    vtwire::TransceiverFromWire(rec->Trans, port.transceiverInfo, kClientSide);
    rec->Trans.Version = 1;
    OSSLogMessage(GAM_LOG_TRACE, "gu_RpcPortTransToTranscieverInfo - TransInfo:");
    OSSLogMessage(GAM_LOG_TRACE, "  Model: %s; Vendor: %s; SerialNum: %s; Rev: %s; MfgDate: %s\n",
                  rec->Trans.TransceiverModelNum, rec->Trans.TransceiverVendor, rec->Trans.TransceiverSerialNum,
                  rec->Trans.TransceiverRevision, rec->Trans.TransceiverMfgDate);
  });
}

GAM_STATUS gu_RpcPortTransToDMIData(uint32_t portId, int32_t* cell, GAM_DMIDATA* data) {
  const char* name = "gu_RpcPortTransToDMIData";
  Entered(name);
  GAM_STATUS status = 0;
  if (data != nullptr) {
    memset(data, 0, sizeof *data);
    RpcDmiPages pages;
    memset(&pages, 0, sizeof pages);
    status = gu_RpcGetDMIData(cell, static_cast<int32_t>(portId), &pages);
    static_assert(sizeof data->dataA0 == sizeof pages.dataA0 && sizeof data->dataA2 == sizeof pages.dataA2,
                  "256-byte pages");
    memcpy(data->dataA0, pages.dataA0, sizeof data->dataA0);
    memcpy(data->dataA2, pages.dataA2, sizeof data->dataA2);
    data->version = static_cast<VtDM_UINT32>(pages.version);
  }
  return Exit(name, status);
}

namespace {

using DcbxCall = int32_t (*)(int32_t*, GetPhyPortDCBXConfigResponse*, GetPhyPortConfigRequest);
using LldpCall = int32_t (*)(int32_t*, GetPhyPortLLDPConfigResponse*, GetPhyPortConfigRequest);

GAM_STATUS DcbxConfig(const char* name, const char* exitName, DcbxCall call, uint32_t portId, int32_t* cell,
                      GAM_DCBX_CFG_PARAMS* config) {
  Entered(name);
  GAM_STATUS status = 0;
  if (config != nullptr) {
    memset(config, 0, sizeof *config);
    GetPhyPortDCBXConfigResponse response;
    memset(&response, 0, sizeof response);
    GetPhyPortConfigRequest request{static_cast<int>(portId), 0};
    status = call(cell, &response, request);
    gu_xform_GamDCBXCfg_And_RpcDCBXCfg(config, &response.config, 1);
  }
  return Exit(exitName, status);
}

GAM_STATUS LldpConfig(const char* name, LldpCall call, uint32_t portId, int32_t* cell, GAM_LLDP_CFG_PARAMS* config) {
  Entered(name);
  GAM_STATUS status = 0;
  if (config != nullptr) {
    memset(config, 0, sizeof *config);
    GetPhyPortLLDPConfigResponse response;
    memset(&response, 0, sizeof response);
    GetPhyPortConfigRequest request{static_cast<int>(portId), 0};
    status = call(cell, &response, request);
    vtwire::LldpCfgFromWire(*config, response.config, kClientSide);
    config->Version = 1;
  }
  return Exit(name, status);
}

}  // namespace

GAM_STATUS gu_RpcDCBXConfigToGamDCBXConfig(uint32_t portId, int32_t* cell, GAM_DCBX_CFG_PARAMS* config) {
  return DcbxConfig("gu_RpcDCBXConfigToGamDCBXConfig", "gu_RpcDCBXConfigToGamLLDPConfig", gu_RpcGetPhyPortDCBXConfig,
                    portId, cell, config);
}

GAM_STATUS gu_GetRpcDCBXConfigToGamCurrentDCBXConfig(uint32_t portId, int32_t* cell, GAM_DCBX_CFG_PARAMS* config) {
  return DcbxConfig("gu_GetRpcDCBXConfigToGamCurrentDCBXConfig", "gu_GetRpcDCBXConfigToGamCurrentDCBXConfig",
                    gu_RpcGetPhyPortCurrentDCBXConfig, portId, cell, config);
}

GAM_STATUS gu_RpcLLDPConfigToGamLLDPConfig(uint32_t portId, int32_t* cell, GAM_LLDP_CFG_PARAMS* config) {
  return LldpConfig("gu_RpcLLDPConfigToGamLLDPConfig", gu_RpcGetPhyPortLLDPConfig, portId, cell, config);
}

GAM_STATUS gu_RpcCurrentLLDPConfigToGamLLDPConfig(uint32_t portId, int32_t* cell, GAM_LLDP_CFG_PARAMS* config) {
  return LldpConfig("gu_RpcCurrentLLDPConfigToGamLLDPConfig", gu_RpcGetPhyPortCurrentLLDPConfig, portId, cell,
                    config);
}

namespace {

// A port setting written through the agent: the request cleared, the port
// and the defer-reset flag, the record by `fill`; the security part is left
// for the client object, which stamps its stored password into it.
template <class Request, class Fill>
GAM_STATUS SetPortConfig(const char* name, uint32_t portId, int32_t* cell, bool given, uint8_t deferReset, Fill fill,
                         int32_t (*call)(int32_t*, Status*, Request)) {
  Entered(name);
  GAM_STATUS status = 0;
  if (given && cell != nullptr) {
    Request request;
    memset(&request, 0, sizeof request);
    Status answer;
    memset(&answer, 0, sizeof answer);
    request.phyPortHandle = static_cast<int>(portId);
    request.bDeferReset = deferReset;
    fill(request.config);
    status = call(cell, &answer, request);
  }
  return Exit(name, status);
}

}  // namespace

GAM_STATUS gu_SetRpcCurrentDCBXConfigToGamDCBXConfig(uint32_t portId, int32_t* cell, GAM_DCBX_CFG_PARAMS* config,
                                                      uint8_t deferReset) {
  return SetPortConfig<SetPhyPortDCBXConfigRequest>(
      "gu_SetRpcCurrentDCBXConfigToGamDCBXConfig", portId, cell, config != nullptr, deferReset,
      [&](PhysicalPortDCBXCfg& w) { gu_xform_GamDCBXCfg_And_RpcDCBXCfg(config, &w, 0); }, gu_RpcSetPhyPortDCBXConfig);
}

GAM_STATUS gu_SetRpcCurrentLLDPConfigToGamLLDPConfig(uint32_t portId, int32_t* cell, GAM_LLDP_CFG_PARAMS* config,
                                                      uint8_t deferReset) {
  // The LLDP write answers in the host API's status space.
  return GAM_TranslateErrorCode_VtDM_TO_GAMAPI(SetPortConfig<SetPhyPortLLDPConfigRequest>(
      "gu_SetRpcCurrentLLDPConfigToGamLLDPConfig", portId, cell, config != nullptr, deferReset,
      [&](PhyPortLLDPConfig& w) { vtwire::LldpCfgToWire(w, *config, kClientSide); }, gu_RpcSetPhyPortLLDPConfig));
}
