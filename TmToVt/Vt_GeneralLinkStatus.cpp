// The extended link status of a PCI function or NIC device in the fixed
// binary layout of the C API. The object model keeps addresses as text; the
// record carries IPv4 addresses as text in the address union (sin_family 2),
// MAC addresses as bytes.
#include "VtCallFrame.h"

#include "HexText.h"
#include "TmFunction.h"
#include "TmNdisDevice.h"
#include "TslyUtils.h"
#include "VtDMLinkStatus.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kOp = "Vt_GetLinkStatusExInfo";

// An IPv4 text that parses goes into the union as text; anything else leaves
// the field as the caller gave it.
void CopyIPv4Text(VtDM_IPADDR& out, const TslyString& text, const char* field) {
  VtDM_UINT32 parsed = 0;
  if (!IPv4StrToNum(text.GetString(), parsed)) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: %s V4 conversion also failed. \n ", kOp, field);
    return;
  }
  // A dotted quad has at most 15 characters: it and its terminator fit.
  char* dst = reinterpret_cast<char*>(out.addr);
  strncpy(dst, text.GetString(), sizeof out.addr - 1);
  dst[sizeof out.addr - 1] = '\0';
  out.sin_family = 2;
}

// Hex digits two per byte; at most the six bytes of the address are written,
// however long the text.
void CopyMac(VtDM_MAC& out, const TslyString& text) {
  std::string digits(text.GetString());
  if (digits.size() > 2 * sizeof out.MAC_Address) digits.resize(2 * sizeof out.MAC_Address);
  VtDM_UINT8 bytes[sizeof out.MAC_Address] = {};
  ConvertHexStringToCharArray(digits.c_str(), bytes);
  memcpy(out.MAC_Address, bytes, digits.size() / 2);
}

VtDM_UINT32 CsumBits(VtDM_UINT32 word, VtDM_UINT32 defined) { return word & defined; }

void CopyIPv6(VtDM_IP_UNICAST_ADDRESS& out, const IP_UNICAST_ADDRESS& in) {
  out.Flags = in.Flags;
  static_assert(sizeof out.Address == sizeof in.Address, "socket-address records");
  memcpy(&out.Address, &in.Address, sizeof out.Address);
  out.PrefixLength = in.PrefixLength;
  out.ePrefixOrigin = static_cast<eVtDM_IP_PREFIX_ORIGIN>(in.PrefixOrigin);
  out.eSuffixOrigin = static_cast<eVtDM_IP_SUFFIX_ORIGIN>(in.SuffixOrigin);
  out.eDadState = static_cast<eVtDM_IP_DAD_STATE>(in.DadState);
  out.ValidLifetime = in.ValidLifetime;
  out.PreferredLifetime = in.PreferredLifetime;
  out.LeaseLifetime = in.LeaseLifetime;
}

void CopyTaskOffload(VtDM_TASK_OFFLOAD& out, const Vt_TASK_OFFLOAD& in) {
  // The two records hold the same words in the same order; the source adds
  // its leading valid word.
  static_assert(sizeof(Vt_TASK_OFFLOAD) == sizeof(VtDM_TASK_OFFLOAD) + sizeof(uint32_t),
                "task offload records");
  memset(&out, 0, sizeof out);
  memcpy(&out, reinterpret_cast<const char*>(&in) + sizeof in.valid, sizeof out);
}

void Fill(VtDM_LINK_STATUS_EX_INFO& out, const LINK_STATUS_EX& in) {
  out.link_status.link_status = in.link_status.link_status == 1 ? 1 : 0;
  out.link_status.local_Rx_status = in.link_status.local_Rx_status;
  out.link_status.remote_Rx_status = in.link_status.remote_Rx_status;
  out.link_status.auto_negotiation_mode = in.link_status.auto_negotiation_mode;
  out.link_status.requested_media_type = in.link_status.requested_media_type;
  out.link_status.duplex_mode = in.link_status.duplex_mode;
  out.link_status.link_speed = in.link_status.link_speed;
  out.line_speed_Kbps = in.line_speed_Kbps;
  out.driver_loaded = in.driver_loaded != 0 ? 1 : 0;
  out.major_version_number = in.major_version_number;
  out.minor_version_number = in.minor_version_number;
  out.dhcp_enabled = in.dhcp_enabled;
  CopyIPv4Text(out.IPAddress, in.ip_addr, "IPAddress");
  CopyIPv4Text(out.IPSubnetMask, in.subnet_mask, "IPSubnetMask");
  CopyIPv4Text(out.IPDefaultGateway, in.default_gateway, "IPDefaultGateway");
  CopyMac(out.CurrentMacAddr, in.current_mac_addr);
  CopyMac(out.PermanentMacAddr, in.permanent_mac_addr);
  CopyIPv6(out.ipv6, in.ipv6);
  memset(&out.gateway_v6, 0, sizeof out.gateway_v6);
  memcpy(&out.gateway_v6.Address, &in.gateway_v6.Address, sizeof out.gateway_v6.Address);

  const Vt_OFFLOAD_TCP_IP_CHECKSUM& cs = in.ol_802_3_tcpip_chksum;
  out.ol_802_3_tcpip_chksum.V4Transmit_flags = CsumBits(cs.V4Transmit_flags, VTDM_CSUM_V4_BITS);
  out.ol_802_3_tcpip_chksum.V4Receive_flags = CsumBits(cs.V4Receive_flags, VTDM_CSUM_V4_BITS);
  out.ol_802_3_tcpip_chksum.V6Transmit_flags = CsumBits(cs.V6Transmit_flags, VTDM_CSUM_V6_BITS);
  out.ol_802_3_tcpip_chksum.V6Receive_flags = CsumBits(cs.V6Receive_flags, VTDM_CSUM_V6_BITS);

  memset(&out.ol_802_3_lso, 0, sizeof out.ol_802_3_lso);
  out.ol_802_3_lso.MaxOffLoadSize = in.ol_802_3_lso.MaxOffLoadSize;
  out.ol_802_3_lso.MinSegmentCount = in.ol_802_3_lso.MinSegmentCount;
  out.ol_802_3_lso.TcpOptions = in.ol_802_3_lso.TcpOptions;
  out.ol_802_3_lso.IpOptions = in.ol_802_3_lso.IpOptions;

  out.ol_802_3_tcp_conn.SupportIp4 = in.ol_802_3_tcp_conn.SupportIp4;
  out.ol_802_3_tcp_conn.SupportIp6 = in.ol_802_3_tcp_conn.SupportIp6;
  out.ol_802_3_tcp_conn.SupportIp6ExtensionHeaders = in.ol_802_3_tcp_conn.SupportIp6ExtensionHeaders;
  out.ol_802_3_tcp_conn.SupportSack = in.ol_802_3_tcp_conn.SupportSack;
  out.ol_802_3_tcp_conn.TcpConnectionOffloadCapacity =
      in.ol_802_3_tcp_conn.TcpConnectionOffloadCapacity;

  CopyTaskOffload(out.ol_task, in.ol_task);

  memset(&out.ol_conn, 0, sizeof out.ol_conn);
  out.ol_conn.Encapsulation = in.ol_conn.Encapsulation;
  out.ol_conn.SupportIPv4 = in.ol_conn.SupportIPv4;
  out.ol_conn.SupportIPv6 = in.ol_conn.SupportIPv6;
  out.ol_conn.SupportIPv6ExtensionHeaders = in.ol_conn.SupportIPv6ExtensionHeaders;
  out.ol_conn.SupportSack = in.ol_conn.SupportSack;
  out.ol_conn.TcpConnectionOffloadCapacity = in.ol_conn.TcpConnectionOffloadCapacity;
  out.ol_conn.Flags = in.ol_conn.Flags;

  out.ipv6_flags = in.ipv6_flags;
  out.return_code = in.return_code;
  out.SupportedFlags = in.SupportedFlags;
  out.mtu = in.mtu;
  out.phy_link_speed_mbps = in.phy_link_speed_mbps;
  out.flow_ctrl = in.flow_ctrl;
}

}  // namespace

VtDM_Status Vt_getLinkStatusExInfo(VtDM_UINT32 nObjHash, VtDM_LINK_STATUS_EX_INFO* pInfo) {
  static const VtLookupRule kRule = {kVtDM_TypeUnknown, VtDM_eInvalidHashForGetLinkStatus,
                                     VtLookupTrace::kNone};
  VtOp op(kOp, VtOp::kQuiet);
  if (!op.Check(pInfo != nullptr, VtDM_eBadSecondParams) || !op.Host()) return op.Failed();
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  HandleMgmtStatus rc = OK;
  KzxAutoRefCountObjPtr<TmTslyObj> obj = VtLookupAny(nObjHash, &kind, &rc);
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: getHandleAndType status  = %d hash = %u\n", kOp,
                   static_cast<int>(rc), nObjHash);
  if (!op.Found(obj && (kind == kVtDM_Function || kind == kVtDM_NDIS), kRule, nObjHash))
    return op.Failed();
  LINK_STATUS_EX status;
  VtDM_UINT32 code = kind == kVtDM_Function
                         ? static_cast<TmFunction*>(obj.p)->GetLinkStatusExInfo(status)
                         : static_cast<TmNdisDevice*>(obj.p)->GetLinkStatusExInfo(status);
  if (code != 0) return getVtDMStatusCode(code);
  if (!op.Version(pInfo->version == 1)) return op.Failed();
  Fill(*pInfo, status);
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                   "%s: linkStatusEx.link_status.link_status %d. hash %u \n ", kOp,
                   static_cast<int>(status.link_status.link_status), nObjHash);
  return op.Done();
}
