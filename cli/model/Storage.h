// The handles of a host's storage objects: what commands, lists and views
// hold. Each operation forwards to the handle's implementation object
// (StorageImp.h); a handle without one answers 132, false or an empty list.
#ifndef VTDM_CLI_MODEL_STORAGE_H
#define VTDM_CLI_MODEL_STORAGE_H

#include <cstdint>
#include <functional>
#include <vector>

#include "DataObject.h"
#include "StorageRecords.h"

class LUN;
class PhysicalPort;

typedef TslyStringT<char> StorageText;

// A handle that its owner keeps in its list after the host stopped
// reporting the object.
class StaleMark {
 public:
  bool IsStale() const { return m_stale; }
  void SetStale(bool stale) { m_stale = stale; }

 private:
  bool m_stale = false;
};

class iSCSI : public DataObject {
 public:
  iSCSI();
  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetISCSIInfo(IscsiDeviceInfo& out);
  uint32_t GetTitle(StorageText& out);
  uint32_t GetBDF(StorageText& out);
  uint32_t GetPortals(std::vector<DataObject*>& out);
  uint32_t GetSessions(std::vector<DataObject*>& out);
  // Live data: addresses, counters, sessions and their counters.
  uint32_t UpdateLiveData(uint32_t flags);
  uint32_t RefreshSessionStats();
  uint32_t GetLinkStatus(VtDM_LINK_STATUS& out);
  uint32_t GetLinkStatusEx(LinkStatusSummary& out);
  bool HasFlaggedIPv4Address();
  bool HasFlaggedIPv6Address();
  // The same tests: whether an address entry is marked (IPv4 bit 0x4,
  // IPv6 bit 0x10 of its flags).
  bool HasIPv4AddressFlag() { return HasFlaggedIPv4Address(); }
  bool HasIPv6AddressFlag() { return HasFlaggedIPv6Address(); }
  // The port of the function the device hangs below: 44 and null when the
  // parent is no Function; 0 with the function's port (null when the
  // function hangs below no port).
  uint32_t GetParentPort(PhysicalPort*& out);
  // The boot tests of that port; false without one.
  bool IsPortIscsiBootHBAModeOff();
  bool IsPortIscsiBootHBAModeOn();
  bool IsPortRBXBootProtocol4();
  uint32_t GetGeneralStatistics(IscsiGeneralStats& current, IscsiGeneralStats& baseline);
  uint32_t GetCustomStatistics(IscsiCustomStats& out);
  uint32_t ResetStatistics();
  uint32_t ClearResetCounter();
  // One session's counters and their baseline, by the session's id (30 for
  // a session the device does not hold).
  uint32_t GetSessionStatistics(uint64_t sessionId, IscsiSessionStats& current, IscsiSessionStats& baseline);
  uint32_t ResetSessionStatistics(uint64_t sessionId);
  uint32_t ClearSessionResetCounter(uint64_t sessionId);
  // The general configuration; a save answers 0, 73, 149 (sessions must
  // log out first), 150 (they must log in again) or 268.
  uint32_t GetGeneralConfig(IscsiGeneralSettings& out);
  uint32_t SaveGeneralConfig(const IscsiGeneralSettings& settings);
  // Pings the address through the iface file: 0, 32, 34 (the test failed)
  // or 238 (not an address).
  uint32_t RunIscsiPingTest(const char* address, const char* ifaceFile, uint32_t& testStatus);
  // Logs in to a target portal of a target the host knows, and out of one
  // of the device's sessions; each success refreshes the host's targets and
  // rebuilds the device's portals and sessions (StorageImp.h gives the
  // statuses).
  uint32_t Login(const IscsiLoginRequest& request);
  uint32_t Logout(const IscsiSessionInfo& session);
  // The device's iface files, read from the host the first time.
  uint32_t GetIfaceFiles(std::vector<IscsiIfaceEntry>& out);
};

class iSCSIPortal : public DataObject, public StaleMark {
 public:
  static constexpr uint32_t kAll = 0xFFFFFFFFu;
  iSCSIPortal();
  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetPortalInfo(IpAddrRecord& out);
  uint32_t GetName(StorageText& out);
  uint32_t AddSession(DataObject* session);
  uint32_t RemoveSession(DataObject* session);
  std::vector<DataObject*> GetSessions();
  std::vector<DataObject*> GetTargets();
  // Re-reads the counters of the device's sessions (the portal's own).
  uint32_t RefreshSessionStats();
};

class iSCSISession : public DataObject, public StaleMark {
 public:
  iSCSISession();
  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetiSCSISessionInfo(IscsiSessionInfo& out);
  // False for a stale session; else whether the session is below the host.
  bool IsOfHost(DataObject* host);
  // "%lu" of the session id ("%lX-%lX" of both ids on a Windows host).
  uint32_t GetSessionId(StorageText& out);
  uint32_t GetInitiatorPortal(IpAddrRecord& out);
  // The title of the iSCSI device that holds the session.
  uint32_t GetHBAName(StorageText& out);
  // The iSCSI device that holds the session (30 and null for none).
  uint32_t GetIscsi(iSCSI*& out);
  uint32_t GetStatistics(IscsiSessionStats& current, IscsiSessionStats& baseline);
  uint32_t ResetStatistics();
  uint32_t ClearResetCounter();
};

class iSCSITarget : public DataObject {
 public:
  iSCSITarget();
  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetTargetInfo(IscsiTargetInfo& out);
  // The record as the host sees it (its persistency flag): 30 when the
  // record was never read or the host never listed the target.
  uint32_t GetTargetInfoOfHost(DataObject* host, IscsiTargetInfo& out);
  // A valid record becomes the target's, its flag the host's (30 else).
  uint32_t SetTargetInfoOfHost(DataObject* host, const IscsiTargetInfo& in);
  // The record with every host's persistency flag (30 before it was read).
  uint32_t GetTargetInfoAllHosts(IscsiTargetHostsInfo& out);
  uint32_t GetTargetInfoAll(IscsiTargetHostsInfo& out) { return GetTargetInfoAllHosts(out); }
  // A LUN attached to the entry of its host (the target owns it then);
  // portals added unless held; the target's state word stored.
  uint32_t AttachLUN(LUN* lun);
  uint32_t AddPortals(std::vector<IpAddrRecord> portals);
  uint32_t SetTargetState(uint32_t state);
  uint32_t SetPersistent(bool persistent);
  uint32_t GetTargetName(StorageText& out);
  uint32_t AddConnectedHost(const StorageText& hostName);
  uint32_t AddSession(DataObject* host, DataObject* session);
  uint32_t RemoveSession(DataObject* host, DataObject* session);
  bool HasSessionOfHost(DataObject* host);
  uint32_t GetSessionCount();
  // The sessions below the host.
  uint32_t GetSessionCountOfHost(DataObject* host);
  // The unit numbers of the LUNs the connected hosts see, ascending.
  uint32_t GetLunNumbers(std::vector<uint32_t>& out);
  // The LUN of the unit number with the hosts that see it and each host's
  // volumes on it (31 when no host sees it).
  uint32_t GetLunInfo(uint32_t unit, IscsiLunInfo& out);
  // The host's LUNs and the target's portals read anew (132 without host).
  uint32_t RefreshHostLUNs(DataObject* host);
  // The target's persistent logins read anew (106 when they cannot be),
  // and a copy of them appended to out.
  uint32_t PopulatePersistentInfo();
  uint32_t GetPersistentLogins(std::vector<PersistentLoginEntry>& out);
  // The connection profile of the host the target's connections go
  // through (130 for none).
  uint32_t GetConnectionSettings(CmdSettingsObj*& out);
  // The devices of the target's sessions re-read their counters.
  uint32_t RefreshSessionStats();
  // Whether the target has a session, as the target view tells it.
  bool HasSessions();
  uint32_t GetDiscoveryPortalCount();
  std::vector<DataObject*> GetSessions(DataObject* host);
  // The LUNs the host sees (an empty list for a host never connected to it).
  std::vector<DataObject*> GetLUNs(DataObject* host);
  bool IsConnectedFrom(const StorageText& hostName);
  uint32_t AddDiscoveryPortal(const DiscoveryPortalEntry& entry);
  uint32_t RemoveDiscoveryPortal(const DiscoveryPortalEntry& entry);
  // Removes the target's persistent logins on the host: 0; 134 the host
  // refused it; 108 any other failure.
  uint32_t RemovePersistencyTarget(DataObject* host);
  // The target's portals as the host reaches them (each with its host API
  // handle as tag), read anew; and the host's record forgotten after its
  // last session went away.
  uint32_t GetPortals(DataObject* host, std::vector<IpAddrRecord>& out);
  uint32_t RemoveConnectedHost(const StorageText& hostName);
};

// A SendTargets portal of the host, through which targets are discovered:
// its entry (address, HBA instance name, initiator port) and the targets
// found through it (not owned).
class iSCSIDiscoveryPortal : public DataObject {
 public:
  explicit iSCSIDiscoveryPortal(const DiscoveryPortalEntry& entry);
  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetPortalInfo(DiscoveryPortalEntry& out);
  uint32_t GetName(StorageText& out);
  uint32_t AddTarget(DataObject* target);
  uint32_t RemoveTarget(DataObject* target);
  std::vector<DataObject*> GetTargets();
};

class FCoE : public DataObject {
 public:
  FCoE();
  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetFCoEInfo(FCoERInfo& out);
  uint32_t GetTitle(StorageText& out);
  uint32_t GetBDF(StorageText& out);
  std::vector<DataObject*> GetVNPorts();
  // The VN ports read anew from the host.
  uint32_t RefreshVNPorts();
  // Live data: the link state, the HBA counters and the VN-port list;
  // a non-zero flag also refreshes each VN port.
  uint32_t UpdateLiveData(uint32_t flag);
  uint32_t GetStatistics(FCoEStatsInfo& current, FCoEStatsInfo& baseline);
  uint32_t ResetStatistics();
  uint32_t ClearResetCounter();
  uint32_t GetConfig(FCoEGeneralCfg& out);
  uint32_t SaveConfig(const FCoEGeneralCfg& config, uint8_t force);
  uint32_t GetLinkStatus(VtDM_LINK_STATUS& out);
  uint32_t GetLinkStatusEx(LinkStatusSummary& out);
  // NPIV ports by their eight-byte names; reread asks for the VN-port list
  // again afterwards.
  uint32_t CreateNPIVPort(const uint8_t* wwnn, const uint8_t* wwpn, bool reread);
  uint32_t DestroyNPIVPort(const uint8_t* wwpn, bool reread);
};

class VNPort : public DataObject, public StaleMark {
 public:
  VNPort();
  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetVNPortInfo(VNPortRInfo& out);
  uint32_t GetPortName(StorageText& out);
  std::vector<DataObject*> GetFCoETargets();
  uint32_t UpdateLiveData(uint32_t flag);
  // The port's state as the host last reported it (0 down).
  uint32_t GetLinkState(uint32_t& state);
  uint32_t GetVNPortState(uint32_t& state) { return GetLinkState(state); }
};

class FCoETarget : public DataObject {
 public:
  FCoETarget();
  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetTargetInfo(FCoETargetRInfo& out);
  uint32_t GetName(StorageText& out);
  uint32_t GetDisplayName(StorageText& out);
  std::vector<DataObject*> GetLUNs();
  uint32_t UpdateLiveData();
};

class LUN : public DataObject, public StaleMark {
 public:
  LUN();
  uint32_t ReInit(uint32_t flags, bool force) override;
  // The record with its volumes (read the first time they are asked).
  uint32_t GetLunInfo(LUN_R_INFO& out);
  // The record without its volumes, which it does not read.
  uint32_t GetLunRecord(LUN_R_INFO& out);
  void SetLunInfo(const LUN_R_INFO& info);
  // The record without volumes and how to read them when they are asked.
  void SetLunRecord(const LUN_R_INFO& record, std::function<void(LUN_R_INFO&)> readVolumes);
  uint32_t GetDisplayName(StorageText& out);
  uint32_t GetVendorId(StorageText& out);
  uint32_t GetProductId(StorageText& out);
  // "LUN" and the number.
  static StorageText FormatLunName(uint32_t number);
  // The order of the LUN lists: a's LUN number below b's, the number of a
  // handle of another kind or without implementation being 0.
  static bool CompareLunNumbers(DataObject* a, DataObject* b);
};

#endif
