// DCBX of a port: the administrator's configuration recorded in the NIC's
// DCBX file (link layer, PersistFiles.h), and the operational state and the
// application of that configuration through netlink DCB (RTM_GETDCB and
// RTM_SETDCB requests, answered by the driver) with the netlink library
// loaded for the operation (DcbNetlink.h). Where the library is absent, or
// the driver does not answer the DCB state, the operational state is read
// with the same requests built here.
#include "ChipApiServices.h"

#include "AdapterInfo.h"
#include "DcbNetlink.h"
#include "DriverSeam.h"
#include "NetlinkAttrs.h"
#include "PersistFiles.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cerrno>
#include <cstring>
#include <linux/dcbnl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

using vtdm::nl::Align;
using vtdm::nl::Attr;
constexpr auto ApiDcbxParse = &vtdm::nl::ParseAttrs;

const Attr* Find(const std::vector<Attr>& attrs, uint16_t type) {
  for (const Attr& a : attrs)
    if (a.type == type) return &a;
  return nullptr;
}

// One DCB request: header, dcbmsg, the interface name and the caller's
// attributes (nested ones through Begin/End).
class Request {
 public:
  Request(uint16_t type, uint8_t cmd, const char* ifname) {
    buf_.resize(Align(sizeof(nlmsghdr) + sizeof(dcbmsg)), 0);
    nlmsghdr h{};
    h.nlmsg_type = type;
    h.nlmsg_flags = NLM_F_REQUEST;
    h.nlmsg_seq = 1;
    memcpy(buf_.data(), &h, sizeof h);
    dcbmsg d{};
    d.dcb_family = AF_UNSPEC;
    d.cmd = cmd;
    memcpy(buf_.data() + sizeof h, &d, sizeof d);
    Put(DCB_ATTR_IFNAME, ifname, strlen(ifname) + 1);
  }
  void Put(uint16_t type, const void* data, size_t len) {
    nlattr a{};
    a.nla_type = type;
    a.nla_len = static_cast<uint16_t>(sizeof a + len);
    size_t at = buf_.size();
    buf_.resize(at + Align(a.nla_len), 0);
    memcpy(buf_.data() + at, &a, sizeof a);
    if (len > 0) memcpy(buf_.data() + at + sizeof a, data, len);
  }
  void PutU8(uint16_t type, uint8_t v) { Put(type, &v, 1); }
  size_t Begin(uint16_t type) {
    size_t at = buf_.size();
    Put(static_cast<uint16_t>(type | NLA_F_NESTED), nullptr, 0);
    return at;
  }
  void End(size_t at) {
    nlattr a;
    memcpy(&a, buf_.data() + at, sizeof a);
    a.nla_len = static_cast<uint16_t>(buf_.size() - at);
    memcpy(buf_.data() + at, &a, sizeof a);
  }
  // Sends the request and keeps the reply's attributes; false on a failed
  // exchange or an error answer.
  bool Exchange(std::vector<uint8_t>* reply, std::vector<Attr>* attrs) {
    nlmsghdr h;
    memcpy(&h, buf_.data(), sizeof h);
    h.nlmsg_len = static_cast<uint32_t>(buf_.size());
    memcpy(buf_.data(), &h, sizeof h);
    vtdm::Driver& drv = vtdm::GetDriver();
    vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_NETLINK, SOCK_RAW, NETLINK_ROUTE);
    const int sock = sockGuard.Get();
    if (sock < 0) return false;
    bool ok = drv.NetlinkSend(sock, buf_.data(), buf_.size()) == static_cast<ssize_t>(buf_.size());
    if (ok) {
      reply->assign(8192, 0);
      ssize_t n = drv.NetlinkRecv(sock, reply->data(), reply->size(), 0);
      ok = n >= static_cast<ssize_t>(sizeof(nlmsghdr) + sizeof(dcbmsg));
      if (ok) {
        nlmsghdr r;
        memcpy(&r, reply->data(), sizeof r);
        ok = r.nlmsg_type != NLMSG_ERROR && r.nlmsg_len <= static_cast<size_t>(n);
        if (ok) {
          size_t off = Align(sizeof r + sizeof(dcbmsg));
          *attrs = ApiDcbxParse(reply->data() + off, r.nlmsg_len > off ? r.nlmsg_len - off : 0);
        }
      }
    }
    return ok;
  }

 private:
  std::vector<uint8_t> buf_;
};

void CopyApps(const std::vector<Attr>& table, DCBX_APP_ENTRY* out, size_t max) {
  size_t n = 0;
  for (const Attr& app : table) {
    if (app.type != DCB_ATTR_APP || n >= max) continue;
    std::vector<Attr> f = ApiDcbxParse(app.data, app.len);
    const Attr* idtype = Find(f, DCB_APP_ATTR_IDTYPE);
    const Attr* id = Find(f, DCB_APP_ATTR_ID);
    const Attr* prio = Find(f, DCB_APP_ATTR_PRIORITY);
    out[n].valid = 1;
    out[n].traffic_type = idtype ? idtype->U8() : 0;
    uint16_t v = 0;
    if (id != nullptr && id->len >= 2) memcpy(&v, id->data, 2);
    out[n].app_id = v;
    out[n].priority = prio ? prio->U8() : 0;
    ++n;
  }
}

// The traffic-class groups and bandwidth shares of a priority-group attribute.
void CopyPg(const Attr& pg, uint32_t* ets, uint32_t* bw) {
  for (const Attr& x : ApiDcbxParse(pg.data, pg.len)) {
    if (x.type >= DCB_PG_ATTR_TC_0 && x.type <= DCB_PG_ATTR_TC_7) {
      std::vector<Attr> params = ApiDcbxParse(x.data, x.len);
      const Attr* id = Find(params, DCB_TC_ATTR_PARAM_PGID);
      if (id != nullptr) ets[x.type - DCB_PG_ATTR_TC_0] = id->U8();
    } else if (x.type >= DCB_PG_ATTR_BW_ID_0 && x.type <= DCB_PG_ATTR_BW_ID_7) {
      bw[x.type - DCB_PG_ATTR_BW_ID_0] = x.U8();
    }
  }
}

void ReadCee(const std::vector<Attr>& cee, Vt_DCBX_PARAMS* p) {
  if (const Attr* pg = Find(cee, DCB_ATTR_CEE_TX_PG))
    CopyPg(*pg, p->local_configuration_ets_pg, p->local_configuration_bw_percentage);
  if (const Attr* pfc = Find(cee, DCB_ATTR_CEE_PFC)) {
    p->local_pfc_bitmap = 0;
    for (const Attr& up : ApiDcbxParse(pfc->data, pfc->len))
      if (up.type >= DCB_PFC_UP_ATTR_0 && up.type <= DCB_PFC_UP_ATTR_7 && up.U8())
        p->local_pfc_bitmap |= 1u << (up.type - DCB_PFC_UP_ATTR_0);
  }
  if (const Attr* apps = Find(cee, DCB_ATTR_CEE_APP_TABLE))
    CopyApps(ApiDcbxParse(apps->data, apps->len), p->local_priority_app, 16);
  if (const Attr* feat = Find(cee, DCB_ATTR_CEE_FEAT)) {
    std::vector<Attr> f = ApiDcbxParse(feat->data, feat->len);
    const Attr* pg = Find(f, DCB_FEATCFG_ATTR_PG);
    const Attr* pfc = Find(f, DCB_FEATCFG_ATTR_PFC);
    p->local_ets_enable = pg != nullptr && (pg->U8() & DCB_FEATCFG_ENABLE) ? 1 : 0;
    p->local_pfc_enable = pfc != nullptr && (pfc->U8() & DCB_FEATCFG_ENABLE) ? 1 : 0;
  }
  if (const Attr* a = Find(cee, DCB_ATTR_CEE_PEER_PG); a != nullptr && a->len >= sizeof(cee_pg)) {
    cee_pg pg;
    memcpy(&pg, a->data, sizeof pg);
    p->remote_ets_willing = pg.willing;
    p->remote_tc_supported = pg.tcs_supported;
    for (int i = 0; i < 8; ++i) {
      p->remote_configuration_bw_percentage[i] = pg.pg_bw[i];
      p->remote_configuration_ets_pg[i] = pg.prio_pg[i];
    }
  }
  if (const Attr* a = Find(cee, DCB_ATTR_CEE_PEER_PFC); a != nullptr && a->len >= sizeof(cee_pfc)) {
    cee_pfc pfc;
    memcpy(&pfc, a->data, sizeof pfc);
    p->remote_pfc_willing = pfc.willing;
    p->remote_pfc_bitmap = pfc.pfc_en;
    p->remote_pfc_cap = pfc.tcs_supported;
  }
  if (const Attr* peer = Find(cee, DCB_ATTR_CEE_PEER_APP_TABLE)) {
    std::vector<Attr> items = ApiDcbxParse(peer->data, peer->len);
    size_t n = 0;
    for (const Attr& x : items) {
      if (x.type == DCB_ATTR_CEE_PEER_APP_INFO && x.len >= sizeof(dcb_peer_app_info)) {
        dcb_peer_app_info info;
        memcpy(&info, x.data, sizeof info);
        p->remote_app_priority_willing = info.willing;
      } else if (x.type == DCB_ATTR_CEE_PEER_APP && x.len >= sizeof(dcb_app) && n < 16) {
        dcb_app app;
        memcpy(&app, x.data, sizeof app);
        p->remote_priority_app[n].valid = 1;
        p->remote_priority_app[n].traffic_type = app.selector;
        p->remote_priority_app[n].app_id = app.protocol;
        p->remote_priority_app[n].priority = app.priority;
        ++n;
      }
    }
  }
}

}  // namespace

uint32_t GetDcbxCfgParams(_ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* params) {
  DCBX_ADMIN_CFG cfg;
  memset(&cfg, 0, sizeof cfg);
  if (GetDcbxCfgInfoFromPersistentFile(adapter, &cfg) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to read DCBX Cfg parameters from persistent file\n");
    return VTMAPI_READCONFIG;
  }
  params->cfg = cfg;
  return VTMAPI_OK;
}

uint32_t SetDcbxCfgParams(_ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* params) {
  return SetDcbxCfgInfoToPersistentFile(adapter, &params->cfg) == 0 ? VTMAPI_OK : VTMAPI_UPDATE_CONFIG_FAILED;
}

namespace {

// The operational state read without the netlink library: the same DCB
// requests, built here and sent through the driver seam.
uint32_t GetDcbxParamsDirect(_ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* params) {
  std::vector<uint8_t> reply;
  std::vector<Attr> attrs;
  Request state(RTM_GETDCB, DCB_CMD_GSTATE, adapter->service_name);
  if (!state.Exchange(&reply, &attrs)) return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  const Attr* s = Find(attrs, DCB_ATTR_STATE);
  params->dcb_current_oper_state_bitmap = s != nullptr && s->U8() ? 1 : 0;
  Request tcs(RTM_GETDCB, DCB_CMD_GNUMTCS, adapter->service_name);
  size_t nest = tcs.Begin(DCB_ATTR_NUMTCS);
  tcs.PutU8(DCB_NUMTCS_ATTR_ALL, 0);
  tcs.End(nest);
  if (tcs.Exchange(&reply, &attrs)) {
    if (const Attr* n = Find(attrs, DCB_ATTR_NUMTCS)) {
      std::vector<Attr> v = ApiDcbxParse(n->data, n->len);
      if (const Attr* pg = Find(v, DCB_NUMTCS_ATTR_PG)) params->local_tc_supported = pg->U8();
      if (const Attr* pfc = Find(v, DCB_NUMTCS_ATTR_PFC)) params->local_pfc_caps = pfc->U8();
    }
  }
  Request cee(RTM_GETDCB, DCB_CMD_CEE_GET, adapter->service_name);
  if (!cee.Exchange(&reply, &attrs)) return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  if (const Attr* c = Find(attrs, DCB_ATTR_CEE)) ReadCee(ApiDcbxParse(c->data, c->len), params);
  return VTMAPI_OK;
}

constexpr uint32_t kRetrievedByNetlink = 1;
constexpr uint32_t kRetrievedOtherwise = 2;

}  // namespace

uint32_t GetDcbxParams(_ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* params) {
  GetDcbxCfgParams(adapter, params);  // no recorded configuration leaves cfg as the caller set it
  NLApi api;
  void* lib = SharedNetlinkLibrary("GetDcbxParams", &api);
  if (lib != nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "Use DCBNL to retrieve information from driver\n");
    int rc = GetDCBXFromDCBNL(adapter, params, &api);
    if (rc == 0) {
      if (params->version > 3) params->dcb_retrieve_method = kRetrievedByNetlink;
      return VTMAPI_OK;
    }
    if (rc != -95) return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  uint32_t r = GetDcbxParamsDirect(adapter, params);
  if (r == VTMAPI_OK && params->version > 3) params->dcb_retrieve_method = kRetrievedOtherwise;
  return r;
}

uint32_t CommitDcbxCfgParams(_ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* params) {
  uint32_t r = GetDcbxCfgParams(adapter, params);
  if (r != VTMAPI_OK) return r;
  NLApi api;
  void* lib = SharedNetlinkLibrary("CommitDcbxCfgParams", &api);
  if (lib == nullptr) return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  int rc = SetDCBNLCfgParams(adapter, params, &api);
  if (rc == 201) return 201;
  return rc == 0 ? VTMAPI_OK : VTMAPI_DRIVER_COMMUNICATE_ERROR;
}
