#include "LinkStatusTransforms.h"

#include "GamFormat.h"
#include "GamTrace.h"
#include "RecordTransforms.h"

#include <cstring>

namespace {

bool Null(const void* a, const void* b, const char* name) {
  if (a != nullptr && b != nullptr) return false;
  OSSLogMessage(GAM_LOG_WARNING, "%s-Error Null Input structure", name);
  return true;
}

// The offload parts travel toward the host API only; the other direction
// clears the wire part.
template <class G, class W, class Fill>
void Part(G* gam, W* wire, int toHostApi, const char* name, Fill fill) {
  if (Null(gam, wire, name)) return;
  if (!toHostApi) {
    memset(wire, 0, sizeof *wire);
    return;
  }
  memset(gam, 0, sizeof *gam);
  fill(*gam, *wire);
}

// The parts toward the host API, by their lists' wire columns.
#define GU_PART_ROW(a, kind, n, name, wire, wname) VTDM_CAT(GU_PART_, wire)(name, wname)
#define GU_LS_ROW(a, kind, n, name, om, wire, wname) VTDM_CAT(GU_PART_, wire)(name, wname)
#define GU_PART_W(name, wname) g.name = r.i##name;
#define GU_PART_W_AS(name, wname) g.name = r.wname;
#define GU_PART_FLAG GU_PART_W_AS
#define GU_CSUM_ROW(a, kind, n, name, ...) g.name = r.i##name;

void ToHost(VtDM_LINK_STATUS& g, const ::LinkStatus& r) { VTDM_LINK_STATUS_FIELDS(GU_LS_ROW, _) }
void ToHost(VtDM_OFFLOAD_TCP_IP_CHECKSUM& g, const TCP_IP_ChecksumOffload& r) {
  VTDM_OFFLOAD_CHECKSUM_FIELDS(GU_CSUM_ROW, _)
}
void ToHost(VtDM_OFFLOAD_TCP_LARGE_SEND& g, const OffloadTCPLargeSend& r) { VTDM_OFFLOAD_LSO_FIELDS(GU_PART_ROW, _) }
void ToHost(VtDM_OFFLOAD_TCP_CONNECTION& g, const OffloadTCPConnection& r) {
  VTDM_OFFLOAD_TCP_CONN_FIELDS(GU_PART_ROW, _)
}
void ToHost(VtDM_TCP_CONNECTION_OFFLOAD& g, const OffloadTCPConnection& r) {
  VTDM_TCP_CONN_OFFLOAD_FIELDS(GU_PART_ROW, _)
}

template <class G, class W>
void PartOf(G* g, W* w, int t, const char* name) {
  Part(g, w, t, name, [](G& gam, W& wire) { ToHost(gam, wire); });
}

void Xform(VtDM_LINK_STATUS* g, ::LinkStatus* w, int t) { PartOf(g, w, t, "gu_xform_GamLinkStat_And_RpcLinkStatus"); }
void Xform(VtDM_OFFLOAD_TCP_IP_CHECKSUM* g, TCP_IP_ChecksumOffload* w, int t) {
  PartOf(g, w, t, "gu_xform_GamOffTcpCk_And_RpcOffTcpCk");
}
void Xform(VtDM_OFFLOAD_TCP_LARGE_SEND* g, OffloadTCPLargeSend* w, int t) {
  PartOf(g, w, t, "gu_xform_GamOffTcpLargeSend_And_RpcOffTcpLargeSend");
}
void Xform(VtDM_OFFLOAD_TCP_CONNECTION* g, OffloadTCPConnection* w, int t) {
  PartOf(g, w, t, "gu_xform_GamOffTcpConn_And_RpcOffTcpConn");
}
void Xform(VtDM_TCP_CONNECTION_OFFLOAD* g, OffloadTCPConnection* w, int t) {
  PartOf(g, w, t, "gu_xform_GamOffTcpConn_And_RpcOffTcpConn");
}

// The task offload's parts, one function a list, and the whole by its parts
// (the agent's own words are not read back).
#define GU_PART_W_AGENT(name, wname)
#define GU_TASK_PART_FN(list)  \
  template <class G, class R>  \
  void ToHost_##list(G& g, const R& r) { list(GU_PART_ROW, _) }
VTDM_TASK_OFFLOAD_PART_LISTS(GU_TASK_PART_FN)

#define GU_TASK_ROW(a, name, wname, list, wire) GU_TASK_##wire(name, wname, list)
#define GU_TASK_PART(name, wname, list) ToHost_##list(g->name, w->wname);
#define GU_TASK_PART_CLIENT GU_TASK_PART
#define GU_TASK_WORD(name, wname, list) g->name = w->wname;

// Toward the host API only; the other direction clears the wire record.
void Xform(VtDM_TASK_OFFLOAD* g, TaskOffload* w, int t) {
  if (Null(g, w, "gu_xform_GamTaskOff_And_RpcTaskOff")) return;
  if (!t) {
    memset(w, 0, sizeof *w);
    return;
  }
  memset(g, 0, sizeof *g);
  VTDM_TASK_OFFLOAD_PARTS(GU_TASK_ROW, _)
}

// The extended link status holds an IPv4 address (family 2) as its dotted
// text in the address bytes, as the library gives it and its readers take it.
void AsDottedText(GAM_IPADDR& address) {
  if (address.sin_family != 2) return;
  uint32_t number = 0;
  for (int i = 0; i < 4; ++i) number |= static_cast<uint32_t>(address.addr[i]) << (8 * i);
  char text[sizeof address.addr] = {};
  gu_IPv4NumToStr(number, text, sizeof text);
  memcpy(address.addr, text, sizeof address.addr);
}

}  // namespace

void gu_xform_GamIPAddr_And_RpcIPAddr(GAM_IPADDR* a, IPAddress* w, int toHostApi) {
  if (Null(a, w, "gu_xform_GamIPAddr_And_RpcIPAddr")) return;
  if (toHostApi) {
    memset(a, 0, sizeof *a);
    char text[sizeof w->acIPv6Str + 1] = {};
    if (w->acIPv6Str[0] != '\0') {
      gu_CopyText(text, w->acIPv6Str);
      gu_To_GamIPAddr_FromString(a, text);
      a->sin_family = 23;
    } else if (w->acIPAddress[0] != '\0') {
      gu_CopyText(text, w->acIPAddress);
      gu_To_GamIPAddr_FromString(a, text);
      a->sin_family = 2;
    } else {
      for (int i = 0; i < 16; ++i) a->addr[i] = static_cast<VtDM_UINT8>(w->wIPAddress[i] & 0xFF);
    }
    return;
  }
  for (int i = 0; i < 16; ++i) w->wIPAddress[i] = a->addr[i];
  uint32_t v4 = 0;
  for (int i = 0; i < 4; ++i) v4 |= static_cast<uint32_t>(a->addr[i]) << (8 * i);
  gu_IPv4NumToStr(v4, w->acIPAddress, sizeof w->acIPAddress);
  gu_IPv6NumToStr(a->addr, w->acIPv6Str, sizeof w->acIPv6Str);
  w->wType = a->Padding[0];
}

void gu_xform_GAM_IPADDR_And_GAM_IP_ADDRESS(GAM_IPADDR* a, GAM_IP_ADDRESS* r, int toHostApi) {
  if (Null(a, r, "gu_xform_GAM_IPADDR_And_GAM_IP_ADDRESS")) return;
  if (toHostApi) {
    memset(r, 0, sizeof *r);
    memcpy(r->sa_data, a->addr, 16);
    r->sa_family = a->sin_family;
  } else {
    memset(a, 0, sizeof *a);
    memcpy(a->addr, r->sa_data, 16);
    a->sin_family = r->sa_family;
  }
}

void gu_To_GamIP_Address_FromString(GAM_IP_ADDRESS* r, const char* text) {
  if (Null(r, text, "gu_To_GamIP_Address_FromString")) return;
  memset(r, 0, sizeof *r);
  GAM_IPADDR work;
  memset(&work, 0, sizeof work);
  gu_To_GamIPAddr_FromString(&work, text);
  gu_xform_GAM_IPADDR_And_GAM_IP_ADDRESS(&work, r, 1);
}

void gu_xform_GamIP_Address_And_RpcIPAddr(GAM_IP_ADDRESS* r, IPAddress* w, int toHostApi) {
  if (Null(r, w, "gu_xform_GamIP_Address_And_RpcIPAddr") || !toHostApi) return;
  memset(r, 0, sizeof *r);
  GAM_IPADDR work;
  memset(&work, 0, sizeof work);
  gu_xform_GamIPAddr_And_RpcIPAddr(&work, w, 1);
  memcpy(r->sa_data + 6, work.addr, 16);
  r->sa_family = w->wType != 0 ? 23 : 2;
}

#define GU_V6_ROW(a, kind, n, name, om, src, wire, wname, ...) VTDM_CAT(GU_V6_, wire)(name, wname)
#define GU_V6_W_AS(name, wname)                                  \
  if (toHostApi) {                                               \
    u->name = static_cast<decltype(u->name)>(w->wname);          \
  } else {                                                       \
    w->wname = u->name;                                          \
  }
#define GU_V6_ADDR6(name, wname)                                 \
  if (toHostApi) {                                               \
    GAM_IP_ADDRESS address;                                      \
    gu_xform_GamIP_Address_And_RpcIPAddr(&address, &w->wname, 1); \
    u->name = address;                                           \
  }
#define GU_V6_NO_W(name, wname)

void gu_xform_GamUnicastIP_And_RpcUnicastIP(VtDM_IP_UNICAST_ADDRESS* u, UnicastIPAddress* w, int toHostApi) {
  if (Null(u, w, "gu_xform_GamUnicastIP_And_RpcUnicastIP")) return;
  if (toHostApi) {
    memset(u, 0, sizeof *u);
  } else {
    memset(w, 0, sizeof *w);
  }
  VTDM_IP_UNICAST_FIELDS(GU_V6_ROW, _)
}

namespace {

void Xform(VtDM_IP_UNICAST_ADDRESS* g, UnicastIPAddress* w, int t) { gu_xform_GamUnicastIP_And_RpcUnicastIP(g, w, t); }

// An address of the extended link status; toward the host API an IPv4
// address as its dotted text.
void DottedXform(GAM_IPADDR* address, IPAddress* w, int t) {
  gu_xform_GamIPAddr_And_RpcIPAddr(address, w, t);
  if (t) AsDottedText(*address);
}

// The IPv6 gateway from its text.
void GatewayFromText(GAM_LINK_STATUS_EX_INFO* g, const char (&text)[26]) {
  memset(&g->gateway_v6, 0, sizeof g->gateway_v6);
  char gateway[sizeof text + 1] = {};
  gu_CopyText(gateway, text);
  GAM_IP_ADDRESS address;
  gu_To_GamIP_Address_FromString(&address, gateway);
  g->gateway_v6.Address = address;
}

}  // namespace

// Packed members go through aligned copies.
#define GU_LSX_ROW(a, kind, n, name, om, src, wire, wname, ...) VTDM_CAT(GU_LSX_, wire)(name, wname)
#define GU_LSX_VERSION(name, wname) \
  if (t) g->name = 1;
#define GU_LSX_W_AS(name, wname) \
  if (t) {                       \
    g->name = w->wname;          \
  } else {                       \
    w->wname = g->name;          \
  }
#define GU_LSX_ALIGNED(name, wname, xform) \
  {                                         \
    auto copy = g->name;                    \
    xform(&copy, &w->wname, t);             \
    if (t) g->name = copy;                  \
  }
#define GU_LSX_PART(name, wname) GU_LSX_ALIGNED(name, wname, Xform)
#define GU_LSX_ADDR(name, wname) GU_LSX_ALIGNED(name, wname, DottedXform)
#define GU_LSX_RAW GU_LSX_ADDR
#define GU_LSX_MAC(name, wname) GU_LSX_ALIGNED(name, wname, gu_xform_GamMAC_And_RpcMac)
#define GU_LSX_GW_TEXT(name, wname) \
  if (t) GatewayFromText(g, w->wname);

void gu_xform_GamLinkStatEx_And_RpcLinkStatInfo(GAM_LINK_STATUS_EX_INFO* g, LinkStatusInfo* w, int t) {
  if (Null(g, w, "gu_xform_GamLinkStatEx_And_RpcLinkStatInfo")) return;
  if (t) {
    memset(g, 0, sizeof *g);
  } else {
    memset(w, 0, sizeof *w);
  }
  VTDM_LINK_STATUS_EX_FIELDS(GU_LSX_ROW, _)
}

#undef GU_PART_ROW
#undef GU_LS_ROW
#undef GU_PART_W
#undef GU_PART_W_AS
#undef GU_PART_FLAG
#undef GU_CSUM_ROW
#undef GU_PART_W_AGENT
#undef GU_TASK_PART_FN
#undef GU_TASK_ROW
#undef GU_TASK_PART
#undef GU_TASK_PART_CLIENT
#undef GU_TASK_WORD
#undef GU_V6_ROW
#undef GU_V6_W_AS
#undef GU_V6_ADDR6
#undef GU_V6_NO_W
#undef GU_LSX_ROW
#undef GU_LSX_VERSION
#undef GU_LSX_W_AS
#undef GU_LSX_ALIGNED
#undef GU_LSX_PART
#undef GU_LSX_ADDR
#undef GU_LSX_RAW
#undef GU_LSX_MAC
#undef GU_LSX_GW_TEXT
