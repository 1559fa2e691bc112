// The Zr4 function's FCoE and iSCSI boot configuration images: read from the
// adapter's NVRAM, decoded from and encoded into the function's port block.
// Every value of a write is checked before the kept image is touched, so a
// refused write leaves the next read as it was.
#include "TmFunctionImp.h"

#include "TmFCoETypes.h"
#include "TmIscsiCfgTypes.h"
#include "TmPhysicalAdapter.h"
#include "TmRecordFields.h"
#include "TmUtility.h"

#include "TslyDebug.h"
#include "TslyUtils.h"
#include "VtmapiFcoeCfg.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kBootCfgLogProgress = 1;
constexpr uint32_t kBootCfgLogFailure = 4;
constexpr U32 kBootCfgDataNotFound = 235;

constexpr U32 kImageHeader = 4;
constexpr U32 kImagePorts = 4;
constexpr U32 kIscsiImageSize = 24580;
constexpr U32 kIscsiPortBlock = 6144;
constexpr U32 kFcoeImageSize = 8196;
constexpr U32 kFcoePortBlock = 2048;

// iSCSI port block.
constexpr U32 kIsOrder = 0, kIsFlags = 24, kIsTimeouts = 28, kIsVendorId = 32, kIsV4 = 536, kIsV6 = 592,
              kIsName = 816, kIsChapId = 1072, kIsChapSecret = 1328, kIsVlan = 1344, kIsMpio = 1348;
constexpr U32 kIsTargets[2] = {1816, 2840};
constexpr U32 kTgEnabled = 0, kTgPort = 4, kTgV4 = 40, kTgV6 = 44, kTgLun = 60, kTgName = 68, kTgChapId = 324,
              kTgChapSecret = 580;
constexpr U32 kTextField = 256, kBootCfgSecretField = 16;
constexpr U32 kFlChap = 1u << 0, kFlDhcpInit = 1u << 1, kFlDhcpTarget = 1u << 2, kFlIPv6 = 1u << 3,
              kFlHba = 1u << 4, kFlTimestamp = 1u << 7, kFlIndepPortal = 1u << 8;
constexpr U32 kMpioIndepName = 1u << 1;

// FCoE port block.
constexpr U32 kFcFlags = 36, kFcTimes = 40, kFcFip = 164, kFcWwnn = 168, kFcWwpn = 176, kFcTargets = 292,
              kFcTargetStride = 128;
constexpr U32 kFcFipDiscovery = 1u << 2;

U32 BootCfgGet32(const U8* b, U32 at) {
  U32 v;
  memcpy(&v, b + at, sizeof v);
  return v;
}
void BootCfgPut32(U8* b, U32 at, U32 v) { memcpy(b + at, &v, sizeof v); }
void SetBit(U8* b, U32 at, U32 bit, bool on) { BootCfgPut32(b, at, on ? (BootCfgGet32(b, at) | bit) : (BootCfgGet32(b, at) & ~bit)); }

// A text into its field, NUL-padded; a text of the full width has no terminator.
void BootCfgPutText(U8* b, U32 at, U32 width, const TslyString& s) {
  size_t n = static_cast<size_t>(s.GetLength());
  if (n > width) n = width;
  memset(b + at, 0, width);
  memcpy(b + at, s.GetString(), n);
}

// An address text as the 4 or 16 bytes of its field, network order.
bool BootCfgParseAddress(const TslyString& text, bool ipv6, U8 out[16]) {
  memset(out, 0, 16);
  if (ipv6) return IPv6StrToNum(text.GetString(), out);
  uint32_t v4 = 0;
  if (!IPv4StrToNum(text.GetString(), v4)) return false;
  memcpy(out, &v4, 4);
  return true;
}

TslyString BootCfgAddressText(const U8* at, bool ipv6) {
  TslyString text;
  if (ipv6)
    IPv6NumToStr(at, text);
  else
    IPv4NumToStr(at, text);
  return text;
}

}  // namespace

bool TmFunctionImp::BootCfgAdapterType(U32& type) {
  TmTslyObj* adapter = GetParent(kPhysicalDevice);
  if (adapter == nullptr) return false;
  type = static_cast<TmPhysicalAdapter*>(adapter)->NicType();
  return true;
}

// The offset of the function's port block in an image of `ports` blocks of
// `stride` bytes; false when the maker record gives no port count or a port
// beyond the image.
bool TmFunctionImp::BootCfgPortBlock(U32 stride, U32& offset) {
  if (mTslyAdapt.uMaxPhyPorts == 0) return false;
  const U32 p = static_cast<U8>(mTslyAdapt.tsly_info.function_no % mTslyAdapt.uMaxPhyPorts);
  if (p >= kImagePorts) return false;
  offset = kImageHeader + stride * p;
  return true;
}

// The function's port block of a kept image: notFound without an image, a
// parent adapter or a block inside an image of `size` bytes, eNotSupported
// on adapters other than the Zr4 family.
ErrorStatus TmFunctionImp::BootCfgBlock(U8* image, U32 length, U32 size, U32 stride, ErrorStatus notFound,
                                        U8*& block) {
  block = nullptr;
  if (image == nullptr) return notFound;
  U32 type = 0;
  if (!BootCfgAdapterType(type)) return notFound;
  if (type != kNIC_TSLYK8YXX) return eNotSupported;
  U32 at = 0;
  // An image shorter than the four port blocks is not the Zr4 image.
  if (length < size || !BootCfgPortBlock(stride, at)) return notFound;
  block = image + at;
  return eOk;
}

void TmFunctionImp::FreeFCoEBootCfg() {
  delete[] mpFCoEBootCfgBuffer;
  mpFCoEBootCfgBuffer = nullptr;
  muFCoEBootCfgLength = 0;
}

ErrorStatus TmFunctionImp::GetFCoEBootCfg() {
  U32 length = 0;
  U32 rc = VtmapiGetFcoeCfg(m_nicHdl, nullptr, &length);
  if (rc != 0) {
    LINENO_LOG.Print(kBootCfgLogFailure, "VtmapiGetFcoeCfg() call in TmFunctionImp::GetFCoEBootCfg()failed return code = %lu\r\n",
                     static_cast<unsigned long>(rc));
    FreeFCoEBootCfg();
    return rc == kBootCfgDataNotFound ? eVtmapiFCoEBootCfgNotFound : TmUtility::GetErrorStatusCode(rc);
  }
  FreeFCoEBootCfg();
  U8* image = new (std::nothrow) U8[length + 4]();
  if (image == nullptr) {
    LINENO_LOG.Print(kBootCfgLogFailure, "TmFunctionImp::GetFCoEBootCfg() no memory for %lu bytes\r\n",
                     static_cast<unsigned long>(length));
    return eMemAllocFailed;
  }
  U32 got = length;
  rc = VtmapiGetFcoeCfg(m_nicHdl, image, &got);
  if (rc != 0) {
    LINENO_LOG.Print(kBootCfgLogFailure, "VtmapiGetFcoeCfg() call in TmFunctionImp::GetFCoEBootCfg()failed return code = %lu\r\n",
                     static_cast<unsigned long>(rc));
    delete[] image;
    return TmUtility::GetErrorStatusCode(rc);
  }
  mpFCoEBootCfgBuffer = image;
  muFCoEBootCfgLength = length;
  U32 type = 0;
  if (!BootCfgAdapterType(type)) return eFailed;
  if (type != kNIC_TSLYK8YXX)
    for (U32 i = 0; i + 4 <= length; i += 4) BootCfgPut32(image, i, __builtin_bswap32(BootCfgGet32(image, i)));
  return eOk;
}

ErrorStatus TmFunctionImp::GetiSCSIBootCfg() {
  U32 length = 0;
  U32 rc = VtmapiGetIscsiCfg(m_nicHdl, nullptr, &length);
  if (rc != 0) return TmUtility::GetErrorStatusCode(rc);  // the last image stays
  delete[] mpiSCSIBootCfgBuffer;
  mpiSCSIBootCfgBuffer = nullptr;
  muiSCSIBootCfgLength = 0;
  // The device reads whole words: room for the last partial one.
  U8* image = new (std::nothrow) U8[(length + 3) & ~3u]();
  if (image == nullptr) return eMemAllocFailed;
  U32 got = length;
  rc = VtmapiGetIscsiCfg(m_nicHdl, reinterpret_cast<U32*>(image), &got);
  if (rc != 0) {
    LINENO_LOG.Print(kBootCfgLogProgress, "TmFunctionImp::GetiSCSIBootCfg: mpiSCSIBootCfgBuffer VtmapiGetIscsiCfg failed uRet  = %d \n ",
                     static_cast<int>(rc));
    delete[] image;
    return TmUtility::GetErrorStatusCode(rc);
  }
  mpiSCSIBootCfgBuffer = image;
  muiSCSIBootCfgLength = length;
  U32 type = 0;
  if (!BootCfgAdapterType(type)) return eFailed;
  if (type != kNIC_TSLYK8YXX)
    for (U32 i = 0; i + 4 <= length; i += 4) BootCfgPut32(image, i, __builtin_bswap32(BootCfgGet32(image, i)));
  return eOk;
}

// ---- FCoE ------------------------------------------------------------------------------

ErrorStatus TmFunctionImp::GetFCoEBootCfgInfo(FCOE_BOOT_CFG_INFO& info) {
  info.valid = 0;
  if (mpFCoEBootCfgBuffer == nullptr) GetFCoEBootCfg();
  U8* b = nullptr;
  ErrorStatus rc = BootCfgBlock(mpFCoEBootCfgBuffer, muFCoEBootCfgLength, kFcoeImageSize, kFcoePortBlock,
                                eVtmapiFCoEBootCfgNotFound, b);
  if (rc != eOk) return rc;
  info.FIPVLANDiscovery = (BootCfgGet32(b, kFcFlags) & kFcFipDiscovery) != 0;
  const U32 times = BootCfgGet32(b, kFcTimes);
  info.FabricDiscoveryTimeout = static_cast<U8>(times & 0xFF);
  info.LinkUpDelay = static_cast<U8>((times >> 8) & 0xFF);
  const U32 fip = BootCfgGet32(b, kFcFip);
  info.FIPPriority = static_cast<U8>((fip >> 13) & 0x7);
  info.FIPVLAN = static_cast<U16>(fip & 0xFFF);
  memcpy(info.WWNN, b + kFcWwnn, 8);
  memcpy(info.WWPN, b + kFcWwpn, 8);
  for (U32 i = 0; i < 8; ++i) {
    const U8* t = b + kFcTargets + kFcTargetStride * i;
    info.BootSourceInfo[i].Enabled = (BootCfgGet32(t, 0) & 1) != 0;
    memcpy(info.BootSourceInfo[i].WWPN, t + 4, 8);
    info.BootSourceInfo[i].LUN = static_cast<U16>(BootCfgGet32(t, 12) & 0xFFFF);
  }
  info.valid = 1;
  return eOk;
}

ErrorStatus TmFunctionImp::SetFCoEBootCfgInfo(const FCOE_BOOT_CFG_INFO& info) {
  // Checked before anything is read or changed.
  if (info.FIPPriority > 7 || info.FIPVLAN >= 4096) return eSetFCoEBootCfgFailed;
  GetFCoEBootCfg();
  U8* kept = nullptr;
  ErrorStatus rc = BootCfgBlock(mpFCoEBootCfgBuffer, muFCoEBootCfgLength, kFcoeImageSize, kFcoePortBlock,
                                eVtmapiFCoEBootCfgNotFound, kept);
  if (rc != eOk) return rc;
  // The image is built in a copy: the kept image changes only by the next read.
  std::vector<U8> image(mpFCoEBootCfgBuffer, mpFCoEBootCfgBuffer + kFcoeImageSize);
  U8* b = image.data() + (kept - mpFCoEBootCfgBuffer);
  SetBit(b, kFcFlags, kFcFipDiscovery, info.FIPVLANDiscovery);
  BootCfgPut32(b, kFcTimes, static_cast<U32>(info.LinkUpDelay) * 256 + info.FabricDiscoveryTimeout);
  BootCfgPut32(b, kFcFip, static_cast<U32>(info.FIPPriority) * 8192 + info.FIPVLAN);
  memcpy(b + kFcWwnn, info.WWNN, 8);
  memcpy(b + kFcWwpn, info.WWPN, 8);
  for (U32 i = 0; i < 8; ++i) {
    U8* t = b + kFcTargets + kFcTargetStride * i;
    SetBit(t, 0, 1, info.BootSourceInfo[i].Enabled);
    memcpy(t + 4, info.BootSourceInfo[i].WWPN, 8);
    BootCfgPut32(t, 12, info.BootSourceInfo[i].LUN);
  }
  U32 uRet = VtmapiSetFcoeCfg(m_nicHdl, reinterpret_cast<U32*>(image.data()), kFcoeImageSize);
  if (uRet != 0) {
    LINENO_LOG.Print(kBootCfgLogFailure, "VtmapiSetFcoeCfg() call in TmFunction::SetFCoEBootCfgInfo()failed return code = %lu\r\n",
                     static_cast<unsigned long>(uRet));
    return TmUtility::GetErrorStatusCode(uRet);
  }
  GetFCoEBootCfg();
  return eOk;
}

// ---- iSCSI -----------------------------------------------------------------------------

ErrorStatus TmFunctionImp::GetiSCSIBootCfgInfo(ISCSI_BOOT_CFG_INFO& info) {
  info.valid = 0;
  if (mpiSCSIBootCfgBuffer == nullptr) GetiSCSIBootCfg();
  U8* b = nullptr;
  ErrorStatus rc = BootCfgBlock(mpiSCSIBootCfgBuffer, muiSCSIBootCfgLength, kIscsiImageSize, kIscsiPortBlock,
                                eVtmapiiSCSIBootCfgNotFound, b);
  if (rc != eOk) return rc;
  const U32 p = static_cast<U32>(b - mpiSCSIBootCfgBuffer - kImageHeader) / kIscsiPortBlock;
  const U32 flags = BootCfgGet32(b, kIsFlags);
  info.ChapAuthentication = (flags & kFlChap) != 0;
  info.UseDHCPForInitiator = (flags & kFlDhcpInit) != 0;
  info.UseDHCPForTargetInfo = (flags & kFlDhcpTarget) != 0;
  info.HBAMode = (flags & kFlHba) != 0;
  info.UseTCPTimestamp = (flags & kFlTimestamp) != 0;
  info.MPIOInfo.UseIndependentTargetPortal = (flags & kFlIndepPortal) != 0;
  info.TargetAsFirstHDD = (BootCfgGet32(b, kIsOrder) & 0xF) != p;
  info.DHCPVendorID = FieldText(b + kIsVendorId, kTextField);
  const U32 timeouts = BootCfgGet32(b, kIsTimeouts);
  info.DHCPRequestTimeout = static_cast<U16>(timeouts & 0xFFFF);
  info.TargetLoginTimeout = static_cast<U16>(timeouts >> 16);
  const bool ipv6 = (flags & kFlIPv6) != 0;
  info.IPMode = ipv6 ? 2 : 1;
  if (!info.UseDHCPForInitiator) {
    TslyString* addrs[] = {&info.IPAddress, &info.IPSubnetMask, &info.IPGateway, &info.IPDNS1, &info.IPDNS2};
    for (U32 i = 0; i < 5; ++i) *addrs[i] = BootCfgAddressText(ipv6 ? b + kIsV6 + 16 * i : b + kIsV4 + 4 * i, ipv6);
  }
  info.MPIOInfo.UseIndependentTargetName = (BootCfgGet32(b, kIsMpio) & kMpioIndepName) != 0;
  info.VLANID = static_cast<U16>(BootCfgGet32(b, kIsVlan));
  info.InitiatorName = FieldText(b + kIsName, kTextField);
  info.ChapID = FieldText(b + kIsChapId, kTextField);
  info.ChapSecret = FieldText(b + kIsChapSecret, kBootCfgSecretField);
  for (U32 i = 0; i < 2; ++i) {
    const U8* t = b + kIsTargets[i];
    ISCSI_BOOT_SOURCE_INFO& s = info.BootSourceInfo[i];
    s.Enabled = (BootCfgGet32(t, kTgEnabled) & 1) != 0;
    s.Address = BootCfgAddressText(ipv6 ? t + kTgV6 : t + kTgV4, ipv6);
    s.TCPPort = static_cast<U16>(BootCfgGet32(t, kTgPort));
    s.LUN = static_cast<U16>(BootCfgGet32(t, kTgLun) & 0xFFFF);
    s.Name = FieldText(t + kTgName, kTextField);
    s.ChapID = FieldText(t + kTgChapId, kTextField);
    s.ChapSecret = FieldText(t + kTgChapSecret, kBootCfgSecretField);
  }
  info.valid = 1;
  return eOk;
}

ErrorStatus TmFunctionImp::SetiSCSIBootCfgInfo(const ISCSI_BOOT_CFG_INFO& info) {
  const bool ipv6 = info.IPMode == 2;
  // Every address is parsed before anything is read or changed.
  U8 initiator[5][16] = {};
  if (!info.UseDHCPForInitiator) {
    const TslyString* addrs[] = {&info.IPAddress, &info.IPSubnetMask, &info.IPGateway, &info.IPDNS1, &info.IPDNS2};
    for (U32 i = 0; i < 5; ++i)
      if (!BootCfgParseAddress(*addrs[i], ipv6, initiator[i]))
        return ipv6 ? eSetBootCfgInitiatorIPv6Failed : eSetBootCfgInitiatorIPv4Failed;
  }
  U8 target[2][16] = {};
  for (U32 i = 0; i < 2; ++i)
    if (!BootCfgParseAddress(info.BootSourceInfo[i].Address, ipv6, target[i]))
      return ipv6 ? eInvalidBootSrcIP6AddFailed : eInvalidBootSrcIP4AddFailed;

  GetiSCSIBootCfg();
  U8* kept = nullptr;
  ErrorStatus rc = BootCfgBlock(mpiSCSIBootCfgBuffer, muiSCSIBootCfgLength, kIscsiImageSize, kIscsiPortBlock,
                                eVtmapiiSCSIBootCfgNotFound, kept);
  if (rc != eOk) return rc;
  const U32 at = static_cast<U32>(kept - mpiSCSIBootCfgBuffer);
  const U32 p = (at - kImageHeader) / kIscsiPortBlock;
  std::vector<U8> image(mpiSCSIBootCfgBuffer, mpiSCSIBootCfgBuffer + kIscsiImageSize);
  U8* b = image.data() + at;
  SetBit(b, kIsFlags, kFlChap, info.ChapAuthentication);
  SetBit(b, kIsFlags, kFlDhcpInit, info.UseDHCPForInitiator);
  SetBit(b, kIsFlags, kFlDhcpTarget, info.UseDHCPForTargetInfo);
  SetBit(b, kIsFlags, kFlHba, info.HBAMode);
  SetBit(b, kIsFlags, kFlTimestamp, info.UseTCPTimestamp);
  SetBit(b, kIsFlags, kFlIndepPortal, info.MPIOInfo.UseIndependentTargetPortal);
  SetBit(b, kIsFlags, kFlIPv6, ipv6);
  BootCfgPut32(b, kIsOrder, (BootCfgGet32(b, kIsOrder) & ~0xFu) | ((info.TargetAsFirstHDD ? p + 4 : p) & 0xF));
  BootCfgPutText(b, kIsVendorId, kTextField, info.DHCPVendorID);
  BootCfgPut32(b, kIsTimeouts, static_cast<U32>(info.TargetLoginTimeout) << 16 | info.DHCPRequestTimeout);
  if (!info.UseDHCPForInitiator)
    for (U32 i = 0; i < 5; ++i) {
      if (ipv6)
        memcpy(b + kIsV6 + 16 * i, initiator[i], 16);
      else
        memcpy(b + kIsV4 + 4 * i, initiator[i], 4);
    }
  SetBit(b, kIsMpio, kMpioIndepName, info.MPIOInfo.UseIndependentTargetName);
  BootCfgPut32(b, kIsVlan, info.VLANID);
  BootCfgPutText(b, kIsName, kTextField, info.InitiatorName);
  BootCfgPutText(b, kIsChapId, kTextField, info.ChapID);
  BootCfgPutText(b, kIsChapSecret, kBootCfgSecretField, info.ChapSecret);
  LINENO_LOG.Print(kBootCfgLogProgress, "TmFunctionImp::SetiSCSIBootCfgInfo: %s VLANID %u\n",
                   FieldText(m_AdaptEx.adap_info.title, sizeof m_AdaptEx.adap_info.title).GetString(),
                   static_cast<unsigned>(info.VLANID));
  for (U32 i = 0; i < 2; ++i) {
    U8* t = b + kIsTargets[i];
    const ISCSI_BOOT_SOURCE_INFO& s = info.BootSourceInfo[i];
    SetBit(t, kTgEnabled, 1, s.Enabled);
    if (ipv6)
      memcpy(t + kTgV6, target[i], 16);
    else
      memcpy(t + kTgV4, target[i], 4);
    BootCfgPut32(t, kTgPort, s.TCPPort);
    BootCfgPut32(t, kTgLun, s.LUN);
    BootCfgPutText(t, kTgName, kTextField, s.Name);
    BootCfgPutText(t, kTgChapId, kTextField, s.ChapID);
    BootCfgPutText(t, kTgChapSecret, kBootCfgSecretField, s.ChapSecret);
    // The CHAP secret is not logged.
    LINENO_LOG.Print(kBootCfgLogProgress, "TmFunctionImp::SetiSCSIBootCfgInfo: target %u enabled %d port %u lun %u\n", i + 1,
                     s.Enabled ? 1 : 0, static_cast<unsigned>(s.TCPPort), static_cast<unsigned>(s.LUN));
  }
  U32 uRet = VtmapiSetIscsiCfg(m_nicHdl, reinterpret_cast<const U32*>(image.data()), kIscsiImageSize);
  if (uRet != 0) return TmUtility::GetErrorStatusCode(uRet);
  GetiSCSIBootCfg();
  return eOk;
}
