// The extended link status and the MAC texts of the function and the NIC
// device, converted from the device-access records.
#include "TmNdisDeviceImp.h"
#include "TmKeptReads.h"

#include "VtmapiStatistics.h"  // VtmapiRetrieveLinkStatusEx

#include <cstring>
#include <string>

namespace {

// Turns the device-access records of a NIC into the object model's types. ReadLinkStatusEx fetches
// the extended link status into a local record and hands it to ConvertLinkStatusEx, which copies
// plain words, turns fixed-width text fields into strings and passes the sub-records to helpers
// that honour their valid words. MacText stands apart from that path and formats the MAC field of
// an adapter record.
constexpr U32 kV4ChecksumBits = 0x1F;  // the five defined IPv4 flags
constexpr U32 kV6ChecksumBits = 0xF;   // the four defined IPv6 flags

// A field filled to the last byte has no terminator, so the scan is bounded by the array size and
// yields at most 20 characters.
TslyString LinkStatusAddressText(const char (&field)[20]) {
  return TslyString(std::string(field, strnlen(field, sizeof field)));
}

// The output is reset first, so an invalid input leaves default values and not the address of an
// earlier conversion.
void ConvertIpv6(const Vt_IP_UNICAST_ADDRESS& in, IP_UNICAST_ADDRESS& out) {
  out = IP_UNICAST_ADDRESS();
  out.valid = in.valid;
  if (in.valid == 0) return;
  out.Flags = in.Flags;
  out.Address = in.Address;
  out.PrefixLength = in.PrefixLength;
  out.PrefixOrigin = static_cast<ePrefixOrigin>(in.PrefixOrigin);
  out.SuffixOrigin = static_cast<eSuffixOrigin>(in.SuffixOrigin);
  out.DadState = static_cast<eDadState>(in.DadState);
  out.ValidLifetime = in.ValidLifetime;
  out.PreferredLifetime = in.PreferredLifetime;
  out.LeaseLifetime = in.LeaseLifetime;
}

// A sub-record whose members are all defined: copied whole when valid,
// otherwise only the valid word.
template <class R>
void CopyWhenValid(const R& in, R& out) {
  // Clearing comes before the test so that an invalid record carries zeros after its valid word. R
  // must be a plain record that may be cleared bytewise.
  memset(&out, 0, sizeof out);
  if (in.valid != 0)
    out = in;
  else
    out.valid = in.valid;
}

}  // namespace

// A null pointer gives an empty text. For example, "0123456789AB" gives "01:23:45:67:89:AB".
TslyString MacText(const char* mac12) {
  TslyString text;
  if (mac12 == nullptr) return text;
  // The record keeps twelve characters; a shorter text ends the copy at its
  // terminator rather than reading past it.
  char c[12];
  size_t n = strnlen(mac12, sizeof c);
  memset(c, 0, sizeof c);
  memcpy(c, mac12, n);
  text.Format("%c%c:%c%c:%c%c:%c%c:%c%c:%c%c", c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7],
              c[8], c[9], c[10], c[11]);
  return text;
}

void ConvertLinkStatusEx(const Vt_LINK_STATUS_EX& in, LINK_STATUS_EX& out) {
  out.version = in.version;
  out.link_status = in.link_status;
  // Must follow the whole-record copy above, which would otherwise put the raw value back; a raw 2
  // becomes 0.
  out.link_status.link_status = in.link_status.link_status == 1 ? 1 : 0;
  out.line_speed_Kbps = in.line_speed_Kbps;
  out.driver_loaded = in.driver_loaded != 0 ? 1 : 0;
  out.major_version_number = in.major_version_number;
  out.minor_version_number = in.minor_version_number;
  out.dhcp_enabled = in.dhcp_enabled;
  out.ipv6_flags = in.ipv6_flags;
  out.SupportedFlags = in.SupportedFlags;
  out.mtu = in.mtu;
  out.phy_link_speed_mbps = in.phy_link_speed_mbps;
  out.flow_ctrl = in.flow_ctrl;
  out.return_code = in.temperature_in_half_celsius;

  out.ip_addr = LinkStatusAddressText(in.ip_addr);
  out.subnet_mask = LinkStatusAddressText(in.subnet_mask);
  out.default_gateway = LinkStatusAddressText(in.default_gateway);
  out.current_mac_addr = LinkStatusAddressText(in.current_mac_addr);
  out.permanent_mac_addr = LinkStatusAddressText(in.permanent_mac_addr);

  ConvertIpv6(in.ipv6, out.ipv6);
  CopyWhenValid(in.gateway_v6, out.gateway_v6);
  CopyWhenValid(in.ol_conn, out.ol_conn);
  CopyWhenValid(in.ol_task, out.ol_task);
  CopyWhenValid(in.ol_802_3_lso, out.ol_802_3_lso);
  CopyWhenValid(in.ol_802_3_tcp_conn, out.ol_802_3_tcp_conn);

  memset(&out.ol_802_3_tcpip_chksum, 0, sizeof out.ol_802_3_tcpip_chksum);
  const Vt_OFFLOAD_TCP_IP_CHECKSUM& ck = in.ol_802_3_tcpip_chksum;
  out.ol_802_3_tcpip_chksum.valid = ck.valid;
  // An invalid record keeps its four flag words at zero. In a valid one undefined bits are
  // dropped: 0x3F becomes 0x1F for IPv4 and 0xF for IPv6.
  if (ck.valid != 0) {
    out.ol_802_3_tcpip_chksum.V4Transmit_flags = ck.V4Transmit_flags & kV4ChecksumBits;
    out.ol_802_3_tcpip_chksum.V4Receive_flags = ck.V4Receive_flags & kV4ChecksumBits;
    out.ol_802_3_tcpip_chksum.V6Transmit_flags = ck.V6Transmit_flags & kV6ChecksumBits;
    out.ol_802_3_tcpip_chksum.V6Receive_flags = ck.V6Receive_flags & kV6ChecksumBits;
  }
}

U32 ReadLinkStatusEx(LinenoLog log, const char* impClass, U32 uHdl, Vt_LINK_STATUS_EX& raw,
                     LINK_STATUS_EX& info) {
  Vt_LINK_STATUS_EX linkStatus;
  memset(&linkStatus, 0, sizeof linkStatus);
  linkStatus.version = 4;
  U32 uRet = TmKeptReads::RetrieveLinkStatusEx(uHdl, &linkStatus);
  if (uRet != 0) {
    log.Print(4, "VtmapiRetrieveLinkStatusEx() call in %s::GetLinkStatusExInfo()failed return code = %lu\r\n",
              impClass, static_cast<unsigned long>(uRet));
    return uRet;
  }
  // Both outputs are written only after a successful read, so a failure leaves the caller's
  // previous raw and info untouched.
  raw = linkStatus;
  ConvertLinkStatusEx(linkStatus, info);
  return 0;
}
