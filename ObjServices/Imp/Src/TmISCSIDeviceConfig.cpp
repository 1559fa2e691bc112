// The iSCSI device's general configuration (its iface files as a whole), the
// negotiation defaults of open-iscsi's configuration file, and the boot
// configuration block of the adapter's NVRAM in its two stored layouts.
#include "TmISCSIDeviceImp.h"

#include "TmPhysicalAdapter.h"
#include "TmRecordFields.h"

#include "TslyDebug.h"
#include "TslyUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace tmstorage;

namespace {

// ---- Boot block layouts (host order, after the word reversal) -------------------------

constexpr U32 kLayoutV1Version = 0x0100;
constexpr U32 kOffVersion = 2;
constexpr U32 kOffCtrlFlags = 4;
constexpr U32 kOffDhcpVendorId = 8;
constexpr U32 kLenDhcpVendorId = 33;
// This byte follows the vendor id text directly: 8 + 33 = 41.
constexpr U32 kOffLinkUpDelay = 41;
constexpr U32 kOffLunBusyRetry = 42;
constexpr U32 kOffSecondaryFlags = 128;
constexpr U32 kOffSecondaryMac = 130;

// The boot target takes two bits for three values: kFlagBootTo0 stands for 0, kFlagBootTo2 for 2,
// and neither for 1.
constexpr U32 kFlagChap = 0x1, kFlagDhcpInitiator = 0x2, kFlagDhcpTarget = 0x4, kFlagBootTo0 = 0x8,
              kFlagTcpTimestamp = 0x20, kFlagFirstHdd = 0x40, kFlagHbaMode = 0x80, kFlagIPv6 = 0x100,
              kFlagBootTo2 = 0x200;

// Place of a text field in the block. Reads use size and writes use limit, which is smaller than
// size in both layouts, so a zero byte stays behind the longest text written.
struct IscsiConfigText {
  U32 offset, size, limit;  // limit: characters a write keeps
};
// Offsets within one target's part of the block; they are added to an entry of Layout::target,
// unlike the other offsets in Layout, which count from the start of the block.
struct TargetLayout {
  U32 ip, ipSize, lun;
  IscsiConfigText chapId, chapPw, name;
};
// Describes one stored version, so that reading and writing share the same code for both. The size
// also fixes the place of the checksum, the last four bytes of the block.
struct Layout {
  U32 size;
  bool v2;
  U32 addr[5];  // ip, subnet mask, gateway, primary and secondary DNS
  U32 addrSize;
  IscsiConfigText name, chapId, chapPw;
  U32 target[2];
  TargetLayout t;
};

// The second target's name, for example, starts at 680 + 60 = 740. The DNS addresses lie at odd
// offsets, which is why addresses are copied by memcpy and not through a U32 pointer.
constexpr Layout kLayoutV1 = {1024, false, {168, 172, 176, 359, 363}, 4, {180, 129, 128}, {309, 33, 32},
                              {342, 17, 16}, {424, 680}, {4, 4, 8, {10, 33, 32}, {43, 17, 16}, {60, 129, 128}}};
// Address slots are 16 bytes apart here, so the same slot holds an IPv4 or an IPv6 address. The
// CHAP secret's name field can hold 128 characters, but the initiator's CHAP id is still cut to 32
// on a write.
constexpr Layout kLayoutV2 = {2048, true, {168, 184, 200, 216, 232}, 16, {248, 129, 128}, {377, 129, 32},
                              {506, 17, 16}, {704, 1280}, {4, 16, 20, {22, 129, 128}, {151, 17, 16}, {168, 129, 128}}};

// There is no bounds check in these accessors; callers rely on LayoutOf having compared the block
// with its layout's size.
U16 Get16(const std::vector<U8>& b, U32 at) {
  U16 v;
  memcpy(&v, &b[at], sizeof v);
  return v;
}
U32 IscsiConfigGet32(const std::vector<U8>& b, U32 at) {
  U32 v;
  memcpy(&v, &b[at], sizeof v);
  return v;
}
void Put16(std::vector<U8>& b, U32 at, U16 v) { memcpy(&b[at], &v, sizeof v); }
void IscsiConfigPut32(std::vector<U8>& b, U32 at, U32 v) { memcpy(&b[at], &v, sizeof v); }

TslyString GetText(const std::vector<U8>& b, const IscsiConfigText& t) { return FieldText(&b[t.offset], t.size); }
// Longer text is cut at the limit without an error. No terminator is written, so the block must be
// zero-filled beforehand, as SetZr3BootCfgInfo does.
void IscsiConfigPutText(std::vector<U8>& b, const IscsiConfigText& t, const TslyString& s) {
  size_t n = static_cast<size_t>(s.GetLength());
  if (n > t.limit) n = t.limit;
  memcpy(&b[t.offset], s.GetString(), n);
}

TslyString IscsiConfigAddressText(const std::vector<U8>& b, U32 at, bool ipv6) {
  TslyString text;
  if (ipv6)
    IPv6NumToStr(&b[at], text);
  else
    IPv4NumToStr(&b[at], text);
  return text;
}
// An IPv4 address fills the first four bytes of its slot and leaves the rest as it was, which in a
// new block means zero. The IPv6 form needs a 16-byte slot and is therefore used with the second
// layout only.
bool PutAddress(std::vector<U8>& b, U32 at, const TslyString& text, bool ipv6) {
  if (ipv6) return IPv6StrToNum(text.GetString(), &b[at]);
  U32 v4 = 0;
  if (!IPv4StrToNum(text.GetString(), v4)) return false;
  memcpy(&b[at], &v4, 4);
  return true;
}

// Turns bytes 11 22 33 44 into 44 33 22 11 in each full word. A second call restores the block, so
// the same function serves reading and writing; one to three bytes at the end stay as they are.
void IscsiConfigReverseWords(std::vector<U8>& b) {
  for (size_t i = 0; i + 4 <= b.size(); i += 4) {
    std::swap(b[i], b[i + 3]);
    std::swap(b[i + 1], b[i + 2]);
  }
}

// Six hexadecimal bytes separated by ':'.
bool ParseMac(const char* text, U8 mac[6]) {
  unsigned v[6];
  int used = 0;
  // The %n position must be the end of the text, so a seventh byte or trailing characters are
  // refused. The caller's array is filled only after this test.
  if (sscanf(text, "%2x:%2x:%2x:%2x:%2x:%2x%n", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &used) != 6 ||
      text[used] != '\0')
    return false;
  for (int i = 0; i < 6; ++i) mac[i] = static_cast<U8>(v[i]);
  return true;
}

}  // namespace

// ---- General configuration -----------------------------------------------------------

ErrorStatus TmISCSIDeviceImp::GetGeneralCfgInfo(ISCSI_GENERAL_CFG_EX_INFO& info) {
  info.VLANID = kIscsiValueNotSet;
  info.ProcessRouterAdvertisements = info.IPv4EnableDHCP = info.IPv6EnableDHCP = false;
  info.IPv4Addresses.clear();
  info.IPv4DefaultGateways.clear();
  info.IPv4SubnetMasks.clear();
  info.IPv6Addresses.clear();
  info.IPv6Gateways.clear();
  const bool cidr = IsSupportedCidr();
  for (const auto& e : m_IFaceAddrMap) {
    IFACE_FILE_INFO r;
    ClassifyIfaceAddress(e.first, e.second, cidr, r);
    // A DHCP address has its subnet and gateway taken from the running iSCSI host; for other
    // addresses the gateway comes from the iface file. The result is not checked, so a failed
    // lookup still leaves an entry for the iface.
    if (r.IPCategory == kDHCP)
      GetDHCPGatewaySubnet(r);
    else
      GetIFaceGateWay(e.first, r);
    if (IsSupportedLinuxDistro()) {
      GetIfaceVLANInfo(e.first, r);
      GetInitiatorName(e.first, r);
      GetMTU(e.first, r);
    }
    // The device-wide MTU and VLAN id are overwritten on each round, so the last iface in the
    // map's order decides them. With no ifaces the VLAN id stays kIscsiValueNotSet.
    info.MTU = r.MTU;
    info.VLANID = r.VLAN_ID;
    info.IFaceInfo[e.first] = r;
  }
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::SetGeneralCfgInfo(ISCSI_GENERAL_CFG_EX_INFO const& info,
                                                std::map<TslyString, U32>& iFaceRetCodes) {
  // The records are handled independently: a failure goes into the iface's own return code and the
  // next one is still tried. The method itself answers eOk, so callers must look at the map.
  for (const auto& e : info.IFaceInfo) {
    ErrorStatus rc = eOk;
    switch (e.second.ModifiedState) {
      case kDeleted: rc = DeleteIFaceFile(e.first); break;
      case kCreated: rc = CreateIFaceFile(e.first, e.second); break;
      case kUpdated: rc = UpdateIFaceFile(e.first, e.second); break;
      default: break;
    }
    // Needing a logout gives 2051, needing a relogin 3 and other failures 2006. A record without a
    // requested change gets 0.
    iFaceRetCodes[e.first] = rc == eOk ? 0u : rc == eIscsiNeedLogout ? 2051u : rc == eIscsiNeedRelogin ? 3u : 2006u;
  }
  return eOk;
}

// ---- Negotiation defaults ------------------------------------------------------------

ErrorStatus TmISCSIDeviceImp::GetDefaultNegotiationValues() {
  // Old values are dropped first. When a key is missing the method stops there, and the values set
  // before that point remain in m_NegotiationInfo.
  m_NegotiationInfo = ISCSI_NEGOTIATION_R_INFO();
  TslyString file;
  file.Format("%s/%s", m_PlatformInfo.ISCSIConfDir.GetString(), m_PlatformInfo.ISCSIConfFile.GetString());
  char v[512];
  auto read = [&](const char* key) {
    // Clearing the buffer and offering one byte less than its size keep the value zero-terminated
    // and free of the previous key's text.
    memset(v, 0, sizeof v);
    if (TmUtility::read_key_value(file.GetString(), key, v, sizeof v - 1, '=') == 1) return true;
    LINENO_LOG.Print(kLogFailure, "GetDefaultNegotiationValues: no %s in %s\n", key, file.GetString());
    return false;
  };
  ISCSI_NEGOTIATION_R_INFO& n = m_NegotiationInfo;
  if (!read("node.session.iscsi.FirstBurstLength")) return eFailed;
  n.FirstBurstLength = static_cast<U32>(strtoul(v, nullptr, 10));
  // This value and the recovery, connection, time and ordering values below are fixed here and not
  // looked up in the file.
  n.MaxOutstandingR2T = 1;
  if (!read("node.session.iscsi.MaxBurstLength")) return eFailed;
  n.MaxBurstLength = static_cast<U32>(strtoul(v, nullptr, 10));
  n.ErrorRecoveryLevel = 0;
  n.MaxConnections = 1;
  n.DefaultTimeToWait = 2;
  n.DefaultTimeToRetain = 20;
  n.DataSequenceInOrder = n.DataPDUInOrder = true;
  if (!read("node.session.iscsi.InitialR2T")) return eFailed;
  // Only "Yes", in upper or lower case, counts as true; other text is false.
  n.InitialR2T = strcasecmp(v, "Yes") == 0;
  if (!read("node.session.iscsi.ImmediateData")) return eFailed;
  n.ImmediateData = strcasecmp(v, "Yes") == 0;
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::GetNegotiationInfo(ISCSI_NEGOTIATION_R_INFO& info) {
  info = m_NegotiationInfo;
  return eOk;
}

// ---- Boot configuration --------------------------------------------------------------

bool TmISCSIDeviceImp::AdapterNicType(U32& type) {
  TmTslyObj* adapter = GetParent(kPhysicalDevice);
  if (adapter == nullptr) return false;
  // The cast is unchecked and relies on the parent of kind kPhysicalDevice being a
  // TmPhysicalAdapter.
  type = static_cast<TmPhysicalAdapter*>(adapter)->NicType();
  return true;
}

// Asks for the size with a null buffer, then for the data. A failed size query leaves the held
// block as it was, while a failed second call leaves it empty, which callers take as having no
// configuration.
ErrorStatus TmISCSIDeviceImp::GetBootCfg() {
  U32 size = 0;
  U32 rc = VtmapiGetIscsiCfg(m_nicHdl, nullptr, &size);
  if (rc != 0) return TmUtility::GetErrorStatusCode(rc);
  mpBootCfgBuffer.clear();
  // The size is rounded up to whole words because the data is fetched as U32 values: 1022 becomes
  // 1024. The padding is cut off again after the read.
  std::vector<U8> block((size + 3) & ~3u, 0);
  U32 length = size;
  rc = VtmapiGetIscsiCfg(m_nicHdl, reinterpret_cast<U32*>(block.data()), &length);
  if (rc != 0) return TmUtility::GetErrorStatusCode(rc);
  block.resize(size);
  mpBootCfgBuffer = block;
  U32 type = 0;
  if (!AdapterNicType(type)) return eFailed;
  // The held block is kept in host order for the accessors above. For kNIC_TSLYK8YXX it stays as
  // read, and both boot configuration methods refuse that type before using a field.
  if (type != kNIC_TSLYK8YXX) IscsiConfigReverseWords(mpBootCfgBuffer);
  return eOk;
}

// The layout the held block's version selects; null when the block is
// shorter than that layout, so that no field is read or written past it.
static const Layout* LayoutOf(const std::vector<U8>& block) {
  if (block.size() < 4) return nullptr;
  // Every version other than 0x0100 selects the second layout, so a 1024-byte block with another
  // version gives null: that layout needs 2048 bytes.
  const Layout* l = Get16(block, kOffVersion) == kLayoutV1Version ? &kLayoutV1 : &kLayoutV2;
  return block.size() >= l->size ? l : nullptr;
}

ErrorStatus TmISCSIDeviceImp::GetZr3BootCfgInfo(ISCSI_BOOT_CFG_INFO& info) {
  info.valid = 0;
  // The block is fetched on first use only. The status is not kept; whether the block is still
  // empty decides.
  if (mpBootCfgBuffer.empty()) GetBootCfg();
  if (mpBootCfgBuffer.empty()) return eInvalidBootCfgBuffer;
  U32 type = 0;
  if (!AdapterNicType(type)) return eVtmapiiSCSIBootCfgNotFound;
  if (type == kNIC_TSLYK8YXX) return eNotSupported;
  const std::vector<U8>& b = mpBootCfgBuffer;
  const Layout* l = LayoutOf(b);
  if (l == nullptr) {
    LINENO_LOG.Print(kLogFailure, "GetZr3BootCfgInfo: a boot block of %u bytes is shorter than its layout\n",
                     static_cast<unsigned>(b.size()));
    return eInvalidBootCfgBuffer;
  }
  const U32 flags = IscsiConfigGet32(b, kOffCtrlFlags);
  info.ChapAuthentication = (flags & kFlagChap) != 0;
  info.UseDHCPForInitiator = (flags & kFlagDhcpInitiator) != 0;
  info.UseDHCPForTargetInfo = (flags & kFlagDhcpTarget) != 0;
  info.UseTCPTimestamp = (flags & kFlagTcpTimestamp) != 0;
  info.TargetAsFirstHDD = (flags & kFlagFirstHdd) != 0;
  info.HBAMode = (flags & kFlagHbaMode) != 0;
  // The bit for 2 wins if both are set.
  info.BootToIscsiTarget = (flags & kFlagBootTo2) != 0 ? 2 : (flags & kFlagBootTo0) != 0 ? 0 : 1;
  info.DHCPVendorID = FieldText(&b[kOffDhcpVendorId], kLenDhcpVendorId);
  // One stored byte supplies both this and DHCPRequestTimeout, and the next byte supplies both
  // retry count and login timeout. The write takes them from LinkUpDelay and LUNBusyRetryCount.
  info.LinkUpDelay = b[kOffLinkUpDelay];
  info.DHCPRequestTimeout = b[kOffLinkUpDelay];
  info.LUNBusyRetryCount = b[kOffLunBusyRetry];
  info.TargetLoginTimeout = b[kOffLunBusyRetry];
  // The flag is ignored in the first layout, whose four-byte slots (359 and 363 for DNS) cannot
  // hold an IPv6 address.
  const bool ipv6 = l->v2 && (flags & kFlagIPv6) != 0;
  info.IPMode = ipv6 ? 2 : 1;
  TslyString* addrs[] = {&info.IPAddress, &info.IPSubnetMask, &info.IPGateway, &info.IPDNS1, &info.IPDNS2};
  for (int i = 0; i < 5; ++i) *addrs[i] = IscsiConfigAddressText(b, l->addr[i], ipv6);
  info.InitiatorName = GetText(b, l->name);
  info.ChapID = GetText(b, l->chapId);
  info.ChapSecret = GetText(b, l->chapPw);
  for (int i = 0; i < 2; ++i) {
    const U32 t = l->target[i];
    ISCSI_BOOT_SOURCE_INFO& s = info.BootSourceInfo[i];
    s.Enabled = (Get16(b, t) & 1) != 0;
    s.TCPPort = Get16(b, t + 2);
    s.Address = IscsiConfigAddressText(b, t + l->t.ip, ipv6);
    s.LUN = Get16(b, t + l->t.lun);
    // The limit is 0 because reading does not use it.
    s.Name = GetText(b, {t + l->t.name.offset, l->t.name.size, 0});
    s.ChapID = GetText(b, {t + l->t.chapId.offset, l->t.chapId.size, 0});
    s.ChapSecret = GetText(b, {t + l->t.chapPw.offset, l->t.chapPw.size, 0});
  }
  const U16 secondary = Get16(b, kOffSecondaryFlags);
  // Bit 1 is a precondition for the other two: a value of 3 gives an independent portal, while 6
  // gives neither setting.
  info.MPIOInfo.UseIndependentTargetPortal = (secondary & 1) != 0 && (secondary & 2) != 0;
  info.MPIOInfo.UseIndependentTargetName = (secondary & 1) != 0 && (secondary & 4) != 0;
  const U8* m = &b[kOffSecondaryMac];
  info.MPIOInfo.MACAddress.Format("%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  info.valid = 1;
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::GetBootCfgInfo(ISCSI_BOOT_CFG_INFO& info) { return GetZr3BootCfgInfo(info); }

ErrorStatus TmISCSIDeviceImp::SetZr3BootCfgInfo(ISCSI_BOOT_CFG_INFO const& info) {
  // A write needs a block read earlier, because its version chooses the layout; nothing is fetched
  // here.
  if (mpBootCfgBuffer.empty()) return eVtmapiiSCSIBootCfgNotFound;
  U32 type = 0;
  if (!AdapterNicType(type)) return eVtmapiiSCSIBootCfgNotFound;
  if (type == kNIC_TSLYK8YXX) return eNotSupported;
  const Layout* l = LayoutOf(mpBootCfgBuffer);
  if (l == nullptr) return eInvalidBootCfgBuffer;
  // The new image is built in a local block, so the early returns below change neither the adapter
  // nor the held block. Bytes that no field covers are written as zero.
  std::vector<U8> b(l->size, 0);
  // The block keeps the held block's signature and version, so that the next
  // read takes the layout written.
  memcpy(&b[0], &mpBootCfgBuffer[0], 4);

  const bool ipv6 = l->v2 && info.IPMode == 2;
  U32 flags = 0;
  if (info.ChapAuthentication) flags |= kFlagChap;
  if (info.UseDHCPForInitiator) flags |= kFlagDhcpInitiator;
  if (info.UseDHCPForTargetInfo) flags |= kFlagDhcpTarget;
  if (info.UseTCPTimestamp) flags |= kFlagTcpTimestamp;
  if (info.TargetAsFirstHDD) flags |= kFlagFirstHdd;
  if (info.HBAMode) flags |= kFlagHbaMode;
  if (info.BootToIscsiTarget == 0) flags |= kFlagBootTo0;
  if (info.BootToIscsiTarget == 2) flags |= kFlagBootTo2;
  if (ipv6) flags |= kFlagIPv6;
  IscsiConfigPut32(b, kOffCtrlFlags, flags);
  IscsiConfigPutText(b, {kOffDhcpVendorId, kLenDhcpVendorId, 32}, info.DHCPVendorID);
  b[kOffLinkUpDelay] = info.LinkUpDelay;
  b[kOffLunBusyRetry] = info.LUNBusyRetryCount;

  if (!l->v2 && info.IPMode == 2) return eIPv6BootNotSupported;
  const TslyString* addrs[] = {&info.IPAddress, &info.IPSubnetMask, &info.IPGateway, &info.IPDNS1, &info.IPDNS2};
  for (int i = 0; i < 5; ++i) {
    if (PutAddress(b, l->addr[i], *addrs[i], ipv6)) continue;
    if (!l->v2) return eSetBootDHCPInitiatorIP4Failed;
    return ipv6 ? eSetBootCfgInitiatorIPv6Failed : eSetBootCfgInitiatorIPv4Failed;
  }
  IscsiConfigPutText(b, l->name, info.InitiatorName);
  IscsiConfigPutText(b, l->chapId, info.ChapID);
  IscsiConfigPutText(b, l->chapPw, info.ChapSecret);
  for (int i = 0; i < 2; ++i) {
    const U32 t = l->target[i];
    const ISCSI_BOOT_SOURCE_INFO& s = info.BootSourceInfo[i];
    Put16(b, t, s.Enabled ? 1 : 0);
    Put16(b, t + 2, s.TCPPort);
    if (!PutAddress(b, t + l->t.ip, s.Address, ipv6))
      return !l->v2 ? eFailed : ipv6 ? eInvalidBootSrcIP6AddFailed : eInvalidBootSrcIP4AddFailed;
    Put16(b, t + l->t.lun, s.LUN);
    IscsiConfigPutText(b, {t + l->t.name.offset, 0, l->t.name.limit}, s.Name);
    IscsiConfigPutText(b, {t + l->t.chapId.offset, 0, l->t.chapId.limit}, s.ChapID);
    IscsiConfigPutText(b, {t + l->t.chapPw.offset, 0, l->t.chapPw.limit}, s.ChapSecret);
  }
  // Without a MAC address the secondary flags stay zero too, so both independent-target settings
  // are then not stored.
  if (!info.MPIOInfo.MACAddress.IsEmpty()) {
    U16 secondary = 1;
    if (info.MPIOInfo.UseIndependentTargetPortal) secondary |= 2;
    if (info.MPIOInfo.UseIndependentTargetName) secondary |= 4;
    Put16(b, kOffSecondaryFlags, secondary);
    if (!ParseMac(info.MPIOInfo.MACAddress.GetString(), &b[kOffSecondaryMac])) return eSetBootMPIOMACAddrFailed;
  }

  // The order matters: the checksum covers the words as they are stored, so they are reversed
  // first. It spans all but the last four bytes (1020 in the first layout), and is put there
  // afterwards without being reversed itself.
  IscsiConfigReverseWords(b);
  const U32 crc = ~Wt3ComputeCrc32(b.data(), l->size - 4, 0xFFFFFFFF);
  IscsiConfigPut32(b, l->size - 4, crc);
  // The second layout is written through the parent's handle, the first through the device's own.
  U32 rc = VtmapiSetIscsiCfg(l->v2 ? muParentHdl : muHdl, reinterpret_cast<const U32*>(b.data()), l->size);
  if (rc != 0) return TmUtility::GetErrorStatusCode(rc);
  // Reading back replaces the held block with what the adapter now stores, in host order. A
  // failure of this read does not change the result of the write.
  GetBootCfg();
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::SetBootCfgInfo(ISCSI_BOOT_CFG_INFO const& info) { return SetZr3BootCfgInfo(info); }
