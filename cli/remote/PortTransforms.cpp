#include "PortTransforms.h"

#include "GamFormat.h"
#include "GamStatus.h"
#include "GamTrace.h"
#include "RecordTransforms.h"

#include <cstring>

namespace {

void NullInput(const char* name) { OSSLogMessage(GAM_LOG_WARNING, "%s-Error Null Input structure", name); }

void Entered(const char* name) { OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name); }

GAM_STATUS Exit(const char* name, GAM_STATUS status) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x(%s)", name, status, gu_ErrorString(status));
  return status;
}

// An 8-byte table in one direction or the other.
template <class A, class B>
void Table(A (&gam)[8], B (&wire)[8], int toHostApi) {
  static_assert(sizeof gam == 8 && sizeof wire == 8, "eight-byte tables");
  if (toHostApi)
    memcpy(gam, wire, 8);
  else
    memcpy(wire, gam, 8);
}

// A flag byte of the host API and a 32-bit flag of the wire.
void Flag(VtDM_Boolean& gam, bool_t& wire, int toHostApi) {
  if (toHostApi)
    gam = static_cast<VtDM_Boolean>(wire);
  else
    wire = gam;
}

// The record a conversion fills, cleared first.
template <class G, class W>
void ClearTarget(G* gam, W* wire, int toHostApi) {
  if (toHostApi)
    memset(gam, 0, sizeof *gam);
  else
    memset(wire, 0, sizeof *wire);
}

template <class G, class W>
void Value(G& gam, W& wire, int toHostApi) {
  if (toHostApi)
    gam = static_cast<G>(wire);
  else
    wire = static_cast<W>(gam);
}

// A text, terminated on both sides.
template <size_t G, size_t W>
void Text(char (&gam)[G], char (&wire)[W], int toHostApi) {
  if (toHostApi)
    gu_CopyText(gam, wire);
  else
    gu_CopyText(wire, gam);
}

// A 64-bit counter and the wire's eight bytes.
void Counter(VtDM_UINT64& gam, char (&wire)[8], int toHostApi) {
  if (toHostApi)
    memcpy(&gam, wire, sizeof gam);
  else
    memcpy(wire, &gam, sizeof gam);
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

// The port record from the wire by its field list's wire column
// (VtDMPortInfoFields.h); the other direction converts nothing.
#define GU_PI_ROW(a, kind, n, name, om, oname, wire, wname) VTDM_CAT(GU_PI_, wire)(kind, name, wname)
#define GU_PI_W(kind, name, wname) VTDM_CAT(GU_PI_W_, kind)(name)
#define GU_PI_W_CLIENT GU_PI_W
#define GU_PI_W_TEXT(name) gu_CopyText(p->name, w->ac##name);
#define GU_PI_W_U32(name) GU_PI_VALUE(name, w->i##name)
#define GU_PI_W_U16 GU_PI_W_U32
#define GU_PI_W_ENUM GU_PI_W_U32
#define GU_PI_VALUE(name, value) p->name = static_cast<decltype(p->name)>(value);
#define GU_PI_W_ID(kind, name, wname) GU_PI_VALUE(name, w->iUniqueId)
#define GU_PI_W_FUNCS(kind, name, wname) GU_PI_VALUE(name, FunctionCount(w->functions))
#define GU_PI_W_FIRST(kind, name, wname) \
  if (w->functions != nullptr) GU_PI_VALUE(name, w->functions->wname)
#define GU_PI_W_RES(kind, name, wname) GU_PI_VALUE(name, w->iReserved[wname])
#define GU_PI_W_BYTE(kind, name, wname) GU_PI_VALUE(name, GU_PI_BYTE wname)
#define GU_PI_BYTE(word, byte) reinterpret_cast<const unsigned char*>(&w->iReserved[word])[byte]
#define GU_PI_W_LOW(kind, name, wname)
#define GU_PI_NO_W(kind, name, wname)

namespace {

VtDM_UINT32 FunctionCount(const Function* f) {
  VtDM_UINT32 count = 0;
  for (; f != nullptr; f = f->next) ++count;
  return count;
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
    VTDM_PORT_INFO_FIELDS(GU_PI_ROW, _)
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

// The DCBX records by their field lists' wire column, in the direction t
// names: a W or W_CLIENT row with the wire's field of its kind's prefix (i a
// word, b a flag, ac an eight-byte table, none an array of application
// entries), a NO_W row not at all.
#define GU_DCBX_ROW(a, kind, n, name, om, oname, wire, ...) VTDM_CAT(GU_DCBX_, wire)(kind, n, name)
#define GU_DCBX_W(kind, n, name) VTDM_CAT(GU_DCBX_W_, kind)(n, name)
#define GU_DCBX_W_CLIENT GU_DCBX_W
#define GU_DCBX_NO_W(kind, n, name)
#define GU_DCBX_W_U32(n, name) Value(g->name, w->i##name, t);
#define GU_DCBX_W_BOOL(n, name) Flag(g->name, w->b##name, t);
#define GU_DCBX_W_U8S(n, name) Table(g->name, w->ac##name, t);
#define GU_DCBX_W_RECS(n, name) \
  for (int i = 0; i < VTDM_RECS_COUNT n; ++i) gu_xform_GamDCBXPriApp_And_RpcDCBXPriApp(&g->name[i], &w->name[i], t);

// The port's counters, transceiver identity, LLDP and boot agent records by
// their field lists' wire column, in the direction t names: a W row with the
// wire's field of its kind's prefix (i a word or an eight-byte counter, b a
// flag, ac a text, none an array), a W_AS row with its wname, a W_STATUS row
// with the part's status word, a NO_W row not at all.
#define GU_PORT_ROW(a, kind, n, name, om, oname, wire, wname, ...) VTDM_CAT(GU_PORT_, wire)(kind, n, name, wname)
#define GU_PORT_NO_W(kind, n, name, wname)
#define GU_PORT_W_STATUS(kind, n, name, wname) Value(g->name, w->iStatus, t);
#define GU_PORT_W(kind, n, name, wname) VTDM_CAT(GU_PORT_W_, kind)(n, name)
#define GU_PORT_W_U64(n, name) Counter(g->name, w->i##name, t);
#define GU_PORT_W_U32(n, name) Value(g->name, w->i##name, t);
#define GU_PORT_W_BOOL(n, name) Flag(g->name, w->b##name, t);
#define GU_PORT_W_TEXT(n, name) Text(g->name, w->ac##name, t);
#define GU_PORT_W_U32S(n, name) \
  for (int i = 0; i < n; ++i) Value(g->name[i], w->name[i], t);
#define GU_PORT_W_AS(kind, n, name, wname) VTDM_CAT(GU_PORT_AS_, kind)(name, wname)
#define GU_PORT_AS_U32(name, wname) Value(g->name, w->wname, t);
#define GU_PORT_AS_TEXT(name, wname) Text(g->name, w->wname, t);

void gu_xform_GamDCBXPriApp_And_RpcDCBXPriApp(VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE* g, DCBXPriorityAppTable* w,
                                              int t) {
  if (g == nullptr || w == nullptr) return NullInput("gu_xform_GamDCBXPriApp_And_RpcDCBXPriApp");
  VTDM_DCBX_APP_FIELDS(GU_DCBX_ROW, _)
}

void gu_xform_GamDCBXInfo_And_RpcDCBXInfo(GAM_DCBXInfo* g, PhysicalPortDCBXInfo* w, int toHostApi) {
  if (g == nullptr || w == nullptr) return NullInput("gu_xform_GamDCBXInfo_And_RpcDCBXInfo");
  if (!toHostApi) return;
  memset(g, 0, sizeof *g);
  const int t = 1;
  VTDM_DCBX_INFO_FIELDS(GU_DCBX_ROW, _)
  g->Version = 1;
}

void gu_xform_GamDCBXCfg_And_RpcDCBXCfg(GAM_DCBX_CFG_PARAMS* g, PhysicalPortDCBXCfg* w, int t) {
  if (g == nullptr || w == nullptr) return NullInput("gu_xform_GamDCBXPriApp_And_RpcDCBXPriApp");
  ClearTarget(g, w, t);
  VTDM_DCBX_CFG_FIELDS(GU_DCBX_ROW, _)
  g->Version = 1;
}

void gu_xform_GamPortLLDPInfo_And_RpcPortLLDPInfo(GAM_LLDPInfo* g, PortLLDPInfo* w, int t) {
  if (g == nullptr || w == nullptr) return NullInput("gu_xform_GamPortLLDPInfo_And_RpcPortLLDPInfo");
  ClearTarget(g, w, t);
  VTDM_LLDP_INFO_FIELDS(GU_PORT_ROW, _)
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
  VTDM_LLDP_CFG_FIELDS(GU_PORT_ROW, _)
  g->Version = 1;
}

void gu_xform_GamBootCfg_And_RpcBootCfg(GAM_RBX_BOOT_CFG_INFO* g, PhyPortBootConfig* w, int t) {
  if (g == nullptr || w == nullptr) return NullInput("gu_xform_GamVPDInfo_And_RpcVPDInfo");
  ClearTarget(g, w, t);
  VTDM_BOOT_CFG_FIELDS(GU_PORT_ROW, _)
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
    GAM_StatsInfo* g = s;
    PortStats* w = &port.stats;
    const int t = 1;
    VTDM_PORT_STATS_FIELDS(GU_PORT_ROW, _)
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
    VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO* g = &rec->Trans;
    TransceiverInfo* w = &port.transceiverInfo;
    const int t = 1;
    VTDM_TRANSCEIVER_FIELDS(GU_PORT_ROW, _)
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
    GAM_LLDP_CFG_PARAMS* g = config;
    PhyPortLLDPConfig* w = &response.config;
    const int t = 1;
    VTDM_LLDP_CFG_FIELDS(GU_PORT_ROW, _)
    g->Version = 1;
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

#undef GU_PI_ROW
#undef GU_PI_W
#undef GU_PI_W_CLIENT
#undef GU_PI_W_TEXT
#undef GU_PI_W_U32
#undef GU_PI_W_U16
#undef GU_PI_W_ENUM
#undef GU_PI_VALUE
#undef GU_PI_W_ID
#undef GU_PI_W_FUNCS
#undef GU_PI_W_FIRST
#undef GU_PI_W_RES
#undef GU_PI_W_BYTE
#undef GU_PI_BYTE
#undef GU_PI_W_LOW
#undef GU_PI_NO_W
#undef GU_DCBX_ROW
#undef GU_DCBX_W
#undef GU_DCBX_W_CLIENT
#undef GU_DCBX_NO_W
#undef GU_DCBX_W_U32
#undef GU_DCBX_W_BOOL
#undef GU_DCBX_W_U8S
#undef GU_DCBX_W_RECS
#undef GU_PORT_ROW
#undef GU_PORT_NO_W
#undef GU_PORT_W_STATUS
#undef GU_PORT_W
#undef GU_PORT_W_U64
#undef GU_PORT_W_U32
#undef GU_PORT_W_BOOL
#undef GU_PORT_W_TEXT
#undef GU_PORT_W_U32S
#undef GU_PORT_W_AS
#undef GU_PORT_AS_U32
#undef GU_PORT_AS_TEXT
