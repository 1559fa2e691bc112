// The implementation objects behind the storage handles: an iSCSI device
// and its initiator portals and sessions, the host's iSCSI targets, an FCoE
// device and its VN ports, FCoE targets, and the LUNs of both kinds of
// target. Each reads what it knows through the host API and owns the
// children it builds.
#ifndef VTDM_CLI_MODEL_STORAGE_IMP_H
#define VTDM_CLI_MODEL_STORAGE_IMP_H

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DataObject.h"
#include "HostApi.h"
#include "StorageRecords.h"

class CmdSettingsObj;
class iSCSI;
class iSCSITarget;
class LUN;

class iSCSIImp : public DataObjectImp {
 public:
  explicit iSCSIImp(DataObject* owner);
  ~iSCSIImp() override;

  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetPortals(std::vector<DataObject*>& out);
  uint32_t GetSessions(std::vector<DataObject*>& out);
  uint32_t GetTitle(TslyStringT<char>& out);
  uint32_t GetISCSIInfo(IscsiDeviceInfo& out);
  uint32_t GetBDF(TslyStringT<char>& out);
  // 0; 34 the refresh after it failed; 37 the target or its portal unknown
  // to the host; 107 the login failed; 132 no target object; 134 the
  // initiator is not started; 145 the device has as many sessions as it
  // may; 146 the target is logged in already.
  uint32_t Login(const IscsiLoginRequest& request);
  // 0; 34, 37, 132, 134 as a login; 68 not a session of this device; 79 the
  // logout failed.
  uint32_t Logout(const IscsiSessionInfo& session);
  uint32_t GetIfaceFiles(std::vector<IscsiIfaceEntry>& out);
  uint32_t EnumerateIfaceFiles();

  // Live data (IscsiLive.cpp): addresses, counters, the session list and
  // each session's counters, with the baselines "resetstats" takes.
  uint32_t UpdateLiveData(uint32_t flags);
  uint32_t RefreshSessionStats();
  // The parent function's link as read now: 132 without a parent, 30 when
  // it cannot be read.
  uint32_t GetLinkStatus(VtDM_LINK_STATUS& out);
  uint32_t GetLinkStatusEx(LinkStatusSummary& out);
  bool HasFlaggedIPv4Address();
  bool HasFlaggedIPv6Address();
  uint32_t GetGeneralStatistics(IscsiGeneralStats& current, IscsiGeneralStats& baseline);
  uint32_t GetCustomStatistics(IscsiCustomStats& out);
  uint32_t ResetStatistics();
  uint32_t ClearResetCounter();
  uint32_t GetSessionStatistics(uint64_t sessionId, IscsiSessionStats& current, IscsiSessionStats& baseline);
  uint32_t ResetSessionStatistics(uint64_t sessionId);
  uint32_t ClearSessionResetCounter(uint64_t sessionId);

  // The general configuration (IscsiGeneralConfig.cpp): read once and kept
  // until a full re-read; a save writes a changed copy and re-reads all.
  uint32_t GetGeneralConfig(IscsiGeneralSettings& out);
  uint32_t SaveGeneralConfig(const IscsiGeneralSettings& settings);
  // Pings the address through the iface file (IscsiPing.cpp): 0, 32, 34
  // (the test failed) or 238 (not an address).
  uint32_t RunIscsiPingTest(const char* address, const char* ifaceFile, uint32_t& testStatus);

 private:
  uint32_t ReadGeneralConfig();
  uint32_t RefreshInitiatorPortals();
  // The host above the device and its target of the name (37, 132).
  uint32_t TargetOfName(const TslyStringT<char>& name, DataObject*& host, iSCSITarget*& target);
  // The most sessions the device may hold; false when it cannot be told (34).
  bool SessionLimit(uint32_t& limit, uint32_t& status);
  // After a login or logout: the host API's refresh of the device (34),
  // the host's targets and the device itself read anew.
  uint32_t AfterSessionChange(DataObject* host);
  uint32_t EnumerateSessions(uint32_t flags);
  void RefreshSessions();
  uint32_t ReadISCSIInfo();
  uint32_t ReadNegotiation();
  uint32_t GetRunTimeIPs();
  uint32_t ReadGeneralStatistics();
  // The counters of the device and its sessions, read when a view first asks
  // for them after a re-read of the device instead of during it (each is a
  // program run); the session count they give is the one they gave then.
  void ReadStatisticsOnce();
  uint32_t UpdateMACAddresses();
  void AttachToPortal(DataObject* session, const GAM_ISCSI_SESSION_R_INFO& record);
  void ReleaseChildren();

  std::vector<DataObject*> m_portals;
  std::vector<DataObject*> m_sessions;
  IscsiDeviceInfo m_info;
  GAM_ISCSI_R_INFO m_record;
  IscsiGeneralStats m_stats;
  IscsiGeneralStats m_statsBaseline;
  IscsiCustomStats m_custom;
  std::map<uint64_t, IscsiSessionStats> m_sessionStats;
  std::map<uint64_t, IscsiSessionStats> m_sessionBaselines;
  IscsiGeneralSettings m_settings;
  bool m_sessionsEnumerated = false;
  bool m_ifaceFilesRead = false;
  bool m_statsUnread = false;
  uint32_t m_sessionsAtReInit = 0;
  std::vector<IscsiIfaceEntry> m_ifaces;
};

class iSCSIPortalImp : public DataObjectImp {
 public:
  explicit iSCSIPortalImp(DataObject* owner) : DataObjectImp(owner) {}
  ~iSCSIPortalImp() override;

  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t AddSession(DataObject* session);
  // The session leaves the portal and its target.
  uint32_t RemoveSession(DataObject* session);
  uint32_t GetName(TslyStringT<char>& out);
  uint32_t GetPortalInfo(IpAddrRecord& out);
  std::vector<DataObject*> GetSessions() const { return m_sessions; }
  std::vector<DataObject*> GetTargets() const { return m_targets; }
  uint32_t GetSessionCount() const { return static_cast<uint32_t>(m_sessions.size()); }
  // iSCSI::RefreshSessionStats of the parent device; 30 without one.
  uint32_t RefreshSessionStats();
  // Takes each of the portal's sessions off its target, the portal's lists
  // left as they are: the status of the last session (30 its target not
  // found; 0 without sessions).
  uint32_t RemoveSessionFromTarget();

 private:
  iSCSITarget* TargetOf(DataObject* session);

  IpAddrRecord m_address;
  std::vector<DataObject*> m_sessions;  // not owned
  std::vector<DataObject*> m_targets;   // not owned
};

class iSCSISessionImp : public DataObjectImp {
 public:
  explicit iSCSISessionImp(DataObject* owner) : DataObjectImp(owner) {}
  uint32_t ReInit(uint32_t flags, bool force) override;
  using DataObjectImp::GetParent;
  // The parent (the iSCSI device): 0.
  uint32_t GetParent(DataObject*& out) const {
    out = GetParent();
    return kModelOk;
  }
  uint32_t GetiSCSISessionInfo(IscsiSessionInfo& out);
  // "%lu" of the session id; "%lX-%lX" of both ids on a Windows host.
  uint32_t GetSessionId(TslyStringT<char>& out);
  uint32_t GetInitiatorPortal(IpAddrRecord& out);
  // The title of the iSCSI device above the session (30 without one).
  uint32_t GetHBAName(TslyStringT<char>& out);
  // The iSCSI device above the session: 30 and null when there is none.
  uint32_t GetIscsi(DataObject*& out);
  // The counters the device keeps for the session, with their baseline.
  uint32_t GetStatistics(IscsiSessionStats& current, IscsiSessionStats& baseline);
  uint32_t ResetStatistics();
  uint32_t ClearResetCounter();

 private:
  iSCSIImp* Device();

  IscsiSessionInfo m_info{};
  uint32_t m_valid = 0;
};

class iSCSITargetImp : public DataObjectImp {
 public:
  explicit iSCSITargetImp(DataObject* owner) : DataObjectImp(owner) {}
  ~iSCSITargetImp() override;

  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetTargetInfo(IscsiTargetInfo& out);
  uint32_t GetTargetInfoOfHost(DataObject* host, IscsiTargetInfo& out);
  // A valid record replaces the target's and gives the host its flag (30
  // for an invalid record or a host without a name).
  uint32_t SetTargetInfoOfHost(DataObject* host, const IscsiTargetInfo& in);
  uint32_t GetTargetInfoAllHosts(IscsiTargetHostsInfo& out);
  uint32_t SetPersistent(bool persistent);
  uint32_t GetTargetName(TslyStringT<char>& out);
  uint32_t AddConnectedHost(const TslyStringT<char>& hostName);
  uint32_t AddSession(DataObject* host, DataObject* session);
  uint32_t RemoveSession(DataObject* host, DataObject* session);
  std::vector<DataObject*> GetSessions(DataObject* host);
  // Every iSCSI device with a session to the target re-reads its session
  // counters, once per device; 0.
  uint32_t RefreshSessionStats();
  bool HasSessionOfHost(DataObject* host);
  uint32_t GetSessionCount();
  uint32_t GetSessionCountOfHost(DataObject* host);
  std::vector<DataObject*> GetLUNs(DataObject* host);
  // The unit numbers of the LUNs every connected host sees (stale ones
  // left out), ascending.
  uint32_t GetLunNumbers(std::vector<uint32_t>& out);
  // The LUN of the unit number as the connected hosts see it: 0, or 31
  // when none does.
  uint32_t GetLunInfo(uint32_t unit, IscsiLunInfo& out);
  // The host's view of the target read anew: its record's LUNs, or only the
  // portals for a host never connected (132 without a host).
  uint32_t RefreshHostLUNs(DataObject* host);
  // The target's persistent logins read anew (106 when they cannot be).
  uint32_t PopulatePersistentInfo();
  uint32_t GetPersistentLogins(std::vector<PersistentLoginEntry>& out);
  // The connection profile of the first host the target names for its
  // connections: 130 when it names none or that host is not connected.
  virtual uint32_t GetConnectionSettings(CmdSettingsObj*& out);
  bool IsConnectedFrom(const TslyStringT<char>& hostName) const;
  uint32_t GetDiscoveryPortalCount() const { return static_cast<uint32_t>(m_discoveryPortals.size()); }
  uint32_t AddDiscoveryPortal(const DiscoveryPortalEntry& entry);
  uint32_t RemoveDiscoveryPortal(const DiscoveryPortalEntry& entry);
  uint32_t RemovePersistencyTarget(DataObject* host);
  uint32_t GetPortals(DataObject* host, std::vector<IpAddrRecord>& out);
  uint32_t RemoveConnectedHost(const TslyStringT<char>& hostName);
  // Attaches a LUN to the entry of the host above it (the target's host
  // when the LUN hangs below no host): the target owns it from then on. 0;
  // 132 for no LUN; 31 when that host has no entry (IscsiTargetAttach.cpp).
  uint32_t AttachLUN(DataObject* lun);
  // Adds each portal whose address and port the target does not hold; 0.
  uint32_t AddPortals(const std::vector<IpAddrRecord>& portals);
  // The portals as last read from a host or added.
  const std::vector<IpAddrRecord>& HeldPortals() const { return m_portals; }
  // The target's state word as last set; 0.
  uint32_t SetTargetState(uint32_t state);
  uint32_t GetTargetState() const { return m_state; }

 private:
  // One host's view of the target: its LUNs and its sessions to it.
  struct ConnectedHostRecord {
    uint32_t LunsRead = 0;
    std::vector<DataObject*> Luns;      // owned
    std::vector<DataObject*> Sessions;  // not owned
    // Its sessions of the host (all of them for none).
    std::vector<DataObject*> GetSessions(DataObject* host) const;
    // Destroys its LUN objects and empties the list.
    void DeleteLUNs();
  };
  uint32_t RefreshRecord(DataObject* host, ConnectedHostRecord& record);
  // A LUN as one host sees it, with its host API handle; its volumes are
  // read when they are asked.
  struct LunEntry {
    uint32_t handle = 0;
    LUN_R_INFO info;
  };
  // One host's view of the target (host, the host's target handle): its
  // LUNs and the target's portals; 132 without a host, else 0 (failed reads
  // only leave the lists shorter).
  static uint32_t PopulateLUNs(DataObject* host, uint32_t target, std::vector<IpAddrRecord>& portals,
                               std::vector<LunEntry>& luns);

  std::vector<IpAddrRecord> m_portals;
  std::vector<DiscoveryPortalEntry> m_discoveryPortals;
  std::vector<DataObject*> m_sessions;  // not owned
  IscsiTargetInfo m_info;
  std::vector<PersistentLoginEntry> m_persistentLogins;
  // The hosts whose connection profile the target's connections use; no
  // operation names one yet.
  std::set<std::string> m_connectionHosts;
  std::map<std::string, ConnectedHostRecord> m_connected;
  std::map<std::string, bool> m_persistency;
  uint32_t m_state = 0;
};

class iSCSIDiscoveryPortalImp : public DataObjectImp {
 public:
  iSCSIDiscoveryPortalImp(DataObject* owner, const DiscoveryPortalEntry& entry)
      : DataObjectImp(owner), m_entry(entry) {}
  ~iSCSIDiscoveryPortalImp() override;

  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetPortalInfo(DiscoveryPortalEntry& out);
  uint32_t GetName(TslyStringT<char>& out);
  uint32_t AddTarget(DataObject* target);
  uint32_t RemoveTarget(DataObject* target);
  std::vector<DataObject*> GetTargets();

 private:
  DiscoveryPortalEntry m_entry;
  std::vector<DataObject*> m_targets;  // not owned
};

class FCoEImp : public DataObjectImp {
 public:
  explicit FCoEImp(DataObject* owner) : DataObjectImp(owner) { m_baseline.Version = 1; }
  ~FCoEImp() override;

  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetFCoEInfo(FCoERInfo& out);
  uint32_t GetTitle(TslyStringT<char>& out);
  uint32_t GetBDF(TslyStringT<char>& out);
  std::vector<DataObject*>& GetVNPorts();
  uint32_t UpdateLiveData(uint32_t flag);
  uint32_t GetStatistics(FCoEStatsInfo& current, FCoEStatsInfo& baseline);
  uint32_t ResetStatistics();
  uint32_t ClearResetCounter();
  uint32_t GetConfig(FCoEGeneralCfg& out);
  uint32_t SaveConfig(const FCoEGeneralCfg& config, uint8_t force);
  uint32_t GetLinkStatus(VtDM_LINK_STATUS& out);
  uint32_t GetLinkStatusEx(LinkStatusSummary& out);
  uint32_t CreateNPIVPort(const uint8_t* wwnn, const uint8_t* wwpn, bool reread);
  uint32_t DestroyNPIVPort(const uint8_t* wwpn, bool reread);
  uint32_t RefreshVNPorts();

 private:
  uint32_t EnumerateVNPorts(uint32_t flags);
  void DeleteVNPorts();
  // Reads the counters when they were renewed since the last read: 62 when
  // the current counters could not be read.
  uint32_t ReadStatisticsOnce();
  // After a change of the device: the host API's refresh, then the VN-port
  // list when asked for.
  uint32_t AfterNpivChange(const char* where, bool reread);
  // The parent function's extended link record, for the operation named
  // (its lines name it).
  uint32_t ReadLinkStatusEx(const char* op, GAM_LINK_STATUS_EX_INFO& link);

  FCoERInfo m_info;
  FCoEStatsInfo m_current;
  FCoEStatsInfo m_baseline;
  FCoEGeneralCfg m_config;
  std::vector<DataObject*> m_vnPorts;  // owned
  bool m_vnPortsEnumerated = false;
  bool m_countersDue = false;  // renewed, not read yet
  int32_t m_linkState = -1;
};

class VNPortImp : public DataObjectImp {
 public:
  explicit VNPortImp(DataObject* owner) : DataObjectImp(owner) {}
  ~VNPortImp() override;

  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t RefreshTargets();
  std::vector<DataObject*>& GetFCoETargets();
  uint32_t GetPortName(TslyStringT<char>& out);
  uint32_t GetVNPortInfo(VNPortRInfo& out);
  uint32_t UpdateLiveData(uint32_t flag);
  uint32_t UpdateVNPortState();
  uint32_t GetLinkState(uint32_t& state);

 private:
  void DeleteTargets();

  std::vector<DataObject*> m_targets;  // owned
  VNPortRInfo m_info;
  bool m_targetsRead = false;
  uint32_t m_state = 0;
};

class FCoETargetImp : public DataObjectImp {
 public:
  explicit FCoETargetImp(DataObject* owner) : DataObjectImp(owner) {}
  ~FCoETargetImp() override;

  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetName(TslyStringT<char>& out);
  uint32_t GetDisplayName(TslyStringT<char>& out);
  uint32_t GetTargetInfo(FCoETargetRInfo& out);
  std::vector<DataObject*>& GetLUNs();
  // A target has nothing that changes between refreshes: 0.
  uint32_t UpdateLiveData() { return kModelOk; }

 private:
  uint32_t PopulateLUNs(uint32_t flags);
  void DeleteLUNs();

  TslyStringT<char> m_name;
  std::vector<DataObject*> m_luns;  // owned
  FCoETargetRInfo m_info;
  bool m_lunsPopulated = false;
};

class LUNImp : public DataObjectImp {
 public:
  explicit LUNImp(DataObject* owner) : DataObjectImp(owner) {}

  uint32_t ReInit(uint32_t flags, bool force) override;
  void SetLunInfo(const LUN_R_INFO& info);
  void SetLunRecord(const LUN_R_INFO& record, std::function<void(LUN_R_INFO&)> readVolumes);
  uint32_t GetLunInfo(LUN_R_INFO& out);
  uint32_t GetLunRecord(LUN_R_INFO& out);
  uint32_t GetDisplayName(TslyStringT<char>& out);
  uint32_t GetVendorId(TslyStringT<char>& out);
  uint32_t GetProductId(TslyStringT<char>& out);

 private:
  LUN_R_INFO m_info;
  TslyStringT<char> m_name;
  // Adds the LUN's volumes to a record; they are read the first time the
  // whole record is asked after the record was set.
  std::function<void(LUN_R_INFO&)> m_readVolumes;
  bool m_volumesRead = true;
};

// Sorts LUN handles by their SCSI unit number.
void SortLunsByNumber(std::vector<DataObject*>& luns);

// The FCoE device's host API reads: each sets the caller's (zeroed) record
// to version 1, makes the call, traces a failure and answers the call's
// status (GAM_STATUS_FAILED for a null record).
GAM_STATUS GAMAPI_GetFCoEInfosByHandle(uint32_t handle, GAM_FCOE_R_INFO* record);
GAM_STATUS GAMAPI_GetFCoEHbaStatistics(uint32_t handle, GAM_FCOE_HBA_STATISTICS* record);
GAM_STATUS GAMAPI_GetLinkStatusExInfo(uint32_t functionHandle, GAM_LINK_STATUS_EX_INFO* record);
// The general configurations of the devices, one version-1 record each.
GAM_STATUS GAMAPI_GetGeneralFCoECfgInfo(uint32_t hostId, const std::vector<uint32_t>& handles,
                                        std::vector<GAM_FCOE_GENERAL_CFG_INFO>& out);

// A LUN's host API record (its enumeration word read as the word it holds)
// and the volumes the host lists for the LUN's handle.
void FillLunInfo(const GAM_LUN_R_INFO& record, LUN_R_INFO& out);
// A failed or empty volume list is traced with `what` when it is given.
void AddLunVolumes(const std::function<GAM_STATUS(uint32_t, uint32_t*, GAM_VOLUME_R_INFO**)>& readVolumes, uint32_t lun,
                   LUN_R_INFO& out, const char* what = nullptr);

// The PCI location "bus:device.function" of the function above a storage
// object: 132 without one, the function's failure status.
uint32_t BdfOfParentFunction(const DataObjectImp& imp, TslyStringT<char>& out);

// A record the object keeps, handed out once it was read: 30 before.
template <class R>
uint32_t CopyValid(const R& record, R& out) {
  if (record.Valid == 0) return kModelNoAnswer;
  out = record;
  return kModelOk;
}

#endif
