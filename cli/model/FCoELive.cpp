// What an FCoE device of the model refreshes and changes after it was read:
// its link state and HBA counters with their baseline (the counters read
// when first asked after each renewal), its general configuration, its NPIV
// ports, and the state of each VN port.
#include "StorageImp.h"

#include <cstring>

#include "Host.h"
#include "Storage.h"
#include "StorageHostApi.h"

using namespace storage_api;

namespace {

constexpr uint32_t kAll = 0xFFFFFFFFu;

void Trace(const char* format, GAM_STATUS rc) {
  TslyDebugPelorCli::Print(kCliLogDebug, format, static_cast<unsigned long>(static_cast<uint32_t>(rc)));
}

// Whether the host above the object has its live-data updates suspended.
bool FcoeLiveLiveDataSuspended(DataObjectImp& imp) {
  Host* host = nullptr;
  return imp.GetHost(host) == kModelOk && host != nullptr && host->IsLiveDataSuspended();
}

VtDM_WWN Wwn(const uint8_t* bytes) {
  VtDM_WWN wwn;
  memcpy(wwn.WWN, bytes, sizeof wwn.WWN);
  return wwn;
}

void CopyCounters(FCoEStatsInfo& out, const GAM_FCOE_HBA_STATISTICS& r) {
#define FCOE_COPY_COUNTER(name) out.name = r.name;
  VTDM_FCOE_HBA_COUNTERS(FCOE_COPY_COUNTER)
#undef FCOE_COPY_COUNTER
}

}  // namespace

uint32_t FCoEImp::UpdateLiveData(uint32_t flag) {
  ScopedLock lock(&mCS);
  if (FcoeLiveLiveDataSuspended(*this)) return kModelLiveDataSuspended;
  if (!m_info.DriverLoaded) {
    // A driver that was not loaded may have come up since: its names and
    // addresses are read again (the loaded flag waits for a full re-read).
    GAM_FCOE_R_INFO record;
    memset(&record, 0, sizeof record);
    record.Version = 1;
    if (GAMAPI_GetFCoEInfosByHandle(GetHandle(), &record) == 0) {
      m_info.DriverName = FieldText(record.DriverName);
      const uint8_t* mac = record.MACAddress.MAC_Address;
      m_info.MacAddress.Format("%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
      m_info.Mtu = record.MTU;
      m_info.FriendlyName = FieldText(record.FriendlyName);
      memcpy(m_info.Wwnn, record.WWNN.WWN, sizeof m_info.Wwnn);
      memcpy(m_info.Wwpn, record.WWPN.WWN, sizeof m_info.Wwpn);
    }
  }
  if (m_linkState == -1) {
    DataObject* function = GetParent();
    if (function == nullptr) {
      TslyDebugPelorCli::Print(kCliLogDebug, "FCoEImp::UpdateLiveData() func handle is NULL");
      return kModelNoImp;
    }
    GAM_LINK_STATUS_EX_INFO link;
    memset(&link, 0, sizeof link);
    link.version = 1;
    const GAM_STATUS rc = GAMAPI_GetLinkStatusExInfo(function->GetHandle(), &link);
    if (rc == 0) m_linkState = static_cast<int32_t>(link.link_status.link_status);
    else if (rc == 2045) return 130;
  }
  // The counters are read when a statistics view asks for them; the
  // statistics command's own update (flag 1) asks at once and fails when
  // they cannot be read.
  m_countersDue = true;
  const uint32_t result = flag != 0 ? ReadStatisticsOnce() : kModelOk;
  if (m_vnPortsEnumerated) RefreshVNPorts();
  if (flag != 0)
    for (DataObject* port : m_vnPorts) static_cast<VNPort*>(port)->UpdateLiveData(flag);
  return result;
}

uint32_t FCoEImp::ReadStatisticsOnce() {
  ScopedLock lock(&mCS);
  if (!m_countersDue) return m_current.Version == 1 ? kModelOk : 62;
  m_countersDue = false;
  m_current.Version = 0;
  GAM_FCOE_HBA_STATISTICS stats;
  memset(&stats, 0, sizeof stats);
  stats.Version = 1;
  const GAM_STATUS rc = GAMAPI_GetFCoEHbaStatistics(GetHandle(), &stats);
  if (rc != 0) {
    Trace("GAMAPI_GetFCoEHbaStatisticsByHandle() call in FCoEImp::UpdateLiveData()failed return code = %lu\r\n", rc);
    return 62;
  }
  CopyCounters(m_current, stats);
  m_current.Version = 1;
  return kModelOk;
}

uint32_t FCoEImp::GetStatistics(FCoEStatsInfo& current, FCoEStatsInfo& baseline) {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  if (m_current.Version != 1) return kModelNoAnswer;
  current = m_current;
  baseline = m_baseline;
  return kModelOk;
}

uint32_t FCoEImp::ResetStatistics() {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  m_baseline = m_current;
  return kModelOk;
}

uint32_t FCoEImp::ClearResetCounter() {
  ScopedLock lock(&mCS);
  m_baseline = FCoEStatsInfo();
  m_baseline.Version = 1;
  return kModelOk;
}

uint32_t FCoEImp::GetConfig(FCoEGeneralCfg& out) {
  if (m_config.Valid == 0) {
    GAM_FCOE_GENERAL_CFG_INFO record;
    memset(&record, 0, sizeof record);
    record.Version = 1;
    GAM_FCOE_GENERAL_CFG_INFO* records[] = {&record};
    uint32_t handle = GetHandle();
    const GAM_STATUS rc = GAM_GetGeneralFCoECfgInfo(HostIdOf(*this), 1, &handle, records);
    if (rc != 0) {
      Trace("GAM_GetGeneralFCoECfgInfo() call in FCoEImp::GetConfig()failed return code = %lu\r\n", rc);
      return 66;
    }
    m_config.LinkDownTimeout = record.LinkDownTimeout;
    m_config.PortDownTimeout = record.PortDownTimeout;
    m_config.Valid = 1;
    m_config.Mask |= 0x8 | 0x10;
  }
  out = m_config;
  return kModelOk;
}

uint32_t FCoEImp::SaveConfig(const FCoEGeneralCfg& config, uint8_t force) {
  ScopedLock lock(&mCS);
  if (memcmp(&config, &m_config, sizeof config) == 0 && force != 1) return kModelOk;
  GAM_FCOE_GENERAL_CFG_INFO record;
  memset(&record, 0, sizeof record);
  record.Version = 1;
  record.LinkDownTimeout = config.LinkDownTimeout;
  record.PortDownTimeout = config.PortDownTimeout;
  GAM_STATUS rc = GAM_SetGeneralFCoECfgInfo(GetHandle(), &record, 0);
  if (rc == 0x70000133) return 268;
  if (rc != 0) {
    Trace("GAMAPI_SetGeneralFCoECfgInfo() call in FCoEImp::SaveConfig()failed return code = %lu\r\n", rc);
    return 67;
  }
  rc = GAM_RefreshChanged(GetHandle(), kAll);
  if (rc != 0) {
    Trace("GAM_Refresh() call in FCoEImp::SaveConfig()failed return code = %lu\r\n", rc);
    return kModelHostCallFailed;
  }
  m_config.Valid = 0;
  return ReInit(32, false);
}

uint32_t FCoEImp::ReadLinkStatusEx(const char* op, GAM_LINK_STATUS_EX_INFO& link) {
  DataObject* function = GetParent();
  if (function == nullptr) {
    TslyStringT<char> line;
    line.Format("FCoEImp::%s() func handle is NULL", op);
    TslyDebugPelorCli::Print(kCliLogDebug, "%s", line.GetString());
    return kModelNoImp;
  }
  memset(&link, 0, sizeof link);
  link.version = 1;
  const GAM_STATUS rc = GAMAPI_GetLinkStatusExInfo(function->GetHandle(), &link);
  if (rc != 0) {
    TslyStringT<char> format;
    format.Format("GAMAPI_GetLinkStatusExInfo in FCoEImp::%s() failed with error: %%lu\r\n", op);
    Trace(format.GetString(), rc);
    return kModelNoAnswer;
  }
  return kModelOk;
}

uint32_t FCoEImp::GetLinkStatus(VtDM_LINK_STATUS& out) {
  ScopedLock lock(&mCS);
  GAM_LINK_STATUS_EX_INFO link;
  const uint32_t rc = ReadLinkStatusEx("GetLinkStatus", link);
  if (rc != kModelOk) return rc;
  out = link.link_status;
  return kModelOk;
}

uint32_t FCoEImp::GetLinkStatusEx(LinkStatusSummary& out) {
  ScopedLock lock(&mCS);
  GAM_LINK_STATUS_EX_INFO link;
  const uint32_t rc = ReadLinkStatusEx("GetLinkStatusEx", link);
  if (rc != kModelOk) return rc;
  out.Version = static_cast<uint32_t>(link.version);
  out.DriverLoaded = link.driver_loaded;
  out.DhcpEnabled = link.dhcp_enabled;
  out.Mtu = link.mtu;
  return kModelOk;
}

uint32_t FCoEImp::AfterNpivChange(const char* where, bool reread) {
  const GAM_STATUS rc = GAM_RefreshChanged(GetHandle(), kAll);
  if (rc != 0) {
    TslyStringT<char> format;
    format.Format("GAM_Refresh() call in FCoEImp::%s()failed return code = %%lu\r\n", where);
    Trace(format.GetString(), rc);
    return kModelHostCallFailed;
  }
  return reread ? RefreshVNPorts() : kModelOk;
}

uint32_t FCoEImp::CreateNPIVPort(const uint8_t* wwnn, const uint8_t* wwpn, bool reread) {
  ScopedLock lock(&mCS);
  char name[64] = {};
  char tag[64] = {};
  const GAM_STATUS rc = GAM_CreateVirtualPort(GetHandle(), Wwn(wwnn), Wwn(wwpn), name, tag);
  if (rc != 0) {
    Trace("GAMAPI_CreateVirtualPort() call in FCoEImp::CreateNPIVPort() failed return code = %lu\r\n", rc);
    return 58;
  }
  return AfterNpivChange("CreateNPIVPort", reread);
}

uint32_t FCoEImp::DestroyNPIVPort(const uint8_t* wwpn, bool reread) {
  ScopedLock lock(&mCS);
  const GAM_STATUS rc = GAM_RemoveVirtualPort(GetHandle(), Wwn(wwpn));
  if (rc != 0) {
    Trace("GAMAPI_DeleteVirtualPort() call in FCoEImp::DestroyNPIVPort() failed return code = %lu\r\n", rc);
    return 59;
  }
  return AfterNpivChange("DestroyNPIVPort", reread);
}

uint32_t FCoEImp::RefreshVNPorts() {
  ScopedLock lock(&mCS);
  std::vector<uint32_t> handles;
  if (ListHandles(GAM_GetVNPortHandles, GetHandle(), handles,
                  "GAMAPI_GetVNPortHandles() call in FCoEImp::RefreshVNPorts()failed return code = %lu\r\n",
                  "no vnPort handles found") != 0)
    return 63;
  std::vector<GAM_VNPORT_R_INFO> records;
  if (ReadRecords(GAM_GetVNPortInfos, HostIdOf(*this), handles, records, "GAMAPI_GetVNPortInfos") != 0) return 63;
  for (DataObject* port : m_vnPorts) static_cast<VNPort*>(port)->SetStale(true);
  for (uint32_t handle : handles) {
    if (handle == 0) continue;
    bool known = false;
    for (DataObject* port : m_vnPorts)
      if (port->GetHandle() == handle) {
        static_cast<VNPort*>(port)->SetStale(false);
        known = true;
      }
    if (known) continue;
    VNPort* port = new VNPort();
    port->SetParent(GetOwner());
    port->SetHandle(handle);
    port->ReInit(1, false);
    m_vnPorts.push_back(port);
  }
  return kModelOk;
}

// ---- the VN ports

uint32_t VNPortImp::UpdateLiveData(uint32_t flag) {
  if (FcoeLiveLiveDataSuspended(*this)) {
    TslyDebugPelorCli::Print(kCliLogDebug, "VNPortImp::UpdateLiveData() critical work in progress\r\n");
    return kModelLiveDataSuspended;
  }
  const uint32_t result = m_targetsRead ? kModelOk : RefreshTargets();
  if (flag != 0)
    for (DataObject* target : m_targets) static_cast<FCoETarget*>(target)->UpdateLiveData();
  UpdateVNPortState();
  return result;
}

uint32_t VNPortImp::UpdateVNPortState() {
  ScopedLock lock(&mCS);
  uint32_t handle = GetHandle();
  uint32_t state = 0;
  const GAM_STATUS rc = GAM_GetVNPortStates(HostIdOf(*this), 1, &handle, &state);
  if (rc != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, "GAMAPI_GetVNPortStates() call VNPortImp::UpdateVNPortState() failed with error %u\r\n",
                             static_cast<uint32_t>(rc));
    return 14;
  }
  m_state = state;
  return kModelOk;
}

uint32_t VNPortImp::GetLinkState(uint32_t& state) {
  state = m_state;
  return kModelOk;
}
