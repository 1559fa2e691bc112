// A PCI function of the model: reading its records through the host API,
// building its NIC device and answering from its caches.
#include "FunctionImp.h"

#include <cstring>

#include "CliDebugLog.h"
#include "CliSync.h"
#include "DataConvertorUtil.h"
#include "Function.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "Utility.h"

namespace {

template <size_t N>
TslyStringT<char> FunctionFieldText(const char (&field)[N]) {
  return TslyStringT<char>(std::string(field, strnlen(field, N)));
}

TslyStringT<char> FunctionMacText(const uint8_t* mac) {
  TslyStringT<char> text;
  text.Format("%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

// The statistics words of each group (slot 0 is the record's version).
bool InPortGroup(int w) { return w == 2 || (w >= 8 && w <= 10) || w == 29 || w == 30; }
bool InFunctionGroup(int w) {
  return w == 1 || (w >= 3 && w <= 7) || (w >= 11 && w <= 26) || w == 28 || (w >= 31 && w <= 57) ||
         (w >= 74 && w <= 128);
}
// The words a statistics read shows as not available unless a group fills them.
bool ShownUnavailable(int w) {
  return (w >= 1 && w <= 26) || (w >= 28 && w <= 57) || (w >= 74 && w <= 80) || (w >= 97 && w <= 108) || w == 128;
}

// The record's slots by number (it is 131 64-bit words, slot 0 the version).
uint64_t* Slots(NicCustomStats& stats) { return reinterpret_cast<uint64_t*>(&stats); }

}  // namespace

uint32_t DataObjectImp::GetParentFunctionInfo(GAM_FunctionInfo& info) const {
  DataObject* function = GetParentFunction();
  if (function == nullptr || function->GetImp() == nullptr) return kModelHostCallFailed;
  info = static_cast<FunctionImp*>(function->GetImp())->FunctionRecord();
  return kModelOk;
}

FunctionImp::FunctionImp(DataObject* owner) : DataObjectImp(owner) {
  memset(&m_AdapterEntry, 0, sizeof m_AdapterEntry);
  memset(&m_FunctionRecord, 0, sizeof m_FunctionRecord);
  memset(&m_LinkRecord, 0, sizeof m_LinkRecord);
  memset(&m_VltnStats, 0, sizeof m_VltnStats);
  memset(&m_LinkStatus, 0, sizeof m_LinkStatus);
  memset(&m_Stats, 0, sizeof m_Stats);
  memset(&m_StatsBaseline, 0, sizeof m_StatsBaseline);
  memset(&m_Offload, 0, sizeof m_Offload);
  memset(&m_SwitchInfo, 0, sizeof m_SwitchInfo);
  memset(&m_SwitchStats, 0, sizeof m_SwitchStats);
  memset(&m_SwitchStatsBaseline, 0, sizeof m_SwitchStatsBaseline);
}

FunctionImp::~FunctionImp() {
  ScopedLock lock(&mCS);
  delete m_Ndis;
  m_Ndis = nullptr;
  DeleteStorageChildren();
}


void FunctionImp::FillBasicInfo() {
  m_Info.FunctionNumber = m_FunctionRecord.FunctionNo;
  m_Info.DriverName = FunctionFieldText(m_FunctionRecord.DriverName);
  m_Info.DriverLoaded = m_LinkStatus.driver_loaded;
  m_Info.DriverVersion = FunctionFieldText(m_FunctionRecord.DriverVersion);
  m_Info.DriverDate = FunctionFieldText(m_FunctionRecord.DriverDate);
}

uint32_t FunctionImp::ReInit(uint32_t flags, bool) {
  ScopedLock lock(&mCS);
  SetCachedHostOSType(GetHostOSType());
  // A full re-read takes the advanced parameters afresh as well.
  if (flags == 0xFFFFFFFFu) m_AdvParamsLoaded = false;
  m_SriovSettingLoaded = false;
  ForgetSriovRecords();
  memset(&m_FunctionRecord, 0, sizeof m_FunctionRecord);
  m_FunctionRecord.Version = 1;
  GAM_STATUS st = GAM_GetFunctionInfosByHandle(GetHandle(), &m_FunctionRecord);
  if (st != 0) {
    m_FunctionRecord.Version = 0;
    TslyDebugPelorCli::Print(4, "GAM_GetFunctionInfosByHandle() call in FunctionImp::ReInit() failed return code = %lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(st)));
    return kModelNotFound;
  }
  GAM_AdapterEntry entry;
  if (GetAdapterEntry(entry) != 0) {
    m_AdapterEntry.Version = 0;
    return kModelNotFound;
  }
  m_AdapterEntry = entry;

  uint32_t status = 0;
  if ((flags & kReInitNdis) != 0) {
    {
      ScopedLock children(&mCS);
      delete m_Ndis;
      m_Ndis = nullptr;
      TslyDebugPelorCli::Print(1, "GAM_GetNdisHandles with function handle %u", GetHandle());
      uint32_t count = 0;
      st = GAM_GetNdisHandles(GetHandle(), &count, nullptr);
      if (st != 0 || count == 0) {
        TslyDebugPelorCli::Print(4, "GAM_GetNdisHandles failed(1) with status %d", static_cast<int>(st));
        status = 10;
      } else {
        std::vector<uint32_t> handles(count, 0);
        uint32_t filled = count;
        st = GAM_GetNdisHandles(GetHandle(), &filled, handles.data());
        if (st != 0) {
          TslyDebugPelorCli::Print(4, "GAM_GetNdisHandles failed(2) with status %d", static_cast<int>(st));
          status = 10;
        } else {
          TslyDebugPelorCli::Print(1, "GAM_GetNdisHandles success count %d", static_cast<int>(filled));
          if (filled > count) filled = count;
          // One child per kind: several handles leave the child with the last.
          for (uint32_t i = 0; i < filled; ++i) {
            if (m_Ndis == nullptr) m_Ndis = new Ndis();
            m_Ndis->SetParent(GetOwner());
            m_Ndis->SetType();
            if (handles[i] != 0) m_Ndis->SetHandle(handles[i]);
            m_Ndis->ReInit(flags, false);
          }
        }
      }
    }
  }
  status = BuildStorageChildren(flags, status);
  m_Info.SupportedFlags = m_FunctionRecord.SupportedFlags;
  if (m_Info.DriverName.IsEmpty()) {
    FillBasicInfo();
    GetTOEChimneyState(m_ChimneyState);
    if (m_ChimneyState == 4) GetTOEChimneyState(m_ChimneyState);
  }
  UpdateLiveData(false);
  return status;
}

uint32_t FunctionImp::UpdateLiveData(bool refreshChildren) {
  ScopedLock lock(&mCS);
  GAM_AdapterEntry entry;
  if (GetAdapterEntry(entry) != 0) return 18;
  m_AdapterEntry = entry;
  ForgetSriovRecords();

  memset(&m_LinkRecord, 0, sizeof m_LinkRecord);
  m_LinkRecord.version = 1;
  GAM_STATUS st = GAM_GetLinkStatusExInfo(GetHandle(), &m_LinkRecord);
  if (st == 0)
    DataConvertorUtil::CopyLinkStatusExInfo(m_LinkRecord, m_LinkStatus);
  else
    TslyDebugPelorCli::Print(4, "GAM_GetLinkStatusExInfo() call in FunctionImp::UpdateLiveData() failed return code = %lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(st)));

  m_Stats.version = 0;
  m_Offload.Valid = 0;
  m_StatsRead = false;  // read when asked for (ReadStatisticsOnce)
  UpdateMACAddresses();
  if (refreshChildren && m_Ndis != nullptr) {
    const uint32_t child = m_Ndis->UpdateLiveData();
    if (child != 0)
      TslyDebugPelorCli::Print(4, "Ndis UpdateLiveData in FunctionImp::UpdateLiveData() failed return code = %lu\r\n",
                               static_cast<unsigned long>(child));
  }
  return 0;
}

void FunctionImp::UpdateMACAddresses() {
  if (m_LinkStatus.valid == 0) return;
  m_Info.MacAddress = FunctionMacText(m_FunctionRecord.PermanentMacAddress.MAC_Address);
  m_Info.PhysicalMacAddress = m_Info.MacAddress;
  // The storage addresses and names are shown only while a storage child
  // reports its driver loaded; the storage children are not built here.
  m_Info.IscsiMacAddress.Empty();
  TslyDebugPelorCli::Print(4, "mpISCSI->GetLinkStatusEx(linkStatusEx) failed in FunctionImp::UpdateMACAddresses()");
  m_Info.FcoeMacAddress.Empty();
  TslyDebugPelorCli::Print(4, "mpFCoE->GetLinkStatusEx(linkStatusEx) failed in FunctionImp::UpdateMACAddresses()");
  m_Info.FcoeNodeWwn.Empty();
  m_Info.FcoePortWwn.Empty();
}

void FunctionImp::BuildFunctionInfo() {
  FillBasicInfo();
  m_Info.LinkSpeed = m_LinkStatus.valid != 0 && m_LinkStatus.driver_loaded != 0 && m_LinkStatus.link_status != 0
                         ? m_LinkStatus.line_speed_Kbps
                         : 0xFFFFFFFF;
  UpdateMACAddresses();
  m_Info.IPv4Addresses.clear();
  m_Info.IPv6Addresses.clear();
  if (GetCachedHostOSType() == 1 && m_LinkStatus.valid != 0 && m_LinkStatus.driver_loaded != 0 &&
      (m_LinkStatus.dhcp_enabled == 0 || m_LinkStatus.link_status != 0)) {
    auto shown = [](Text text) { return text.IsEmpty() || text.CompareNoCase("0.0.0.0") == 0 ? Text("N/A") : text; };
    m_Info.IPv4Addresses.push_back(shown(Text(m_LinkStatus.IPAddress)));
    if (m_LinkStatus.ipv6.valid != 0) {
      ModelIPv6AddrEntry entry;
      memset(&entry, 0, sizeof entry);
      memcpy(entry.SockAddr, &m_LinkStatus.ipv6.ipv6.Address, sizeof entry.SockAddr);
      m_Info.IPv6Addresses.push_back(shown(gUtil.IPv6AddrEntryToString(entry)));
    }
  }
  m_Info.Valid = 1;
}

uint32_t FunctionImp::GetFunctionInfo(FUNCTION_INFO& out) {
  ScopedLock lock(&mCS);
  if (m_Info.Valid == 0) BuildFunctionInfo();
  if (m_Info.Valid == 0) {
    TslyDebugPelorCli::Print(4, "Invalid data in FunctionImp::GetFunctionInfo()");
    return kModelNoAnswer;
  }
  out = m_Info;
  return 0;
}

uint32_t FunctionImp::GetNDIS(Ndis*& out) {
  ScopedLock lock(&mCS);
  out = m_Ndis;
  if (m_Ndis == nullptr) {
    TslyDebugPelorCli::Print(4, "Invalid data in FunctionImp::GetNDIS()");
    return kModelNoAnswer;
  }
  return 0;
}

bool FunctionImp::GetNdisByHandle(uint32_t handle, Ndis*& out) {
  if (m_Ndis == nullptr || m_Ndis->GetHandle() != handle) return false;
  out = m_Ndis;
  return true;
}

bool FunctionImp::GetNdisByName(const Text& name, Ndis*& out) {
  if (m_Ndis == nullptr) return false;
  NdisInfo info;
  if (m_Ndis->GetNdisInfo(info) != 0 || info.name.CompareNoCase(name) != 0) return false;
  out = m_Ndis;
  return true;
}

uint32_t FunctionImp::GetDevice(uint32_t& device) {
  if (m_FunctionRecord.DeviceNo == 0xFFFFFFFF) {
    TslyDebugPelorCli::Print(4, "Invalid data in FunctionImp::GetDevice()");
    return kModelNoAnswer;
  }
  device = m_FunctionRecord.DeviceNo;
  return 0;
}

uint32_t FunctionImp::GetBDF(Text& out) {
  const uint32_t b = m_FunctionRecord.BusNo, d = m_FunctionRecord.DeviceNo, f = m_FunctionRecord.FunctionNo;
  if (b == 0xFFFFFFFF || d == 0xFFFFFFFF || f == 0xFFFFFFFF) {
    out.Empty();
    TslyDebugPelorCli::Print(4, "Invalid data in FunctionImp::GetBDF()");
    return kModelNoAnswer;
  }
  out.Format("%02x:%02x.%02x", b, d, f);
  return 0;
}

uint32_t FunctionImp::GetBDF(uint32_t& bus, uint32_t& device, uint32_t& function) {
  const uint32_t b = m_FunctionRecord.BusNo, d = m_FunctionRecord.DeviceNo, f = m_FunctionRecord.FunctionNo;
  if (b == 0xFFFFFFFF || d == 0xFFFFFFFF || f == 0xFFFFFFFF) {
    TslyDebugPelorCli::Print(4, "Invalid data in FunctionImp::GetBDF(2)()");
    return kModelNoAnswer;
  }
  bus = b;
  device = d;
  function = f;
  return 0;
}

uint32_t FunctionImp::GetFunctionNumber() { return m_FunctionRecord.FunctionNo; }

uint32_t FunctionImp::GetPortNumber(uint32_t& port) {
  const uint32_t type = m_AdapterEntry.AdapterType;
  DataObject* parent = GetParentPort();
  if ((type == 4 || type == 5 || type == 6) && parent != nullptr) {
    GAM_PortInfo info;
    memset(&info, 0, sizeof info);
    info.Version = 2;
    if (GAM_GetPhyPortInfosByHandle(parent->GetHandle(), &info) == 0) {
      port = info.PortNumber;
      return 0;
    }
  }
  port = m_FunctionRecord.FunctionNo;
  return 0;
}

uint32_t FunctionImp::GetTitle(Text& out) {
  out = FunctionFieldText(m_FunctionRecord.Title);
  return 0;
}

uint32_t FunctionImp::GetMACAddress(Text& out) {
  ScopedLock lock(&mCS);
  if (m_LinkStatus.valid == 0) {
    TslyDebugPelorCli::Print(4, "Invalid version in FunctionImp::GetMACAddress()");
    return kModelNoAnswer;
  }
  out = Text(m_LinkStatus.PermanentMacAddr).Left(12);
  return 0;
}

uint32_t FunctionImp::GetIscsiMACAddress(Text& out) {
  out = FunctionMacText(m_FunctionRecord.iSCSIMACAddr.MAC_Address);
  return 0;
}

uint32_t FunctionImp::GetFCoEMACAddress(Text& out) {
  out = FunctionMacText(m_FunctionRecord.FCoEMACAddr.MAC_Address);
  return 0;
}

uint32_t FunctionImp::GetLinkStatus(BasicLinkStatus& out) {
  ScopedLock lock(&mCS);
  if (m_LinkStatus.valid == 0) {
    TslyDebugPelorCli::Print(4, "Invalid version in FunctionImp::GetLinkStatus()");
    return kModelNoAnswer;
  }
  out.LinkState = m_LinkStatus.link_status;
  out.LocalRxState = m_LinkStatus.local_Rx_status;
  out.RemoteRxState = m_LinkStatus.remote_Rx_status;
  out.AutoNegotiationMode = m_LinkStatus.auto_negotiation_mode;
  out.RequestedMediaType = m_LinkStatus.requested_media_type;
  out.DuplexMode = m_LinkStatus.duplex_mode;
  out.LinkSpeed = m_LinkStatus.link_speed;
  return 0;
}

uint32_t FunctionImp::GetLinkStatusEx(ShortLinkStatus& out) {
  ScopedLock lock(&mCS);
  if (m_LinkStatus.valid == 0) {
    TslyDebugPelorCli::Print(4, "Invalid version in FunctionImp::GetLinkStatusEx()");
    return kModelNoAnswer;
  }
  out.Version = m_LinkStatus.valid;
  out.DriverLoaded = m_LinkStatus.driver_loaded;
  out.DhcpEnabled = m_LinkStatus.dhcp_enabled;
  out.Mtu = m_LinkStatus.mtu;
  return 0;
}

uint32_t FunctionImp::GetFlowControl() { return m_LinkStatus.flow_ctrl; }

uint32_t FunctionImp::GetDriverInterfaceVersion(DriverInterfaceVersion& out) {
  ScopedLock lock(&mCS);
  out.Major = m_FunctionRecord.DriverInterfaceVersionMajor;
  out.Minor = m_FunctionRecord.DriverInterfaceVersionMinor;
  out.DeviceID = m_AdapterEntry.DeviceID;
  return 0;
}

void FunctionImp::ReadStatisticsOnce() {
  ScopedLock lock(&mCS);
  if (m_StatsRead) return;
  m_StatsRead = true;
  m_Stats.version = 0;
  memset(&m_VltnStats, 0, sizeof m_VltnStats);
  m_VltnStats.Version = 2;
  DataObject* host = GetParentHost();
  uint32_t handle = GetHandle();
  GAM_NIC_VLTN_STATS_INFO* one[1] = {&m_VltnStats};
  const GAM_STATUS st = GAM_GetFuncVltnStatsInfo(host != nullptr ? host->GetHandle() : 0, 1, &handle, one);
  if (st == 0)
    DataConvertorUtil::CopyNicStatisticsEx(m_VltnStats, m_Stats, true);
  else
    TslyDebugPelorCli::Print(4, "GAM_GetFuncVltnStatsInfo() call in FunctionImp::UpdateLiveData() failed return code = %lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(st)));

  if (GetCachedHostOSType() == 0) {
    m_Offload.Valid = 1;
    m_Offload.OffloadTCPConnections = m_VltnStats.OffloadTCPConnections;
  }
}

uint32_t FunctionImp::GetOffloadStatistics(OffloadStatistics& out) {
  if (GetCachedHostOSType() != 0) return kModelNotOnThisOS;
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  if (m_Offload.Valid == 0) {
    TslyDebugPelorCli::Print(4, "Invalid data in FunctionImp::GetOffloadStatistics()");
    return kModelNoAnswer;
  }
  out = m_Offload;
  return 0;
}

void FunctionImp::ApplyToGroups(uint32_t kind, uint64_t* to, const uint64_t* from) {
  // A Morvik adapter's port counters are the port's, not the function's.
  if (kind == kStatsBoth && gUtil.IsMorvikAdapter(m_AdapterEntry)) kind = kStatsFunction;
  for (int w = 1; w < kNicCustomStatsSlots; ++w) {
    const bool port = (kind == kStatsPort || kind == kStatsBoth) && InPortGroup(w);
    const bool function = (kind == kStatsFunction || kind == kStatsBoth) && InFunctionGroup(w);
    if (port || function) to[w] = from == nullptr ? 0 : from[w];
  }
}

uint32_t FunctionImp::GetTSLYStatistics(NicCustomStats& current, NicCustomStats& baseline, uint32_t kind) {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  if (m_Stats.version == 0) {
    TslyDebugPelorCli::Print(4, "Invalid version in FunctionImp::GetTSLYStatistics()");
    return kModelNoAnswer;
  }
  for (NicCustomStats* out : {&current, &baseline}) {
    out->version = 2;
    for (int w = 1; w < kNicCustomStatsSlots; ++w)
      if (ShownUnavailable(w)) Slots(*out)[w] = 0xFFFFFFFFFFFFFFFFull;
  }
  current.version = m_Stats.version;
  baseline.version = m_StatsBaseline.version;
  ApplyToGroups(kind, Slots(current), Slots(m_Stats));
  ApplyToGroups(kind, Slots(baseline), Slots(m_StatsBaseline));
  return 0;
}

uint32_t FunctionImp::ResetStatistics(uint32_t kind) {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  m_StatsBaseline.version = m_Stats.version;
  ApplyToGroups(kind, Slots(m_StatsBaseline), Slots(m_Stats));
  BaselineSriov(false);
  return 0;
}

uint32_t FunctionImp::ClearResetCounter(uint32_t kind) {
  ScopedLock lock(&mCS);
  ApplyToGroups(kind, Slots(m_StatsBaseline), nullptr);
  BaselineSriov(true);
  return 0;
}

bool FunctionImp::IsWolCapHidden() { return (m_FunctionRecord.SupportedFlags & 0x2000) != 0; }
bool FunctionImp::HasNoL4Support() { return (m_FunctionRecord.SupportedFlags & 0x40000000) != 0; }
bool FunctionImp::Is100GAdapter() { return m_AdapterEntry.MaxSpeed == 10; }
bool FunctionImp::Is40GAdapter() { return m_AdapterEntry.MaxSpeed == 8; }
bool FunctionImp::IsCableDiagSupported() { return false; }

uint32_t FunctionImp::GetChipFamily() {
  if (GetParentPort() == nullptr) return 0;
  DataObject* adapter = GetParentAdapter();
  return adapter != nullptr ? static_cast<PhysicalAdapter*>(adapter)->GetChipFamily() : 0;
}
