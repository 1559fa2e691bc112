// Converters of the extended link status of a function or NIC device: the
// whole record, the link state of many objects at once, and the adapter's
// environment reading. They call the management C API directly.
#include <arpa/inet.h>
#include <cstring>

#include "AgentLog.h"
#include "RpcConverters.h"
#include "RpcFieldRules.h"

using vtlx::CopyMac;

namespace {

int Flag(VtDM_UINT32 value) { return value != 0 ? 1 : 0; }

// One checksum flag word, whole and split into its 0/1 capabilities.
template <class Direction>
void SplitChecksum(Direction& out, VtDM_UINT32 word) {
  out.iIpOptionsSupported = Flag(word & VTDM_CSUM_IP_OPTIONS_SUPPORTED);
  out.iTcpOptionsSupported = Flag(word & VTDM_CSUM_TCP_OPTIONS_SUPPORTED);
  out.iTcpChecksum = Flag(word & VTDM_CSUM_TCP_CHECKSUM);
  out.iUdpChecksum = Flag(word & VTDM_CSUM_UDP_CHECKSUM);
}

void FillChecksum(TCP_IP_ChecksumOffload& out, const VtDM_OFFLOAD_TCP_IP_CHECKSUM& in) {
  out.iV4Transmit_flags = in.V4Transmit_flags;
  out.iV4Receive_flags = in.V4Receive_flags;
  out.iV6Transmit_flags = in.V6Transmit_flags;
  out.iV6Receive_flags = in.V6Receive_flags;
  SplitChecksum(out.IPv4Transmit, in.V4Transmit_flags);
  SplitChecksum(out.IPv4Receive, in.V4Receive_flags);
  SplitChecksum(out.IPv6Transmit, in.V6Transmit_flags);
  SplitChecksum(out.IPv6Receive, in.V6Receive_flags);
  out.IPv4Transmit.iIpChecksum = Flag(in.V4Transmit_flags & VTDM_CSUM_IP_CHECKSUM);
  out.IPv4Receive.iIpChecksum = Flag(in.V4Receive_flags & VTDM_CSUM_IP_CHECKSUM);
}

void FillTaskOffload(TaskOffload& out, const VtDM_TASK_OFFLOAD& in) {
  out.iFlags = in.Flags;
  const VtDM_TCP_IP_CHECKSUM_V4& rx = in.Checksum.IPv4Receive;
  TCP_IP_ChecksumOffload_IPv4& wrx = out.Checksum.IPv4Receive;
  wrx.iEncapsulation = rx.Encapsulation;
  wrx.iIpChecksum = rx.IpChecksum;
  wrx.iIpOptionsSupported = rx.IpOptionsSupported;
  wrx.iTcpChecksum = rx.TcpChecksum;
  wrx.iTcpOptionsSupported = rx.TcpOptionsSupported;
  wrx.iUdpChecksum = rx.UdpChecksum;
  const auto& sup = in.IPsecV1.Supported;
  out.IPsecV1.supported.iAhEspCombined = sup.AhEspCombined;
  out.IPsecV1.supported.iEncapsulation = sup.Encapsulation;
  out.IPsecV1.supported.iFlags = sup.Flags;
  out.IPsecV1.supported.iIPv4Options = sup.IPv4Options;
  out.IPsecV1.supported.iTransportTunnelCombined = sup.TransportTunnelCombined;
  const auto& ah = in.IPsecV1.IPv4AH;
  out.IPsecV1.IPv4AH.iMd5 = ah.Md5;
  out.IPsecV1.IPv4AH.iReceive = ah.Receive;
  out.IPsecV1.IPv4AH.iSend = ah.Send;
  out.IPsecV1.IPv4AH.iSha_1 = ah.Sha_1;
  out.IPsecV1.IPv4AH.iTransport = ah.Transport;
  out.IPsecV1.IPv4AH.iTunnel = ah.Tunnel;
  const auto& esp = in.IPsecV1.IPv4ESP;
  out.IPsecV1.IPv4ESP.iDes = esp.Des;
  out.IPsecV1.IPv4ESP.iNullEsp = esp.NullEsp;
  out.IPsecV1.IPv4ESP.iReceive = esp.Receive;
  out.IPsecV1.IPv4ESP.iReserved = esp.Reserved;
  out.IPsecV1.IPv4ESP.iSend = esp.Send;
  out.IPsecV1.IPv4ESP.iTransport = esp.Transport;
  out.IPsecV1.IPv4ESP.iTripleDes = esp.TripleDes;
  out.IPsecV1.IPv4ESP.iTunnel = esp.Tunnel;
  const auto& v1 = in.LsoV1.IPv4;
  out.LsoV1.ipv4.iEncapsulation = v1.Encapsulation;
  out.LsoV1.ipv4.iIpOptions = v1.IpOptions;
  out.LsoV1.ipv4.iMaxOffLoadSize = v1.MaxOffLoadSize;
  out.LsoV1.ipv4.iMinSegmentCount = v1.MinSegmentCount;
  out.LsoV1.ipv4.iTcpOptions = v1.TcpOptions;
  out.LsoV2.ipv4.iEncapsulation = in.LsoV2.IPv4.Encapsulation;
  out.LsoV2.ipv4.iMaxOffLoadSize = in.LsoV2.IPv4.MaxOffLoadSize;
  out.LsoV2.ipv4.iMinSegmentCount = in.LsoV2.IPv4.MinSegmentCount;
  out.LsoV2.ipv6.iEncapsulation = in.LsoV2.IPv6.Encapsulation;
  out.LsoV2.ipv6.iMaxOffLoadSize = in.LsoV2.IPv6.MaxOffLoadSize;
  out.LsoV2.ipv6.iMinSegmentCount = in.LsoV2.IPv6.MinSegmentCount;
  out.LsoV2.ipv6.iIpExtensionHeadersSupported = in.LsoV2.IPv6.IpExtensionHeadersSupported;
  out.LsoV2.ipv6.iTcpOptionsSupported = in.LsoV2.IPv6.TcpOptionsSupported;
}

// The IPv4 text of an address when its number is set, else the IPv6 text of
// its sixteen bytes. The library hands an IPv4 address (family 2) over as its
// dotted text in the address bytes: its number is that of the text, not of
// the text's first four characters.
void AddressText(IPAddress& out, const VtDM_IPADDR& in, vtlx::AddressScratch& scratch) {
  VtDM_UINT32 number = in.addr_ipv4;
  if (in.sin_family == 2) {
    char text[sizeof in.addr + 1] = {};
    memcpy(text, in.addr, sizeof in.addr);
    in_addr parsed;
    number = inet_pton(AF_INET, text, &parsed) == 1 ? parsed.s_addr : 0;
  }
  if (number != 0) {
    vtlx::IPv4Text(out.acIPAddress, number, scratch);
  } else {
    const VtDM_UINT8 none[16] = {};
    vtlx::IPv6Text(out.acIPv6Str, in.sin_family == 2 ? none : in.addr_ipv6, scratch);
  }
}

void FillLinkStatus(LinkStatusInfo& out, const VtDM_LINK_STATUS_EX_INFO& in,
                    vtlx::AddressScratch& scratch) {
  out.iDHCPEnabled = in.dhcp_enabled;
  out.iDriverLoaded = in.driver_loaded;
  out.iFlowControl = in.flow_ctrl;
  out.iIPv6Flags = in.ipv6_flags;
  out.iLineSpeedKBPS = in.line_speed_Kbps;
  out.iMajorVersionNumber = in.major_version_number;
  out.iMinorVersionNumber = in.minor_version_number;
  out.iMTU = in.mtu;
  out.iPhyLinkSpeedMBPS = in.phy_link_speed_mbps;
  out.iReturnCode = in.return_code;
  out.iSupportedFlags = in.SupportedFlags;
  vtlx::CopyText(out.acGateway_v6, in.gateway_v6.Address.sa_data);
  const VtDM_LINK_STATUS& ls = in.link_status;
  out.linkStatus.iLinkStatus = ls.link_status;
  out.linkStatus.iLocalRxStatus = ls.local_Rx_status;
  out.linkStatus.iRemoteRxStatus = ls.remote_Rx_status;
  out.linkStatus.iAutoNegotiationMode = ls.auto_negotiation_mode;
  out.linkStatus.iRequestedMediaType = ls.requested_media_type;
  out.linkStatus.iDuplexMode = ls.duplex_mode;
  out.linkStatus.iLinkSpeed = ls.link_speed;
  VtDM_IP_ADDRESS v6 = in.ipv6.Address;
  if (VtDM_GetIPv6String(&v6, scratch.text) == VtDM_eOk)
    strncpy(out.ipv6.address.acIPv6Str, reinterpret_cast<const char*>(scratch.text),
            sizeof out.ipv6.address.acIPv6Str);
  out.ipv6.iFlags = in.ipv6.Flags;
  out.ipv6.iPrefixLength = in.ipv6.PrefixLength;
  out.ipv6.iPrefixOrigin = in.ipv6.ePrefixOrigin;
  out.ipv6.iSuffixOrigin = in.ipv6.eSuffixOrigin;
  out.ipv6.iDADState = in.ipv6.eDadState;
  out.ipv6.iValidLifetime = in.ipv6.ValidLifetime;
  out.ipv6.iPreferredLifetime = in.ipv6.PreferredLifetime;
  out.ipv6.iLeaseLifetime = in.ipv6.LeaseLifetime;
  CopyMac(out.CurrentMacAddr, in.CurrentMacAddr);
  CopyMac(out.PermanentMacAddr, in.PermanentMacAddr);
  // The address itself travels as its sixteen raw bytes in the text member.
  memcpy(out.ipAddress.acIPAddress, in.IPAddress.addr, sizeof out.ipAddress.acIPAddress);
  AddressText(out.IPSubnetMask, in.IPSubnetMask, scratch);
  AddressText(out.IPDefaultGateway, in.IPDefaultGateway, scratch);
  FillChecksum(out.ol_802_3_tcpip_chksum, in.ol_802_3_tcpip_chksum);
  out.ol_802_3_lso.iMaxOffLoadSize = in.ol_802_3_lso.MaxOffLoadSize;
  out.ol_802_3_lso.iMinSegmentCount = in.ol_802_3_lso.MinSegmentCount;
  out.ol_802_3_lso.bTcpOptions = Flag(in.ol_802_3_lso.TcpOptions);
  out.ol_802_3_lso.bIpOptions = Flag(in.ol_802_3_lso.IpOptions);
  const VtDM_OFFLOAD_TCP_CONNECTION& tc = in.ol_802_3_tcp_conn;
  out.ol_802_3_tcp_conn.bSupportIPv4 = Flag(tc.SupportIp4);
  out.ol_802_3_tcp_conn.bSupportIPv6 = Flag(tc.SupportIp6);
  out.ol_802_3_tcp_conn.bSupportIPv6ExtensionHeaders = Flag(tc.SupportIp6ExtensionHeaders);
  out.ol_802_3_tcp_conn.bSupportsAck = Flag(tc.SupportSack);
  out.ol_802_3_tcp_conn.iTcpConnectionOffloadCapacity = tc.TcpConnectionOffloadCapacity;
  FillTaskOffload(out.ol_task, in.ol_task);
  const VtDM_TCP_CONNECTION_OFFLOAD& oc = in.ol_conn;
  out.ol_conn.bSupportIPv4 = Flag(oc.SupportIPv4);
  out.ol_conn.bSupportIPv6 = Flag(oc.SupportIPv6);
  out.ol_conn.bSupportIPv6ExtensionHeaders = Flag(oc.SupportIPv6ExtensionHeaders);
  out.ol_conn.bSupportsAck = Flag(oc.SupportSack);
  out.ol_conn.iEncapsulation = oc.Encapsulation;
  out.ol_conn.iFlags = oc.Flags;
  out.ol_conn.iTcpConnectionOffloadCapacity = oc.TcpConnectionOffloadCapacity;
}

VtDM_Status ReadLinkStatus(VtDM_UINT32 handle, VtDM_LINK_STATUS_EX_INFO& record) {
  memset(&record, 0, sizeof record);
  record.version = 1;
  return VtDM_GetLinkStatusExInfo(handle, &record);
}

}  // namespace

VtDM_Status VTLX_RPC_GetLinkStatusExInfo(VtDM_UINT32 handle, LinkStatusInfo* info) {
  VtDM_LINK_STATUS_EX_INFO record;
  vtlx::AddressScratch scratch;
  VtDM_Status status = ReadLinkStatus(handle, record);
  if (status != VtDM_eOk) {
    Log(VTLX_INFO, "VtDM_GetLinkStatusExInfo failed with status %d", status);
    return status;
  }
  Log(VTLX_INFO, "VtDM_GetLinkStatusExInfo Success. LinkState= %d", record.link_status.link_status);
  FillLinkStatus(*info, record, scratch);
  return VtDM_eOk;
}

VtDM_Status VTLX_RPC_GetLinkStates(const GetLinkStateRequest* request,
                                   GetLinkStateResponse* response) {
  // The count comes from the wire: never more handles than the request holds.
  const int room = static_cast<int>(sizeof request->iHandles / sizeof request->iHandles[0]);
  const int count = request->iHandleCount < room ? request->iHandleCount : room;
  vtlx::ChainEnd<LinkState> end(&response->states);
  VtDM_LINK_STATUS_EX_INFO record;
  for (int i = 0; i < count; ++i) {
    const auto handle = static_cast<VtDM_UINT32>(request->iHandles[i]);
    Log(VTLX_DETAIL, "Get Link state for handle %u", handle);
    VtDM_Status status = ReadLinkStatus(handle, record);
    LinkState* state = vtlx::NewWire<LinkState>();
    if (state == nullptr) return VtDM_eFailed;
    state->status.iStatus = status;
    state->iUniqueId = static_cast<int>(handle);
    state->iState = status == VtDM_eOk ? static_cast<int>(record.link_status.link_status) : -1;
    Log(VTLX_DETAIL, "Handle[%d] = %u Status = %d Link State = %d ", i, handle, status, state->iState);
    end.Append(state);
  }
  return VtDM_eOk;
}

VtDM_Status VTLX_RPC_GetAdapterEnvInfo(VtDM_UINT32 handle, int* temperature) {
  VtDM_LINK_STATUS_EX_INFO record;
  VtDM_Status status = ReadLinkStatus(handle, record);
  if (status == VtDM_eOk) {
    *temperature = static_cast<int>(record.return_code);
    Log(VTLX_INFO, "VTLX_RPC_GetAdapterEnvInfo Success. Temp= %d", *temperature);
  }
  return status;
}
