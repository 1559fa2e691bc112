// A NIC device of the model: reading its records through the host API and
// answering from them.
#include "NdisImp.h"

#include <cstring>

#include "CliDebugLog.h"
#include "CliSync.h"
#include "DataConvertorUtil.h"
#include "Function.h"
#include "FunctionImp.h"
#include "Host.h"
#include "PhysicalAdapter.h"
#include "Utility.h"

namespace {

// Copies a text into a fixed field, cut to fit and terminated.
void NdisCopyField(char* field, size_t size, const char* text) {
  // Searching at most size - 1 characters leaves room for a terminator: with size 4 and "abcdef",
  // n is 3, "abc" is copied and one zero follows. size must be at least 1, since size - 1 would
  // wrap at 0. The memset clears the whole rest of the field, so no older bytes stay behind the
  // text.
  const size_t n = strnlen(text, size - 1);
  memcpy(field, text, n);
  memset(field + n, 0, size - n);
}

// A fixed field of a packed record as a text (it need not be terminated).
template <size_t N>
TslyStringT<char> NdisFieldText(const char (&field)[N]) {
  // N comes from the array type, so a plain pointer does not compile here. A field of 4 filled
  // with "ABCD" and no zero gives exactly those four characters, because strnlen stops at N.
  return TslyStringT<char>(std::string(field, strnlen(field, N)));
}

}  // namespace

// Zeroed records count as not yet read: the getters test a valid or Version member and refuse to
// answer while it is 0. m_Info is left out of the memset calls because it holds text objects and
// vectors, which must not be overwritten bytewise.
NdisImp::NdisImp(DataObject* owner) : DataObjectImp(owner) {
  memset(&m_NdisRecord, 0, sizeof m_NdisRecord);
  memset(&m_VltnStats, 0, sizeof m_VltnStats);
  memset(&m_GeneralRecord, 0, sizeof m_GeneralRecord);
  memset(&m_LinkRecord, 0, sizeof m_LinkRecord);
  memset(&m_LinkStatus, 0, sizeof m_LinkStatus);
  memset(&m_CustomStats, 0, sizeof m_CustomStats);
  memset(&m_IeeeStats, 0, sizeof m_IeeeStats);
  memset(&m_GeneralStats, 0, sizeof m_GeneralStats);
  memset(&m_OffloadStats, 0, sizeof m_OffloadStats);
  memset(&m_TeamStats, 0, sizeof m_TeamStats);
  memset(&m_DriverInfo, 0, sizeof m_DriverInfo);
  memset(&m_FunctionRecord, 0, sizeof m_FunctionRecord);
  ClearStatsBaseline();
}

NdisImp::~NdisImp() = default;

// Several statistics calls take the host's handle beside the device's. Without a host above this
// device the answer is 0.
uint32_t NdisImp::HostHandle() {
  DataObject* host = GetParentHost();
  return host != nullptr ? host->GetHandle() : 0;
}

// Refreshes the device in a fixed order: host type, driver info, settings object, the parent
// function's record, then the live data. A failure to get the settings object returns before the
// function record is touched, so the previous one stays in use.
uint32_t NdisImp::ReInit(uint32_t flags, bool) {
  ScopedLock lock(&mCS);
  // All bits set asks for a full refresh. The parameter list and the info are only marked stale
  // here; the next call that needs them, such as GetAdvConfig or GetNdisInfo, reads them again.
  if (flags == 0xFFFFFFFF) {
    m_DriverInfo.Valid = 0;
    m_ParamsLoaded = false;
    m_Info.Valid = 0;
  }
  // The methods limited to Windows compare this cached value with 0. It has to be set before
  // UpdateLiveData runs below, which tests it too.
  SetCachedHostOSType(GetHostOSType());
  UpdateDriverInfo();
  CmdSettingsObj* profile = nullptr;
  uint32_t status = GetCmdSettingsObj(profile, false);
  if (status != 0) return status;
  memset(&m_FunctionRecord, 0, sizeof m_FunctionRecord);
  m_FunctionRecord.Version = 1;
  status = GetParentFunctionInfo(m_FunctionRecord);
  // A successful status with Version 0 counts as a failure as well. Version is then set to 0,
  // which is what GetBDFValues and GetBusDevicePort test before they answer.
  if (status != 0 || m_FunctionRecord.Version == 0) {
    TslyDebugPelorCli::Print(4, "GAM_GetFunctionInfosByHandle() call in NdisImp::ReInit() failed return code = %lu\r\n",
                             static_cast<unsigned long>(status));
    TslyDebugPelorCli::Print(8, "GAM_GetFunctionInfosByHandle NdisImp::ReInit(): FAILED status = %d.\n",
                             static_cast<int>(status));
    m_FunctionRecord.Version = 0;
    return kModelNotFound;
  }
  // The status is dropped on purpose of the flow here: a host with suspended live data makes
  // UpdateLiveData refuse, yet ReInit still answers 0.
  UpdateLiveData();
  return 0;
}

// Reads the device's record and its IP addresses from the host, then derives the offload list from
// m_LinkStatus as it stands. GetNdisInfo and UpdateLiveData therefore read the link status before
// they get here.
uint32_t NdisImp::UpdateInfoData() {
  ScopedLock lock(&mCS);
  memset(&m_NdisRecord, 0, sizeof m_NdisRecord);
  m_NdisRecord.Version = 1;
  GAM_STATUS st = GAM_GetNdisInfoByHandle(GetHandle(), &m_NdisRecord);
  if (st != 0) {
    m_NdisRecord.Version = 0;
    TslyDebugPelorCli::Print(4, "NdisImp::UpdateInfoData(): GAM_GetNdisInfoByHandle() call failed with status = %u.",
                             static_cast<unsigned>(st));
    return kModelNoAnswer;
  }
  m_Info.TeamMemberState = static_cast<int32_t>(m_NdisRecord.TeamMemberState);
  m_Info.DriverVersion = NdisFieldText(m_NdisRecord.DriverVersion);
  m_Info.DriverDate = NdisFieldText(m_NdisRecord.DriverDate);
  m_Info.DriverName = NdisFieldText(m_NdisRecord.DriverName);
  m_Info.DriverLoaded = m_NdisRecord.DriverLoaded != 0 ? 1 : 0;

  m_Info.IPv4Addresses.clear();
  m_Info.IPv6Addresses.clear();
  uint32_t count = 0;
  // The null array asks only for the count; a second call fills the records. A failure of this
  // first call is logged and leaves both address lists empty, while a failure of the second ends
  // the method before Valid is set.
  st = GAM_GetNdisIPAddresses(GetHandle(), &count, nullptr);
  if (st != 0) {
    TslyDebugPelorCli::Print(4, "NdisImp::UpdateInfoData(): GAM_GetNdisIPAddresses() call failed with status = %u.",
                             static_cast<unsigned>(st));
  } else if (count > 0) {
    std::vector<GAM_IPADDR> records(count);
    std::vector<GAM_IPADDR*> pointers(count);
    memset(records.data(), 0, count * sizeof(GAM_IPADDR));
    for (uint32_t i = 0; i < count; ++i) pointers[i] = &records[i];
    uint32_t filled = count;
    st = GAM_GetNdisIPAddresses(GetHandle(), &filled, pointers.data());
    if (st != 0) {
      TslyDebugPelorCli::Print(4, "NdisImp::UpdateInfoData(): GAM_GetNdisIPAddresses() call failed with status = %u.",
                               static_cast<unsigned>(st));
      return kModelNoAnswer;
    }
    // The number of addresses can change between the two calls. With count 2 and filled 3 the loop
    // still stops at 2, the size of the array.
    if (filled > count) filled = count;
    for (uint32_t i = 0; i < filled; ++i) {
      // Family 2 is IPv4. IPv6 has the number 23 on Windows and 10 on Linux, so both are accepted
      // whatever system the host runs. Addresses of other families are left out.
      const uint16_t family = records[i].sin_family;
      if (family == 2)
        m_Info.IPv4Addresses.push_back(gu_GamIP_Address_ToString(records[i]));
      else if (family == 23 || family == 10)
        m_Info.IPv6Addresses.push_back(gu_GamIP_Address_ToString(records[i]));
    }
  }
  if (m_NdisRecord.TerVaneIP.sin_family == 2)
    m_Info.TerVaneIPv4 = gu_GamIP_Address_ToString(m_NdisRecord.TerVaneIP);
  else
    m_Info.TerVaneIPv6 = gu_GamIP_Address_ToString(m_NdisRecord.TerVaneIP);

  // The offloads: from the link status in the layout the host's release
  // reports, receive-side scaling from the device's record.
  OSVersionInfo os;
  memset(&os, 0, sizeof os);
  // IsVistaOrLater runs only on a record that was read; if GetSystemInfo fails, newer is false and
  // the older layout is used.
  const bool newer = GetSystemInfo(os) == 0 && gUtil.IsVistaOrLater(os);
  m_Info.OffloadCaps.Empty();
  // The host's own value is replaced by one derived from the link status. NdisImp::IsTOESupported
  // reads this member, so its answer depends on this method having run.
  m_NdisRecord.IsTOESupported = 0;
  // Puts a comma before every entry but the first: with TOE, LSO and RSS present the text becomes
  // "TOE,LSO,RSS".
  auto add = [this](const char* cap) {
    if (!m_Info.OffloadCaps.IsEmpty()) m_Info.OffloadCaps += ",";
    m_Info.OffloadCaps += cap;
  };
  if (gUtil.IsTOESupported(newer, m_LinkStatus)) {
    add("TOE");
    m_NdisRecord.IsTOESupported = 1;
  }
  if (gUtil.IsLSOSupported(newer, m_LinkStatus)) add("LSO");
  if (gUtil.IsChecksumOffloadSupported(newer, m_LinkStatus)) add("CO");
  if ((m_NdisRecord.OffloadCapabilities & 0x8) != 0) add("RSS");
  // Set last, so that an early return above does not mark a half-filled record as valid.
  m_Info.Valid = 1;
  return 0;
}

// Makes no host call: it rebuilds the driver fields from m_NdisRecord and m_LinkStatus. When it
// follows UpdateInfoData, its DriverLoaded replaces the one taken from the device's record, and it
// is 0 while the link status is not valid.
uint32_t NdisImp::UpdateDriverInfo() {
  ScopedLock lock(&mCS);
  m_Info.DriverName = NdisFieldText(m_NdisRecord.DriverName);
  m_Info.DriverVersion = NdisFieldText(m_NdisRecord.DriverVersion);
  m_Info.DriverDate = NdisFieldText(m_NdisRecord.DriverDate);
  m_Info.DriverLoaded = m_LinkStatus.valid != 0 ? static_cast<int32_t>(m_LinkStatus.driver_loaded) : 0;
  memset(&m_DriverInfo, 0, sizeof m_DriverInfo);
  m_DriverInfo.Valid = m_LinkStatus.valid;
  m_DriverInfo.NdisMajorVersion = m_LinkStatus.major_version_number;
  m_DriverInfo.NdisMinorVersion = m_LinkStatus.minor_version_number;
  // The source may lack a terminator and the two fields may differ in size, so the text is bounded
  // first and then cut to the target. The temporary text lives until the end of this statement,
  // long enough for the copy.
  NdisCopyField(m_DriverInfo.DriverVersion, sizeof m_DriverInfo.DriverVersion,
            NdisFieldText(m_NdisRecord.DriverVersion).GetString());
  return 0;
}

// The raw record is cleared for each call, but m_LinkStatus changes only on success, so a failed
// read keeps the last known status. It takes no lock itself; both callers hold mCS. The name in
// where is used for the log line only.
void NdisImp::ReadLinkStatus(const char* where) {
  memset(&m_LinkRecord, 0, sizeof m_LinkRecord);
  m_LinkRecord.version = 1;
  GAM_STATUS st = GAM_GetLinkStatusExInfo(GetHandle(), &m_LinkRecord);
  if (st != 0) {
    TslyDebugPelorCli::Print(4, "GAM_GetLinkStatusExInfo() call in %s()failed return code = %lu\r\n", where,
                             static_cast<unsigned long>(st));
    return;
  }
  DataConvertorUtil::CopyLinkStatusExInfo(m_LinkRecord, m_LinkStatus);
}

uint32_t NdisImp::UpdateLiveData() {
  Host* host = nullptr;
  // Tested before the lock and before any host read, so a suspended host leaves the held data as
  // it is. A device without a host goes on, and host is then null in the call below.
  if (GetHost(host) == 0 && host != nullptr && host->IsLiveDataSuspended()) return kModelLiveDataSuspended;
  ScopedLock lock(&mCS);
  CmdSettingsObj* profile = nullptr;
  uint32_t status = GetCmdSettingsObj(profile, false);
  if (status != 0) return status;
  ReadLinkStatus("NdisImp::UpdateLiveData");
  // A device without name-value counters learns here whether it is a team
  // member, which loads its record for the team answers.
  if (GetCachedHostOSType() == 0 && !HasNameValueStats(host)) IsTeamMember();
  m_StatsDue = true;  // read when a view or command asks (ReadStatisticsOnce)
  return 0;
}

// An unknown agent version does not rule the counters out: without a host, or with an empty
// version text, the decision rests on the adapter entry alone. An entry that cannot be read gives
// false.
bool NdisImp::HasNameValueStats(Host* host) {
  bool nameValueAllowed = true;
  if (host != nullptr) {
    const Text agent = host->GetAgentVersion();
    if (!agent.IsEmpty()) nameValueAllowed = gUtil.IsMinimumDriverVersion(GetCachedHostOSType(), agent);
  }
  GAM_AdapterEntry entry;
  return nameValueAllowed && GetAdapterEntry(entry) == 0 && gUtil.IsZr4Adapter(entry);
}

// Does the host reads that UpdateLiveData put off. The first statistics getter after a refresh
// pays for all groups, and the following ones use the stored results. Several refreshes without a
// getter in between cost one read.
void NdisImp::ReadStatisticsOnce() {
  ScopedLock lock(&mCS);
  if (!m_StatsDue) return;
  // Cleared before the reads, so a failing host call is not repeated by each getter but waits for
  // the next UpdateLiveData.
  m_StatsDue = false;
  Host* host = nullptr;
  if (GetHost(host) != 0) host = nullptr;
  const uint32_t hostHandle = HostHandle();
  uint32_t handle = GetHandle();

  // Both flags drop first; if the call below fails, GetGeneralStats and GetIEEE8023Stats answer
  // kModelNoAnswer instead of handing out the older counters.
  m_GeneralStats.valid = 0;
  m_IeeeStats.valid = 0;
  memset(&m_GeneralRecord, 0, sizeof m_GeneralRecord);
  m_GeneralRecord.Version = 1;
  // The host call takes arrays of handles and of record pointers; for a single device both have
  // one element.
  GAM_NDIS_GENERAL_STATISTICS_EX* general[1] = {&m_GeneralRecord};
  GAM_STATUS st = GAM_GetNdisGeneralStatisticsEx(hostHandle, 1, &handle, general);
  if (st != 0) {
    TslyDebugPelorCli::Print(
        4, "GAM_GetNdisGeneralStatisticsEx() call in NdisImp::UpdateLiveData() failed return code = %lu\r\n",
        static_cast<unsigned long>(st));
  } else {
    // One host record feeds both groups, which is why they become valid together.
    DataConvertorUtil::CopyGeneralStatistics(m_GeneralRecord, m_GeneralStats, true);
    DataConvertorUtil::CopyIEEE8023Statistics(m_GeneralRecord, m_IeeeStats, true);
    m_GeneralStats.valid = 1;
    m_IeeeStats.valid = 1;
  }

  memset(&m_VltnStats, 0, sizeof m_VltnStats);
  m_VltnStats.Version = 2;
  // This call is keyed by the PCI function, not by the NIC device. The parent's handle is
  // preferred, and the handle in the function record serves when there is no parent.
  uint32_t function = m_FunctionRecord.Handle;
  DataObject* parent = GetParent();
  if (parent != nullptr) function = parent->GetHandle();
  GAM_NIC_VLTN_STATS_INFO* vltn[1] = {&m_VltnStats};
  st = GAM_GetFuncVltnStatsInfo(hostHandle, 1, &function, vltn);
  if (st != 0) {
    TslyDebugPelorCli::Print(4, "GAM_GetFuncVltnStatsInfo() call in NdisImp::UpdateLiveData() failed return code = %lu\r\n",
                             static_cast<unsigned long>(st));
  } else {
    DataConvertorUtil::CopyNicStatisticsEx(m_VltnStats, m_CustomStats, true);
  }
  m_OffloadStats.OffloadTCPConnections = m_VltnStats.OffloadTCPConnections;
  m_OffloadStats.Valid = 1;

  // The two kinds of team counters exclude each other: a device with name-value counters fills
  // m_NameValueStats, and a team member without them fills the twelve fixed counters of
  // m_TeamStats.
  if (HasNameValueStats(host)) {
    uint32_t count = 0;
    st = GAM_GetNdisStatsInfo_V2(hostHandle, handle, &count, nullptr);
    if (st == 0 && count > 0) {
      std::vector<GAM_NDIS_STATS_INFO_V2> records(count);
      std::vector<GAM_NDIS_STATS_INFO_V2*> pointers(count);
      memset(records.data(), 0, count * sizeof(GAM_NDIS_STATS_INFO_V2));
      for (uint32_t i = 0; i < count; ++i) {
        records[i].Version = 1;
        pointers[i] = &records[i];
      }
      uint32_t filled = count;
      st = GAM_GetNdisStatsInfo_V2(hostHandle, handle, &filled, pointers.data());
      if (st == 0) {
        // Keeps the copied range inside the array if the host reports more records than were asked
        // for. The stored list is replaced only after both calls succeeded.
        if (filled > count) filled = count;
        m_NameValueStats.assign(records.begin(), records.begin() + filled);
      }
    }
    if (st != 0)
      TslyDebugPelorCli::Print(4, "GAM_GetNdisStatsInfo_V2() call in NdisImp::UpdateLiveData() failed return code = %lu\r\n",
                               static_cast<unsigned long>(st));
  } else if (IsTeamMember()) {
    GAM_NDIS_STATS_INFO record;
    memset(&record, 0, sizeof record);
    record.Ndis.Version = 1;
    GAM_NDIS_STATS_INFO* one[1] = {&record};
    st = GAM_GetNdisStatsInfo(hostHandle, 1, &handle, one);
    if (st != 0) {
      TslyDebugPelorCli::Print(4, "GAM_GetNdisStatsInfo() call in NdisImp::UpdateLiveData() failed return code = %lu\r\n",
                               static_cast<unsigned long>(st));
    } else {
      m_TeamStats.Handle = handle;
      for (int i = 0; i < 12; ++i) m_TeamStats.Counters[i] = static_cast<uint32_t>(record.TeamPhyCounters[i]);
    }
  }
}

// Reads from the host only when the info or the link status is missing. The order matters:
// UpdateInfoData derives the offloads from the link status, and UpdateDriverInfo then sets the
// driver fields from both.
uint32_t NdisImp::GetNdisInfo(NdisInfo& out) {
  if (m_Info.Valid == 0 || m_LinkStatus.valid == 0) {
    {
      ScopedLock lock(&mCS);
      ReadLinkStatus("NdisImp::GetNdisInfo");
    }
    uint32_t status = UpdateInfoData();
    if (status != 0) return status;
    UpdateDriverInfo();
  }
  // The lock is taken anew for the copy, so the fields handed out are not changed by another
  // thread holding mCS halfway through.
  ScopedLock lock(&mCS);
  out.TeamMemberState = m_Info.TeamMemberState;
  out.DriverDate = m_Info.DriverDate;
  out.DriverName = m_Info.DriverName;
  out.DriverLoaded = m_Info.DriverLoaded;
  out.DriverVersion = m_Info.DriverVersion;
  out.IPv6Addresses = m_Info.IPv6Addresses;
  out.OffloadCaps = m_Info.OffloadCaps;
  out.Valid = m_Info.Valid;
  out.name = m_Info.name;
  // A Linux host's one address is the link status's; the caller's list is
  // replaced, so a record read twice never holds it twice.
  if (GetCachedHostOSType() == 0)
    out.IPv4Addresses = m_Info.IPv4Addresses;
  else
    out.IPv4Addresses.assign(1, Text(m_LinkStatus.IPAddress));
  return 0;
}

uint32_t NdisImp::GetTitle(Text& out) {
  ScopedLock lock(&mCS);
  if (m_Info.Valid == 0) {
    NdisInfo scratch;
    // Called for its side effect of loading m_NdisRecord; the scratch copy is thrown away. Its
    // status is not looked at, so the method answers 0 either way.
    GetNdisInfo(scratch);
  }
  out = NdisFieldText(m_NdisRecord.Title);
  return 0;
}

// A device is a member when its record names a team. The record is loaded on demand, and a failed
// load reads as not a member.
bool NdisImp::IsTeamMember() {
  if (GetCachedHostOSType() != 0) return false;
  if (m_Info.Valid == 0 && (UpdateInfoData() != 0 || UpdateDriverInfo() != 0)) return false;
  return m_NdisRecord.TeamName[0] != '\0';
}

uint32_t NdisImp::GetTeamMemberRole(uint8_t& role) {
  if (!IsTeamMember()) return kModelNoAnswer;
  const uint32_t type = m_NdisRecord.TeamMemberType;
  // Types 0 and 1 pass through, and any other becomes 255; a type of 2, for example, gives 255.
  // For a device outside a team role is not written.
  role = type == 0 ? 0 : type == 1 ? 1 : 255;
  return 0;
}

// Unlike IsTeamMember this does not load the record, so the name is empty until UpdateInfoData has
// run.
NdisImp::Text NdisImp::GetTeamName() {
  if (GetCachedHostOSType() != 0) return Text();
  return NdisFieldText(m_NdisRecord.TeamName);
}

uint32_t NdisImp::GetMACAddress(Text& out) {
  ScopedLock lock(&mCS);
  out.Empty();
  if (m_LinkStatus.valid == 0 || m_LinkStatus.PermanentMacAddr[0] == '\0') return kModelNoAnswer;
  // Twelve characters are the hex digits of a six-byte address without separators; anything after
  // them is cut off.
  out = Text(m_LinkStatus.PermanentMacAddr).Left(12);
  return 0;
}

uint32_t NdisImp::GetBDF(Text& out) {
  ScopedLock lock(&mCS);
  out.Empty();
  const uint32_t bus = m_FunctionRecord.BusNo, device = m_FunctionRecord.DeviceNo,
                 function = m_FunctionRecord.FunctionNo;
  // All bits set in any of the three means that the position is not known. Otherwise the numbers
  // are printed in hex: bus 10, device 0, function 1 gives "0a:00.01".
  if (bus == 0xFFFFFFFF || device == 0xFFFFFFFF || function == 0xFFFFFFFF) return kModelNoAnswer;
  out.Format("%02x:%02x.%02x", bus, device, function);
  return 0;
}

uint32_t NdisImp::GetBDFValues(uint32_t& bus, uint32_t& device, uint32_t& function) {
  if (m_FunctionRecord.Version == 0) return kModelNoAnswer;
  bus = m_FunctionRecord.BusNo;
  device = m_FunctionRecord.DeviceNo;
  function = m_FunctionRecord.FunctionNo;
  return 0;
}

// The port comes from the parent function, the other two from the function record. bus and device
// are written before the parent is examined, so they can be filled although the call fails; 30
// means that the function gave no port number.
uint32_t NdisImp::GetBusDevicePort(uint32_t& bus, uint32_t& device, uint32_t& port) {
  if (m_FunctionRecord.Version == 0) return kModelNoAnswer;
  bus = m_FunctionRecord.BusNo;
  device = m_FunctionRecord.DeviceNo;
  DataObject* parent = GetParent();
  // The kind is checked because the static_cast below would accept any DataObject.
  if (parent == nullptr || !Function::IsFunctionKind(parent)) return kModelNoAnswer;
  return static_cast<Function*>(parent)->GetPortNumber(port) == 0 ? 0 : 30;
}

uint32_t NdisImp::GetDriverState(NdisDriverState& out) {
  ScopedLock lock(&mCS);
  if (m_LinkStatus.valid == 0) return kModelNoAnswer;
  out.Version = m_LinkStatus.valid;
  out.DriverLoaded = m_LinkStatus.driver_loaded;
  out.DhcpEnabled = m_LinkStatus.dhcp_enabled;
  out.Mtu = m_LinkStatus.mtu;
  return 0;
}

uint32_t NdisImp::GetMTU() {
  return m_LinkStatus.valid != 0 && m_LinkStatus.driver_loaded != 0 ? m_LinkStatus.mtu : 0;
}

// The value for "not known" is 0xFFFFFFFF here, whereas GetMTU uses 0 under the same conditions.
uint32_t NdisImp::GetFlowControl() {
  return m_LinkStatus.valid != 0 && m_LinkStatus.driver_loaded != 0 ? m_LinkStatus.flow_ctrl : 0xFFFFFFFF;
}

uint32_t NdisImp::GetLinkStatusEx(LinkStatusExInfo& out) {
  ScopedLock lock(&mCS);
  if (m_LinkStatus.valid == 0) return kModelNoAnswer;
  out = m_LinkStatus;
  return 0;
}

bool NdisImp::IsTOESupported() { return m_NdisRecord.IsTOESupported == 1; }

// This bit comes from the device's own record, while the "CO" entry in OffloadCaps is derived from
// the link status.
bool NdisImp::IsChecksumOffloadSupported() { return (m_NdisRecord.OffloadCapabilities & 0x4) != 0; }

bool NdisImp::IsRSSSupported() {
  ScopedLock lock(&mCS);
  return (m_NdisRecord.OffloadCapabilities & 0x8) != 0;
}

bool NdisImp::IsThisFeatureSupported(uint32_t code) {
  GAM_AdapterEntry entry;
  // A record that cannot be read is replaced by zeros, so the feature test works on defined
  // content and the question still gets an answer.
  if (GetAdapterEntry(entry) != 0) memset(&entry, 0, sizeof entry);
  OSVersionInfo os;
  if (GetSystemInfo(os) != 0) memset(&os, 0, sizeof os);
  return gUtil.IsFeatureSupported(code, entry, m_FunctionRecord, os);
}

bool NdisImp::IsLSOSupported() {
  if (GetCachedHostOSType() != 0 || m_LinkStatus.task.valid == 0) return false;
  const VtDM_TASK_OFFLOAD& t = m_LinkStatus.task.ol_task;
  // One nonzero limit in any of the three groups is enough: an adapter that reports just a
  // MinSegmentCount of 2 for LsoV2 over IPv6 counts as supporting it.
  return t.LsoV1.IPv4.MaxOffLoadSize != 0 || t.LsoV1.IPv4.MinSegmentCount != 0 || t.LsoV1.IPv4.TcpOptions != 0 ||
         t.LsoV1.IPv4.IpOptions != 0 || t.LsoV2.IPv4.MaxOffLoadSize != 0 || t.LsoV2.IPv4.MinSegmentCount != 0 ||
         t.LsoV2.IPv6.MaxOffLoadSize != 0 || t.LsoV2.IPv6.MinSegmentCount != 0 ||
         t.LsoV2.IPv6.IpExtensionHeadersSupported != 0 || t.LsoV2.IPv6.TcpOptionsSupported != 0;
}

bool NdisImp::IsWolCapHidden() {
  DataObject* parent = GetParent();
  return parent != nullptr && Function::IsFunctionKind(parent) && static_cast<Function*>(parent)->IsWolCapHidden();
}

// The answer is 0, 1 or 2, and CanJoinTeam refuses only 2. Flags without 0x8 give 0; 0x408 gives 0
// through the last line, and 0x8 alone gives 2. With 0x4008 the operating system decides: 1 if it
// is not Windows or cannot be read, otherwise 0 or 2.
uint32_t NdisImp::CheckTeamingSupport() {
  CmdSettingsObj* profile = nullptr;
  if (GetCmdSettingsObj(profile, false) != 0) return 1;
  const uint32_t flags = m_FunctionRecord.SupportedFlags;
  if ((flags & 0x8) == 0) return 0;
  // Flags with all bits set are kept out of the operating system test; they contain 0x400 and so
  // end at 0 below.
  if (flags != 0xFFFFFFFF && (flags & 0x4000) != 0) {
    if (GetCachedHostOSType() != 0) return 1;
    OSVersionInfo os;
    memset(&os, 0, sizeof os);
    if (GetSystemInfo(os) != 0) return 1;
    // Windows version 6.1 is shared by Windows 7 and Server 2008 R2. Product type 1 is a
    // workstation, so excluding it leaves the server.
    const bool server2008R2 = os.OSType == 0 && os.PlatformId == 2 && os.Version1 == 6 && os.Version2 == 1 &&
                              os.ProductType != 1;
    return server2008R2 ? 0 : 2;
  }
  return (flags & 0x400) != 0 ? 0 : 2;
}

bool NdisImp::CanJoinTeam() {
  if (GetCachedHostOSType() != 0) return false;
  OSVersionInfo os;
  memset(&os, 0, sizeof os);
  if (GetSystemInfo(os) != 0 || CheckTeamingSupport() == 2) return false;
  // From major version 6 on, the driver must be loaded and report NDIS major version 6; a driver
  // reporting 5 there is refused. Older Windows releases skip this test.
  if (os.OSType == 0 && os.Version1 > 5 &&
      (m_LinkStatus.driver_loaded == 0 || m_NdisRecord.major_version_number != 6))
    return false;
  return true;
}

// The same 0x8 flag makes CheckTeamingSupport look further, so its extra conditions apply to boot
// devices. NdisImp::GetiSCSIDump also asks the host only when this is true.
bool NdisImp::IsBootDevice() { return (m_FunctionRecord.SupportedFlags & 0x8) != 0; }

bool NdisImp::IsBoundToVSwitch() {
  if (GetCachedHostOSType() != 0) return false;
  uint8_t bound = 0;
  // "vms_pp" is the protocol name of the Hyper-V virtual switch. A failed host call reads as not
  // bound.
  return GAM_IsNdisBoundTo(GetHandle(), "vms_pp", &bound) == 0 && bound != 0;
}

// Fills the record from what is already held and does not refresh the device or link records, so
// those should have been loaded before.
uint32_t NdisImp::GetAdaptInfo(TeamAdapterInfo& out) {
  GAM_AdapterEntry entry;
  memset(&entry, 0, sizeof entry);
  // AdapterType is written only for a readable entry with a type up to 6; otherwise the caller's
  // value stays, so it needs a sensible start value.
  if (GetAdapterEntry(entry) == 0 && entry.AdapterType <= 6) out.AdapterType = entry.AdapterType;
  out.Handle = GetHandle();
  NdisCopyField(out.Title, sizeof out.Title, NdisFieldText(m_NdisRecord.Title));
  NdisCopyField(out.ProductName, sizeof out.ProductName, NdisFieldText(m_NdisRecord.ProductName));
  out.TeamMemberType = m_NdisRecord.TeamMemberType;
  NdisCopyField(out.Description, sizeof out.Description, NdisFieldText(m_NdisRecord.Description));
  out.DhcpEnabled = m_LinkStatus.dhcp_enabled;
  NdisCopyField(out.IPAddress, sizeof out.IPAddress, m_LinkStatus.IPAddress);
  NdisCopyField(out.SubnetMask, sizeof out.SubnetMask, m_LinkStatus.IPSubnetMask);
  NdisCopyField(out.DefaultGateway, sizeof out.DefaultGateway, m_LinkStatus.IPDefaultGateway);
  out.DriverLoaded = m_LinkStatus.driver_loaded;
  NdisCopyField(out.CurrentMac, sizeof out.CurrentMac, m_LinkStatus.CurrentMacAddr);
  NdisCopyField(out.PermanentMac, sizeof out.PermanentMac, m_LinkStatus.PermanentMacAddr);
  out.NdisMajorVersion = m_LinkStatus.major_version_number;
  out.NdisMinorVersion = m_LinkStatus.minor_version_number;
  out.VlanId = m_NdisRecord.VlanId;
  NdisCopyField(out.VlanName, sizeof out.VlanName, NdisFieldText(m_NdisRecord.VlanName));
  out.TeamMemberState = m_NdisRecord.TeamMemberState;
  out.LineSpeed = m_LinkStatus.line_speed_Kbps;
  return 0;
}

uint32_t NdisImp::GetGeneralStats(NdisGeneralStats& current, NdisGeneralStats& baseline) {
  ScopedLock lock(&mCS);
  // mCS is already held here and ReadStatisticsOnce takes it again, so the lock must be one that
  // the same thread can enter twice. Holding it throughout keeps the counters and their baseline
  // from one state.
  ReadStatisticsOnce();
  if (m_GeneralStats.valid == 0) return kModelNoAnswer;
  current = m_GeneralStats;
  baseline = m_GeneralBaseline;
  return 0;
}

uint32_t NdisImp::GetIEEE8023Stats(Ieee8023Stats& current, Ieee8023Stats& baseline) {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  if (m_IeeeStats.valid == 0) return kModelNoAnswer;
  current = m_IeeeStats;
  baseline = m_IeeeBaseline;
  return 0;
}

uint32_t NdisImp::GetCustomStats(NicCustomStats& current, NicCustomStats& baseline) {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  if (m_CustomStats.version == 0) return kModelNoAnswer;
  current = m_CustomStats;
  baseline = m_CustomBaseline;
  return 0;
}

uint32_t NdisImp::GetOffloadStats(NdisOffloadStats& out) {
  if (GetCachedHostOSType() != 0) return kModelNotOnThisOS;
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  if (m_OffloadStats.Valid == 0) return kModelNoAnswer;
  out = m_OffloadStats;
  return 0;
}

uint32_t NdisImp::GetTeamMemberStats(TeamMemberStats& current, TeamMemberStats& baseline) {
  if (GetCachedHostOSType() != 0) return kModelNotOnThisOS;
  ScopedLock lock(&mCS);
  // Tested before the statistics are read, so asking a device outside a team does not trigger the
  // pending host calls.
  if (m_NdisRecord.TeamName[0] == '\0') return kModelNotOnThisOS;
  ReadStatisticsOnce();
  current = m_TeamStats;
  baseline = m_TeamBaseline;
  return 0;
}

uint32_t NdisImp::GetTeamMemberStatsEx(std::vector<GAM_NDIS_STATS_INFO_V2>& current,
                                       std::vector<GAM_NDIS_STATS_INFO_V2>& baseline) {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  // There is no validity flag for these lists: a device without name-value counters gets empty
  // ones and the answer 0.
  current = m_NameValueStats;
  baseline = m_NameValueBaseline;
  return 0;
}

// The host's counters are not touched; the current values become the baseline. After a reset at
// 1500 frames and a later read of 1700, a getter returns 1700 and 1500, a difference of 200. A
// pending refresh is read first so that the baseline is up to date.
uint32_t NdisImp::ResetStats() {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  m_GeneralBaseline = m_GeneralStats;
  m_IeeeBaseline = m_IeeeStats;
  m_CustomBaseline = m_CustomStats;
  m_TeamBaseline = m_TeamStats;
  m_NameValueBaseline = m_NameValueStats;
  return 0;
}

uint32_t NdisImp::ClearStatsBaseline() {
  ScopedLock lock(&mCS);
  memset(&m_GeneralBaseline, 0, sizeof m_GeneralBaseline);
  memset(&m_IeeeBaseline, 0, sizeof m_IeeeBaseline);
  memset(&m_CustomBaseline, 0, sizeof m_CustomBaseline);
  memset(&m_TeamBaseline, 0, sizeof m_TeamBaseline);
  return 0;
}

uint32_t NdisImp::GetDriverInfo(NdisDriverInfo& out) {
  // This attempt copies from the link status already held and asks no host, so there is no answer
  // until a link status has been read.
  if (m_DriverInfo.Valid == 0) UpdateDriverInfo();
  if (m_DriverInfo.Valid == 0) return kModelNoAnswer;
  out = m_DriverInfo;
  return 0;
}

bool NdisImp::IsTessalyAdapter() {
  DataObject* adapter = GetParentAdapter();
  return adapter != nullptr && static_cast<PhysicalAdapter*>(adapter)->GetChipFamily() != 0;
}
