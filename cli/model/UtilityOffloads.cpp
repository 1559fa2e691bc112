// Driver version and offload tests on the model's extended link status.
#include "ModelRecords.h"
#include "Utility.h"

#include <initializer_list>

namespace {

constexpr uint32_t kL4Unsupported = 0x40000000;

bool Any(std::initializer_list<uint32_t> words) {
  for (uint32_t w : words)
    if (w != 0) return true;
  return false;
}

// The 18-bit checksum mask of the older report: five IPv4 bits per
// direction, then four IPv6 bits per direction.
uint32_t OlderChecksumMask(const LinkStatusExInfo& s) {
  return (s.chksum.V4Transmit_flags & 0x1F) | (s.chksum.V4Receive_flags & 0x1F) << 5 |
         (s.chksum.V6Transmit_flags & 0xF) << 10 | (s.chksum.V6Receive_flags & 0xF) << 14;
}

// The same mask from the newer report: one bit per capability word.
uint32_t NewerChecksumMask(const VtDM_TCP_IP_CHECKSUM_OFFLOAD& c) {
  const uint32_t words[18] = {
      c.IPv4Transmit.IpOptionsSupported, c.IPv4Transmit.TcpOptionsSupported, c.IPv4Transmit.TcpChecksum,
      c.IPv4Transmit.UdpChecksum,        c.IPv4Transmit.IpChecksum,          c.IPv4Receive.IpOptionsSupported,
      c.IPv4Receive.TcpOptionsSupported, c.IPv4Receive.TcpChecksum,          c.IPv4Receive.UdpChecksum,
      c.IPv4Receive.IpChecksum,          c.IPv6Transmit.IpExtensionHeadersSupported,
      c.IPv6Transmit.TcpOptionsSupported, c.IPv6Transmit.TcpChecksum,        c.IPv6Transmit.UdpChecksum,
      c.IPv6Receive.IpExtensionHeadersSupported, c.IPv6Receive.TcpOptionsSupported,
      c.IPv6Receive.TcpChecksum,         c.IPv6Receive.UdpChecksum,
  };
  uint32_t mask = 0;
  for (int i = 0; i < 18; ++i)
    if (words[i] != 0) mask |= 1u << i;
  return mask;
}

template <typename Lso>
bool LsoComplete(const Lso& l) {
  return l.Encapsulation != 0 && l.MaxOffLoadSize != 0 && l.MinSegmentCount != 0;
}

}  // namespace

bool Utility::IsDriverVersionAbove63(const LinkStatusExInfo& s) const {
  if (s.valid == 0) return false;
  return s.major_version_number > 6 || (s.major_version_number == 6 && s.minor_version_number > 3);
}

bool Utility::IsDriverMajorAbove6(const GAM_AdapterEntry& e, const LinkStatusExInfo& s) const {
  if (e.Version == 0 || s.valid == 0) return false;
  if (!GAMAPI_IsZVIII(e) && !IsK8YXXAdapter(e)) return false;
  return s.major_version_number > 6;
}

bool Utility::IsDriverVersionAtLeast72(const GAM_AdapterEntry& e, const LinkStatusExInfo& s) const {
  if (e.Version == 0 || s.valid == 0) return false;
  if (!GAMAPI_IsZVIII(e) && !IsK8YXXAdapter(e)) return false;
  return s.major_version_number > 7 || (s.major_version_number == 7 && s.minor_version_number >= 2);
}

bool Utility::IsL4Unsupported(const LinkStatusExInfo& s) const {
  return s.valid != 0 && (s.SupportedFlags & kL4Unsupported) != 0;
}

bool Utility::IsTOESupported(bool newerReport, const LinkStatusExInfo& s) const {
  if (newerReport) {
    const VtDM_TCP_CONNECTION_OFFLOAD& c = s.conn.ol_conn;
    return s.conn.valid != 0 && Any({c.SupportIPv4, c.SupportIPv6, c.SupportIPv6ExtensionHeaders,
                                     c.SupportSack, c.TcpConnectionOffloadCapacity});
  }
  return s.tcp_conn.valid != 0 &&
         Any({s.tcp_conn.SupportIp4, s.tcp_conn.SupportIp6, s.tcp_conn.SupportIp6ExtensionHeaders,
              s.tcp_conn.SupportSack, s.tcp_conn.TcpConnectionOffloadCapacity});
}

bool Utility::IsLSOSupported(bool newerReport, const LinkStatusExInfo& s) const {
  if (newerReport) {
    const VtDM_TASK_OFFLOAD& t = s.task.ol_task;
    return s.task.valid != 0 &&
           (LsoComplete(t.LsoV1.IPv4) || LsoComplete(t.LsoV2.IPv4) || LsoComplete(t.LsoV2.IPv6));
  }
  return s.lso.valid != 0 &&
         Any({s.lso.MaxOffLoadSize, s.lso.MinSegmentCount, s.lso.TcpOptions, s.lso.IpOptions});
}

bool Utility::IsChecksumOffloadSupported(bool newerReport, const LinkStatusExInfo& s) const {
  if (newerReport) return s.task.valid != 0 && NewerChecksumMask(s.task.ol_task.Checksum) != 0;
  return s.chksum.valid != 0 && OlderChecksumMask(s) != 0;
}

// ---- iSCSI address entries and DCBX application entries ----

bool Utility::IsMarkedIPv4Entry(IscsiIPv4Info entry) const { return (entry.Flags & 0x4) != 0; }

bool Utility::IsMarkedIPv6Entry(IscsiIPv6Info entry) const { return (entry.Flags & 0x10) != 0; }

uint32_t Utility::FindMarkedAddressEntry(const std::vector<IscsiIPv4Info>& v4,
                                         const std::vector<IscsiIPv6Info>& v6,
                                         const void** entry) const {
  if (entry != nullptr) *entry = nullptr;
  for (const IscsiIPv4Info& e : v4) {
    if (IsMarkedIPv4Entry(e)) {
      if (entry != nullptr) *entry = &e;
      return kMarkedIPv4Entry;
    }
  }
  for (const IscsiIPv6Info& e : v6) {
    if (IsMarkedIPv6Entry(e)) {
      if (entry != nullptr) *entry = &e;
      return kMarkedIPv6Entry;
    }
  }
  return kNoMarkedEntry;
}

int32_t Utility::GetAppPriority(const DcbxAppEntry* entries16, uint32_t trafficType) const {
  constexpr uint32_t kFcoeEtherType = 0x8906;
  constexpr uint32_t kIscsiPort = 3260;
  for (int i = 0; entries16 != nullptr && i < 16; ++i) {
    const DcbxAppEntry& e = entries16[i];
    if (e.Valid != 0 && e.TrafficType == trafficType &&
        (e.AppId == kFcoeEtherType || e.AppId == kIscsiPort))
      return HighestBitIndex(e.Priority);
  }
  return -1;
}
