#include "LinkStatusTransforms.h"

#include "GamFormat.h"
#include "GamTrace.h"
#include "LinkWire.h"
#include "RecordTransforms.h"
#include "TransformSide.h"

#include <cstring>

namespace {

bool Null(const void* a, const void* b, const char* name) {
  if (a != nullptr && b != nullptr) return false;
  OSSLogMessage(GAM_LOG_WARNING, "%s-Error Null Input structure", name);
  return true;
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

void gu_xform_GamIPAddr_And_RpcIPAddr2(GAM_IPADDR* a, IPAddress* w, int toHostApi) {
  if (Null(a, w, "gu_xform_GamIPAddr_And_RpcIPAddr2")) return;
  static_assert(sizeof w->acIPAddress >= sizeof a->addr, "sixteen raw bytes in the text field");
  if (toHostApi) {
    a->Padding[0] = static_cast<VtDM_UINT8>(w->wType & 0xFF);
    if (w->wType == 0) {
      memcpy(a->addr, w->acIPAddress, sizeof a->addr);
      a->sin_family = 2;
      return;
    }
    for (int i = 0; i < 16; ++i) a->addr[i] = static_cast<VtDM_UINT8>(w->wIPAddress[i] & 0xFF);
    if (w->wType == 1) a->sin_family = 23;
    return;
  }
  w->wType = a->Padding[0];
  if (a->Padding[0] == 0)
    memcpy(w->acIPAddress, a->addr, sizeof a->addr);
  else if (a->Padding[0] == 1)
    for (int i = 0; i < 16; ++i) w->wIPAddress[i] = a->addr[i];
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

namespace {

// The client's conversions of the link status's addresses: both ways by the
// address transform, an IPv4 address read back as its dotted text; the IPv6
// gateway from its text.
void LinkAddressToWire(IPAddress& out, const VtDM_IPADDR& in) {
  GAM_IPADDR address = in;
  gu_xform_GamIPAddr_And_RpcIPAddr(&address, &out, 0);
}
void LinkAddressFromWire(VtDM_IPADDR& out, const IPAddress& in) {
  IPAddress wire = in;
  gu_xform_GamIPAddr_And_RpcIPAddr(&out, &wire, 1);
  AsDottedText(out);
}
void LinkV6FromWire(VtDM_IP_ADDRESS& out, const IPAddress& in) {
  IPAddress wire = in;
  gu_xform_GamIP_Address_And_RpcIPAddr(&out, &wire, 1);
}
void LinkGatewayFromWire(VtDM_IP_ADAPTER_GATEWAY_ADDRESS& out, const char (&text)[26]) {
  memset(&out, 0, sizeof out);
  char gateway[sizeof text + 1] = {};
  gu_CopyText(gateway, text);
  GAM_IP_ADDRESS address;
  gu_To_GamIP_Address_FromString(&address, gateway);
  out.Address = address;
}

constexpr vtwire::LinkAddresses kClientLinkAddresses{LinkAddressToWire,   LinkAddressToWire, nullptr,
                                                     LinkAddressFromWire, LinkV6FromWire,    LinkGatewayFromWire};

}  // namespace

void gu_xform_GamUnicastIP_And_RpcUnicastIP(VtDM_IP_UNICAST_ADDRESS* u, UnicastIPAddress* w, int toHostApi) {
  if (Null(u, w, "gu_xform_GamUnicastIP_And_RpcUnicastIP")) return;
  if (toHostApi) {
    memset(u, 0, sizeof *u);
    vtwire::UnicastFromWire(*u, *w, kClientLinkAddresses);
  } else {
    memset(w, 0, sizeof *w);
    vtwire::UnicastToWire(*w, *u, kClientLinkAddresses);
  }
}

void gu_xform_GamLinkStatEx_And_RpcLinkStatInfo(GAM_LINK_STATUS_EX_INFO* g, LinkStatusInfo* w, int t) {
  if (Null(g, w, "gu_xform_GamLinkStatEx_And_RpcLinkStatInfo")) return;
  if (t) {
    memset(g, 0, sizeof *g);
    vtwire::LinkStatusFromWire(*g, *w, kClientSide, kClientLinkAddresses);
  } else {
    memset(w, 0, sizeof *w);
    vtwire::LinkStatusToWire(*w, *g, kClientSide, kClientLinkAddresses);
  }
}

// A part of the extended link status toward the host API: put in a cleared
// whole record, converted by the one converter of the whole, taken from the
// converted one; toward the wire only cleared (the agent alone writes them).
#define GU_LINK_PART_DEF(transform, trace, R, W, part, wpart)                 \
  void transform(R* record, W* wire, int toHostApi) {                          \
    if (Null(record, wire, trace)) return;                                      \
    if (!toHostApi) {                                                           \
      memset(wire, 0, sizeof *wire);                                            \
      return;                                                                   \
    }                                                                           \
    LinkStatusInfo whole;                                                       \
    memset(&whole, 0, sizeof whole);                                            \
    whole.wpart = *wire;                                                        \
    GAM_LINK_STATUS_EX_INFO converted;                                          \
    memset(&converted, 0, sizeof converted);                                    \
    vtwire::LinkStatusFromWire(converted, whole, kClientSide, kClientLinkAddresses); \
    *record = converted.part;                                                   \
  }
GU_LINK_PARTS(GU_LINK_PART_DEF)
#undef GU_LINK_PART_DEF
