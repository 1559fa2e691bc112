// The NIC device: set-up by its function, refresh, the information record,
// the extended link status and the address lists.
#include "TmNdisDeviceImp.h"
#include "TmKeptReads.h"

#include "TmRecordFields.h"
#include "TmHost.h"
#include "TmHostImp.h"  // GetTmHost
#include "TmNdisDevice.h"
#include "TmPhysicalAdapterTypes.h"  // eNicType
#include "TmUtility.h"

#include "TslyDebug.h"
#include "TslyTimer.h"
#include "TslyUtils.h"
#include "VtmapiService.h"
#include "VtmapiStatistics.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

// Sets up the NIC device and answers questions about its identity, link and addresses.
// SetIdAndHandle must run first: it stores the handle used by the device reads, fills the adapter
// record m_AdaptEx and ends in refresh, which for NIC type 101 also loads the owned maker record
// and the link status. GetNdisInfo then mixes that stored record with a fresh link status and
// address list, so its parts can differ in age. The refresh also marks the cached driver
// parameters as stale, which the parameter code checks before reusing them.
constexpr uint32_t kNdisLogFailure = 4;
constexpr uint32_t kNdisLogDetail = 8;

constexpr U32 kNdisAllFlags = 0xFFFFFFFF;
constexpr U32 kNicTypeTslyEx = 101;
constexpr U32 kNdisAdapterInfoVersion = 16;
constexpr U32 kTslyAdapterInfoVersion = 13;
constexpr U32 kNdisLinkStatusVersion = 4;
constexpr U32 kIpInfoAddresses = 0;
constexpr U32 kIpInfoGateways = 2;
constexpr U32 kAddressBufferStep = 260;

bool IsZr4Record(const Vt_ADAPTER_INFO_EX& a) { return a.adap_info.nic_type == kNIC_TSLYK8YXX; }

}  // namespace

bool Is25or100GAdapter(const Vt_ADAPTER_INFO_EX& adapterInfoEx) {
  return IsZr4Record(adapterInfoEx) &&
         (adapterInfoEx.device_id == 0x1656 || adapterInfoEx.device_id == 0x1644);
}

// The adapter record starts value-initialised and the handle is 0, so the object is of no use
// until SetIdAndHandle has run. The refresh flag starts true because no parameters have been
// cached yet.
TmNdisDeviceImp::TmNdisDeviceImp(TmNdisDevice* pApiObj)
    : TmNdisDeviceOps(pApiObj, kNDIS),
      muHdl(0),
      m_AdaptEx(),
      mpTslyAdapt(nullptr),
      m_LinkStatusEx(),
      mbRefreshCache(true) {
  TslySmartTimer timer("TmNdisDeviceImp::TmNdisDeviceImp()", 300);
}

TmNdisDeviceImp::~TmNdisDeviceImp() {
  TslySmartTimer timer("TmNdisDeviceImp::~TmNdisDeviceImp()", 300);
  delete mpTslyAdapt;
  mpTslyAdapt = nullptr;
  mAdvParams.clear();
  mVtEnumAdvParams.clear();
}

// Guards the parameter calls and the maker's statistics; it relies on m_AdaptEx having been filled
// by SetIdAndHandle.
bool TmNdisDeviceImp::IsTessalyType() const {
  U32 t = m_AdaptEx.adap_info.nic_type;
  return t == kNIC_TSLYK373 || t == kNIC_TSLYK8V47 || t == kNIC_TSLYK8YXX || t == kNicTypeTslyEx;
}

// Takes the adapter record from the caller or reads it by handle, registers the current MAC text
// with the host, then lets refresh decide the result.
ErrorStatus TmNdisDeviceImp::SetIdAndHandle(const char* sId, U32 uHdl,
                                            Vt_ADAPTER_INFO_EX* pAdaptInfo) {
  SetId(TslyString(sId));
  muHdl = uHdl;
  GetSequenceNumberFromSM();
  if (pAdaptInfo != nullptr) {
    // The record is copied, so the caller's one need not outlive this call.
    m_AdaptEx = *pAdaptInfo;
    LINENO_LOG.Print(kNdisLogDetail,
                     "TmNdisDeviceImp::SetIdAndHandle:  pAdaptInfo->adap_info.nic_typee = %u\r\n",
                     m_AdaptEx.adap_info.nic_type);
  } else {
    memset(&m_AdaptEx, 0, sizeof m_AdaptEx);
    m_AdaptEx.version = kNdisAdapterInfoVersion;
    U32 uRet = TmKeptReads::GetPhyNic(muHdl, &m_AdaptEx);
    if (uRet != 0) {
      LINENO_LOG.Print(kNdisLogFailure,
                       "VtmapiGetPhyNic() call in TmNdisDeviceImp::SetIdAndHandle()failed return "
                       "code = %lu\r\n",
                       static_cast<unsigned long>(uRet));
      // A failed read leaves version 0 in the record, and the return below skips both the MAC
      // registration and the refresh.
      m_AdaptEx.version = 0;
      return TmUtility::GetErrorStatusCode(uRet);
    }
    LINENO_LOG.Print(kNdisLogDetail,
                     "TmNdisDeviceImp::SetIdAndHandle:  VtmapiGetPhyNic m_AdaptEx.adap_info.nic_type = "
                     "%u\r\n",
                     m_AdaptEx.adap_info.nic_type);
  }
  TslyString mac = MacText(m_AdaptEx.adap_info.current_mac_addr);
  {
    // Without a host object the MAC is simply not registered; the set-up goes on.
    TmHostPtr host = GetTmHost();
    if (host != nullptr) host->AddMACAddrToMap(mac);
  }
  return refresh(kNdisAllFlags);
}

// For a NIC type other than 101 this only marks the parameter cache as stale. The adapter record
// m_AdaptEx is not read again for any type.
ErrorStatus TmNdisDeviceImp::refresh(U32 /*uFlags*/) {
  TslySmartTimer timer("TmNdisDeviceImp::refresh()", 300);
  if (m_AdaptEx.adap_info.nic_type == kNicTypeTslyEx) {
    Vt_TSLY_ADAPTER_INFO_EX tslyInfo;
    memset(&tslyInfo, 0, sizeof tslyInfo);
    tslyInfo.version = kTslyAdapterInfoVersion;
    U32 uRet = TmKeptReads::GetTSLYNicInfoEx(muHdl, &tslyInfo);
    if (uRet != 0) {
      LINENO_LOG.Print(kNdisLogFailure,
                       "VtmapiGetTSLYNicInfoEx() call in TmNdisDeviceImp::refresh()failed return code "
                       "= %lu\r\n",
                       static_cast<unsigned long>(uRet));
      return TmUtility::GetErrorStatusCode(uRet);
    }
    Vt_TSLY_ADAPTER_INFO_EX* copy = new (std::nothrow) Vt_TSLY_ADAPTER_INFO_EX(tslyInfo);
    // The old record is deleted only once its replacement exists, so a failed read or allocation
    // keeps the previous maker data and leaves the pointer valid.
    if (copy == nullptr) return eMemAllocFailed;
    delete mpTslyAdapt;
    mpTslyAdapt = copy;
    memset(&m_LinkStatusEx, 0, sizeof m_LinkStatusEx);
    m_LinkStatusEx.version = kNdisLinkStatusVersion;
    uRet = TmKeptReads::RetrieveLinkStatusEx(muHdl, &m_LinkStatusEx);
    if (uRet != 0) {
      // A failed link status read does not fail the refresh: version 0 is left in the stored
      // record and the call still returns eOk.
      m_LinkStatusEx.version = 0;
      LINENO_LOG.Print(kNdisLogFailure,
                       "VtmapiRetrieveLinkStatusEx() call in TmNdisDeviceImp::refresh()failed return "
                       "code = %lu\r\n",
                       static_cast<unsigned long>(uRet));
    }
  }
  // Makes the next GetTslyNicParams read the adapter unless its caller accepts cached values. The
  // error returns above leave the flag as it was.
  mbRefreshCache = true;
  return eOk;
}

// Names, driver texts, MACs and MTU come from the stored adapter record, while link state and IPv4
// addresses are read now. No failure ends the call early, so valid becomes 1 even when the link
// status could not be read.
ErrorStatus TmNdisDeviceImp::GetNdisInfo(NDIS_R_INFO& info) {
  info.valid = 0;
  Vt_LINK_STATUS_EX linkStatus;
  memset(&linkStatus, 0, sizeof linkStatus);
  linkStatus.version = kNdisLinkStatusVersion;
  U32 uRet = TmKeptReads::RetrieveLinkStatusEx(muHdl, &linkStatus);
  if (uRet != 0) {
    // An unreadable link status is reported as driver not loaded and link down.
    info.DriverLoaded = false;
    info.LinkState = kLinkDown;
    LINENO_LOG.Print(kNdisLogFailure,
                     "VtmapiRetrieveLinkStatusEx() call in TmNdisDeviceImp::GetNdisInfo()failed return "
                     "code = %lu\r\n",
                     static_cast<unsigned long>(uRet));
  } else {
    info.DriverLoaded = linkStatus.driver_loaded != 0;
    info.LinkState = linkStatus.link_status.link_status == 1 ? kLinkUp : kLinkDown;
  }

  const Vt_ADAPTER_INFO& ai = m_AdaptEx.adap_info;
  info.InstanceId = msId;
  info.Description = FieldText(ai.description, sizeof ai.description);
  info.Title = FieldText(ai.title, sizeof ai.title);
  info.DriverVersion = FieldText(ai.driver_version, sizeof ai.driver_version);
  info.DriverName = FieldText(m_AdaptEx.driver_name, sizeof m_AdaptEx.driver_name);
  TmUtility::GetDriverDate(info.DriverName, info.DriverDate);
  info.ProductName = FieldText(ai.product_name, sizeof ai.product_name);
  info.SubnetMask = FieldText(ai.subnet_mask, sizeof ai.subnet_mask);
  info.DefaultGateway = FieldText(ai.default_gateway, sizeof ai.default_gateway);
  info.dhcp_enabled = ai.dhcp_enabled;
  // Default for devices without a maker record; the block near the end replaces it when
  // mpTslyAdapt is set.
  info.DuplexMode = 0;
  info.RSSCaps = 0;

  info.IPV4Addrs.clear();
  info.IPV6Addrs.clear();
  std::vector<TslyString> v4;
  // If the list cannot be read, IPV4Addrs stays empty. Entries that IsIPv4Addr rejects are logged
  // but not reported.
  if (GetIpV4Addresses(v4)) {
    for (const TslyString& addr : v4) {
      LINENO_LOG.Print(kNdisLogDetail, "TmNdisDeviceImp::GetNdisInfo() ipV4Info = %s\r\n",
                       addr.GetString());
      if (IsIPv4Addr(addr)) info.IPV4Addrs.push_back(addr);
    }
  }
  // At most one IPv6 address is reported, the one held in the stored adapter record.
  if (m_AdaptEx.ipv6.valid != 0) {
    TslyString v6 = TmUtility::GetIPv6Address(m_AdaptEx.ipv6);
    if (!v6.IsEmpty()) info.IPV6Addrs.push_back(v6);
    LINENO_LOG.Print(kNdisLogDetail, "TmNdisDeviceImp::GetNdisInfo() ipV6Info = %s\r\n", v6.GetString());
  }

  if (mpTslyAdapt != nullptr) {
    info.MaxSpeed = mpTslyAdapt->MaxSpeed;
    info.DuplexMode = mpTslyAdapt->tsly_info.duplex_mode;
  }
  info.MACAddress = MacText(ai.current_mac_addr);
  info.PermanentMacAddr = MacText(ai.permanent_mac_addr);
  info.MTU = m_AdaptEx.mtu;
  info.valid = 1;
  return eOk;
}

// On success this also replaces the stored m_LinkStatusEx; on failure both it and info keep their
// contents.
U32 TmNdisDeviceImp::GetLinkStatusExInfo(LINK_STATUS_EX& info) {
  return ReadLinkStatusEx(LINENO_LOG, "TmNdisDeviceImp", muHdl, m_LinkStatusEx, info);
}

// Reads into a buffer that grows by 260 bytes for each short-buffer answer (260, 520, 780 and so
// on), then splits it into texts. Nothing is appended to the caller's list unless the read
// succeeds.
bool TmNdisDeviceImp::GetAddresses(U32 kind, std::vector<TslyString>& strIPAddrs) {
  U32 size = kAddressBufferStep;
  std::vector<char> buffer;
  for (;;) {
    try {
      buffer.assign(size, '\0');
    } catch (const std::bad_alloc&) {
      return false;
    }
    // Set again on every pass because the call receives it by pointer and may change it; size
    // keeps the real capacity for the bounds below.
    U32 length = size;
    U32 uRet = VtmapiGetIpAddrInfo(muHdl, kind, buffer.data(), &length);
    if (uRet == VTMAPI_BUFSHORT) {
      size += kAddressBufferStep;
      continue;
    }
    if (uRet != 0) return false;
    // The texts one after another; an empty text or the returned length ends
    // them (never past the buffer itself).
    size_t end = length < size ? length : size;
    size_t pos = 0;
    while (pos < end && buffer[pos] != '\0') {
      size_t n = strnlen(&buffer[pos], size - pos);
      strIPAddrs.push_back(TslyString(std::string(&buffer[pos], n)));
      pos += n + 1;
    }
    return true;
  }
}

bool TmNdisDeviceImp::GetIpV4Addresses(std::vector<TslyString>& strIPAddrs) {
  return GetAddresses(kIpInfoAddresses, strIPAddrs);
}

bool TmNdisDeviceImp::GetGatewayIpAddresses(std::vector<TslyString>& strIPAddrs) {
  return GetAddresses(kIpInfoGateways, strIPAddrs);
}

// Hands out a copy of the stored record without asking the device, so it is as old as the set-up.
ErrorStatus TmNdisDeviceImp::GetVtAdapterInfo(Vt_ADAPTER_INFO_EX& pAdapt) {
  pAdapt = m_AdaptEx;
  return eOk;
}

bool TmNdisDeviceImp::IsZr4() { return IsZr4Record(m_AdaptEx); }

U32 TmNdisDeviceImp::IsNdisBoundTo(TslyString& /*ProtocolName*/, U32* /*bYes*/) { return 0; }

// A null prefix is printed as an empty one. The base class part is printed under the extended
// name, followed by the pointer member and then the record it refers to.
void TmNdisDeviceImp::PrintMemory(const char* szPrefix) {
  TslyString name;
  name.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmNdisDeviceImp");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", name.GetString(), static_cast<void*>(this),
                   EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(name);
  LINENO_LOG.Print("%s.%s(%p) at address[%p - 0x%x].\r\n", name.GetString(), "mpTslyAdapt",
                   static_cast<void*>(mpTslyAdapt), static_cast<void*>(&mpTslyAdapt),
                   EndAddress(&mpTslyAdapt, sizeof mpTslyAdapt));
  LINENO_LOG.Print("%s.%s referencing address[%p - 0x%x].\r\n", name.GetString(), "mpTslyAdapt",
                   static_cast<void*>(mpTslyAdapt),
                   EndAddress(mpTslyAdapt, sizeof(Vt_TSLY_ADAPTER_INFO_EX)));
}
