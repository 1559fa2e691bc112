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

void LinkStat(VtDM_LINK_STATUS* g, ::LinkStatus* w, int t) {
  Part(g, w, t, "gu_xform_GamLinkStat_And_RpcLinkStatus", [](VtDM_LINK_STATUS& l, ::LinkStatus& r) {
    l.link_status = r.iLinkStatus;
    l.local_Rx_status = r.iLocalRxStatus;
    l.remote_Rx_status = r.iRemoteRxStatus;
    l.auto_negotiation_mode = r.iAutoNegotiationMode;
    l.requested_media_type = r.iRequestedMediaType;
    l.duplex_mode = r.iDuplexMode;
    l.link_speed = r.iLinkSpeed;
  });
}

void OffTcpCk(VtDM_OFFLOAD_TCP_IP_CHECKSUM* g, TCP_IP_ChecksumOffload* w, int t) {
  Part(g, w, t, "gu_xform_GamOffTcpCk_And_RpcOffTcpCk", [](VtDM_OFFLOAD_TCP_IP_CHECKSUM& c, TCP_IP_ChecksumOffload& r) {
    c.V4Transmit_flags = r.iV4Transmit_flags;
    c.V4Receive_flags = r.iV4Receive_flags;
    c.V6Transmit_flags = r.iV6Transmit_flags;
    c.V6Receive_flags = r.iV6Receive_flags;
  });
}

void OffTcpLargeSend(VtDM_OFFLOAD_TCP_LARGE_SEND* g, OffloadTCPLargeSend* w, int t) {
  Part(g, w, t, "gu_xform_GamOffTcpLargeSend_And_RpcOffTcpLargeSend",
       [](VtDM_OFFLOAD_TCP_LARGE_SEND& l, OffloadTCPLargeSend& r) {
         l.MaxOffLoadSize = r.iMaxOffLoadSize;
         l.MinSegmentCount = r.iMinSegmentCount;
         l.TcpOptions = r.bTcpOptions;
         l.IpOptions = r.bIpOptions;
       });
}

void OffTcpConn(VtDM_OFFLOAD_TCP_CONNECTION* g, OffloadTCPConnection* w, int t) {
  Part(g, w, t, "gu_xform_GamOffTcpConn_And_RpcOffTcpConn", [](VtDM_OFFLOAD_TCP_CONNECTION& c, OffloadTCPConnection& r) {
    c.SupportIp4 = r.bSupportIPv4;
    c.SupportIp6 = r.bSupportIPv6;
    c.SupportIp6ExtensionHeaders = r.bSupportIPv6ExtensionHeaders;
    c.SupportSack = r.bSupportsAck;
    c.TcpConnectionOffloadCapacity = r.iTcpConnectionOffloadCapacity;
  });
}

void TcpConnOff(VtDM_TCP_CONNECTION_OFFLOAD* g, OffloadTCPConnection* w, int t) {
  Part(g, w, t, "gu_xform_GamOffTcpConn_And_RpcOffTcpConn", [](VtDM_TCP_CONNECTION_OFFLOAD& c, OffloadTCPConnection& r) {
    c.Encapsulation = r.iEncapsulation;
    c.SupportIPv4 = r.bSupportIPv4;
    c.SupportIPv6 = r.bSupportIPv6;
    c.SupportIPv6ExtensionHeaders = r.bSupportIPv6ExtensionHeaders;
    c.SupportSack = r.bSupportsAck;
    c.TcpConnectionOffloadCapacity = r.iTcpConnectionOffloadCapacity;
    c.Flags = r.iFlags;
  });
}

void TcpCkOff(VtDM_TCP_IP_CHECKSUM_OFFLOAD* g, TCP_IP_ChecksumOffload* w, int t) {
  Part(g, w, t, "gu_xform_GamTcpCkOff_And_RpcTcpCkOff", [](VtDM_TCP_IP_CHECKSUM_OFFLOAD& c, TCP_IP_ChecksumOffload& r) {
    auto v4 = [](VtDM_TCP_IP_CHECKSUM_V4& o, const TCP_IP_ChecksumOffload_IPv4& i) {
      o.Encapsulation = i.iEncapsulation;
      o.IpOptionsSupported = i.iIpOptionsSupported;
      o.TcpOptionsSupported = i.iTcpOptionsSupported;
      o.TcpChecksum = i.iTcpChecksum;
      o.UdpChecksum = i.iUdpChecksum;
      o.IpChecksum = i.iIpChecksum;
    };
    auto v6 = [](VtDM_TCP_IP_CHECKSUM_V6& o, const TCP_IP_ChecksumOffload_IPv6& i) {
      o.Encapsulation = i.iEncapsulation;
      o.IpExtensionHeadersSupported = i.iIpExtensionHeadersSupported;
      o.TcpOptionsSupported = i.iTcpOptionsSupported;
      o.TcpChecksum = i.iTcpChecksum;
      o.UdpChecksum = i.iUdpChecksum;
    };
    v4(c.IPv4Transmit, r.IPv4Transmit);
    v4(c.IPv4Receive, r.IPv4Receive);
    v6(c.IPv6Transmit, r.IPv6Transmit);
    v6(c.IPv6Receive, r.IPv6Receive);
  });
}

void TcpLsoV1(VtDM_TCP_LARGE_SEND_OFFLOAD_V1* g, TCP_LSO_V1* w, int t) {
  Part(g, w, t, "gu_xform_GamTcpLsoV1_And_RpcTcpLsoV1", [](VtDM_TCP_LARGE_SEND_OFFLOAD_V1& l, TCP_LSO_V1& r) {
    l.IPv4.Encapsulation = r.ipv4.iEncapsulation;
    l.IPv4.MaxOffLoadSize = r.ipv4.iMaxOffLoadSize;
    l.IPv4.MinSegmentCount = r.ipv4.iMinSegmentCount;
    l.IPv4.TcpOptions = r.ipv4.iTcpOptions;
    l.IPv4.IpOptions = r.ipv4.iIpOptions;
  });
}

void IpSecOff(VtDM_IPSEC_OFFLOAD_V1* g, IPSEC_OFFLOAD_V1* w, int t) {
  Part(g, w, t, "gu_xform_GamIpSecOff_And_RpcIpSecOff", [](VtDM_IPSEC_OFFLOAD_V1& s, IPSEC_OFFLOAD_V1& r) {
    s.Supported.Encapsulation = r.supported.iEncapsulation;
    s.Supported.AhEspCombined = r.supported.iAhEspCombined;
    s.Supported.TransportTunnelCombined = r.supported.iTransportTunnelCombined;
    s.Supported.IPv4Options = r.supported.iIPv4Options;
    s.Supported.Flags = r.supported.iFlags;
    s.IPv4AH.Md5 = r.IPv4AH.iMd5;
    s.IPv4AH.Sha_1 = r.IPv4AH.iSha_1;
    s.IPv4AH.Transport = r.IPv4AH.iTransport;
    s.IPv4AH.Tunnel = r.IPv4AH.iTunnel;
    s.IPv4AH.Send = r.IPv4AH.iSend;
    s.IPv4AH.Receive = r.IPv4AH.iReceive;
    s.IPv4ESP.Des = r.IPv4ESP.iDes;
    s.IPv4ESP.TripleDes = r.IPv4ESP.iTripleDes;
    s.IPv4ESP.NullEsp = r.IPv4ESP.iNullEsp;
    s.IPv4ESP.Transport = r.IPv4ESP.iTransport;
    s.IPv4ESP.Tunnel = r.IPv4ESP.iTunnel;
    s.IPv4ESP.Send = r.IPv4ESP.iSend;
    s.IPv4ESP.Receive = r.IPv4ESP.iReceive;
  });
}

void TcpLsoV2(VtDM_TCP_LARGE_SEND_OFFLOAD_V2* g, TCP_LSO_V2* w, int t) {
  Part(g, w, t, "gu_xform_GamTcpLsoV2_And_RpcTcpLsoV2", [](VtDM_TCP_LARGE_SEND_OFFLOAD_V2& l, TCP_LSO_V2& r) {
    l.IPv4.Encapsulation = r.ipv4.iEncapsulation;
    l.IPv4.MaxOffLoadSize = r.ipv4.iMaxOffLoadSize;
    l.IPv4.MinSegmentCount = r.ipv4.iMinSegmentCount;
    l.IPv6.Encapsulation = r.ipv6.iEncapsulation;
    l.IPv6.MaxOffLoadSize = r.ipv6.iMaxOffLoadSize;
    l.IPv6.MinSegmentCount = r.ipv6.iMinSegmentCount;
    l.IPv6.IpExtensionHeadersSupported = r.ipv6.iIpExtensionHeadersSupported;
    l.IPv6.TcpOptionsSupported = r.ipv6.iTcpOptionsSupported;
  });
}

void TaskOff(VtDM_TASK_OFFLOAD* g, TaskOffload* w, int t) {
  if (Null(g, w, "gu_xform_GamTaskOff_And_RpcTaskOff")) return;
  if (t) {
    memset(g, 0, sizeof *g);
    g->Flags = w->iFlags;
  } else {
    memset(w, 0, sizeof *w);
  }
  TcpCkOff(&g->Checksum, &w->Checksum, t);
  IpSecOff(&g->IPsecV1, &w->IPsecV1, t);
  TcpLsoV1(&g->LsoV1, &w->LsoV1, t);
  TcpLsoV2(&g->LsoV2, &w->LsoV2, t);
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

void gu_xform_GamUnicastIP_And_RpcUnicastIP(VtDM_IP_UNICAST_ADDRESS* u, UnicastIPAddress* w, int toHostApi) {
  if (Null(u, w, "gu_xform_GamUnicastIP_And_RpcUnicastIP")) return;
  if (toHostApi) {
    memset(u, 0, sizeof *u);
    u->Flags = w->iFlags;
    u->PrefixLength = static_cast<VtDM_UINT8>(w->iPrefixLength);
    u->ePrefixOrigin = static_cast<eVtDM_IP_PREFIX_ORIGIN>(w->iPrefixOrigin);
    u->eSuffixOrigin = static_cast<eVtDM_IP_SUFFIX_ORIGIN>(w->iSuffixOrigin);
    u->eDadState = static_cast<eVtDM_IP_DAD_STATE>(w->iDADState);
    u->ValidLifetime = w->iValidLifetime;
    u->PreferredLifetime = w->iPreferredLifetime;
    u->LeaseLifetime = w->iLeaseLifetime;
    GAM_IP_ADDRESS address;
    gu_xform_GamIP_Address_And_RpcIPAddr(&address, &w->address, 1);
    u->Address = address;
    return;
  }
  memset(w, 0, sizeof *w);
  w->iFlags = u->Flags;
  w->iPrefixLength = u->PrefixLength;
  w->iPrefixOrigin = u->ePrefixOrigin;
  w->iSuffixOrigin = u->eSuffixOrigin;
  w->iDADState = u->eDadState;
  w->iValidLifetime = u->ValidLifetime;
  w->iPreferredLifetime = u->PreferredLifetime;
  w->iLeaseLifetime = u->LeaseLifetime;
}

void gu_xform_GamLinkStatEx_And_RpcLinkStatInfo(GAM_LINK_STATUS_EX_INFO* g, LinkStatusInfo* w, int t) {
  if (Null(g, w, "gu_xform_GamLinkStatEx_And_RpcLinkStatInfo")) return;
  if (t) {
    memset(g, 0, sizeof *g);
    g->version = 1;
    g->line_speed_Kbps = w->iLineSpeedKBPS;
    g->driver_loaded = w->iDriverLoaded;
    g->major_version_number = w->iMajorVersionNumber;
    g->minor_version_number = w->iMinorVersionNumber;
    g->dhcp_enabled = w->iDHCPEnabled;
    g->ipv6_flags = w->iIPv6Flags;
    g->return_code = w->iReturnCode;
    g->SupportedFlags = w->iSupportedFlags;
    g->mtu = w->iMTU;
    g->phy_link_speed_mbps = w->iPhyLinkSpeedMBPS;
    g->flow_ctrl = w->iFlowControl;
  } else {
    memset(w, 0, sizeof *w);
    w->iLineSpeedKBPS = g->line_speed_Kbps;
    w->iDriverLoaded = g->driver_loaded;
    w->iMajorVersionNumber = g->major_version_number;
    w->iMinorVersionNumber = g->minor_version_number;
    w->iDHCPEnabled = g->dhcp_enabled;
    w->iIPv6Flags = g->ipv6_flags;
    w->iReturnCode = g->return_code;
    w->iSupportedFlags = g->SupportedFlags;
    w->iMTU = g->mtu;
    w->iPhyLinkSpeedMBPS = g->phy_link_speed_mbps;
    w->iFlowControl = g->flow_ctrl;
  }
  // Packed members go through aligned copies.
  VtDM_LINK_STATUS link = g->link_status;
  LinkStat(&link, &w->linkStatus, t);
  GAM_IPADDR addresses[3] = {g->IPAddress, g->IPSubnetMask, g->IPDefaultGateway};
  gu_xform_GamIPAddr_And_RpcIPAddr(&addresses[0], &w->ipAddress, t);
  gu_xform_GamIPAddr_And_RpcIPAddr(&addresses[1], &w->IPSubnetMask, t);
  gu_xform_GamIPAddr_And_RpcIPAddr(&addresses[2], &w->IPDefaultGateway, t);
  VtDM_MAC macs[2] = {g->CurrentMacAddr, g->PermanentMacAddr};
  gu_xform_GamMAC_And_RpcMac(&macs[0], &w->CurrentMacAddr, t);
  gu_xform_GamMAC_And_RpcMac(&macs[1], &w->PermanentMacAddr, t);
  VtDM_IP_UNICAST_ADDRESS ipv6 = g->ipv6;
  gu_xform_GamUnicastIP_And_RpcUnicastIP(&ipv6, &w->ipv6, t);
  VtDM_OFFLOAD_TCP_IP_CHECKSUM checksum = g->ol_802_3_tcpip_chksum;
  VtDM_OFFLOAD_TCP_LARGE_SEND lso = g->ol_802_3_lso;
  VtDM_OFFLOAD_TCP_CONNECTION connection = g->ol_802_3_tcp_conn;
  VtDM_TASK_OFFLOAD task = g->ol_task;
  VtDM_TCP_CONNECTION_OFFLOAD offload = g->ol_conn;
  OffTcpCk(&checksum, &w->ol_802_3_tcpip_chksum, t);
  OffTcpLargeSend(&lso, &w->ol_802_3_lso, t);
  OffTcpConn(&connection, &w->ol_802_3_tcp_conn, t);
  TaskOff(&task, &w->ol_task, t);
  TcpConnOff(&offload, &w->ol_conn, t);
  if (!t) return;
  for (GAM_IPADDR& a : addresses) AsDottedText(a);
  g->link_status = link;
  g->IPAddress = addresses[0];
  g->IPSubnetMask = addresses[1];
  g->IPDefaultGateway = addresses[2];
  g->CurrentMacAddr = macs[0];
  g->PermanentMacAddr = macs[1];
  g->ipv6 = ipv6;
  memset(&g->gateway_v6, 0, sizeof g->gateway_v6);
  char gateway[sizeof w->acGateway_v6 + 1] = {};
  gu_CopyText(gateway, w->acGateway_v6);
  GAM_IP_ADDRESS address;
  gu_To_GamIP_Address_FromString(&address, gateway);
  g->gateway_v6.Address = address;
  g->ol_802_3_tcpip_chksum = checksum;
  g->ol_802_3_lso = lso;
  g->ol_802_3_tcp_conn = connection;
  g->ol_task = task;
  g->ol_conn = offload;
}
