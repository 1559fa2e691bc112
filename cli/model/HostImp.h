// The implementation object behind a Host handle: what the host API reports
// about the host (system and host information), the host's own connection
// profile, and its children (the physical adapters), which ReInit rebuilds.
// The climbing defaults of every object below the host end here.
#ifndef VTDM_CLI_MODEL_HOST_IMP_H
#define VTDM_CLI_MODEL_HOST_IMP_H

#include <cstdint>
#include <list>
#include <vector>

#include "CmdSettingsObj.h"
#include "DataObject.h"
#include "HostApi.h"
#include "HostApiTeam.h"
#include "StorageRecords.h"

// ReInit flag bits the host itself serves; the others reach the adapters.
enum : uint32_t {
  kReInitAll = 0xFFFFFFFFu,
  kReInitInitiator = 0x1,
  kReInitAdapters = 0x2,
  kReInitTeams = 0x80,
  kReInitIscsi = 0x100,
};

class Function;
class Ndis;
class VirNic;
struct TeamMemberEntry;

class HostImp : public DataObjectImp {
 public:
  // The reported host name argument is not used.
  HostImp(DataObject* host, const CmdSettingsObj& profile, const TslyString& reportedHostName,
          const TslyString& systemGuid);
  ~HostImp() override;

  uint32_t ReInit(uint32_t flags, bool alreadyRefreshed) override;
  // 30 while the system information was never read.
  uint32_t GetSystemInfo(OSVersionInfo& info) override;
  // Answers 4 and leaves the state alone.
  uint32_t GetTOEChimneyState(int& state) override;
  uint32_t GetTOEChimneyStateDirect() const { return 4; }
  uint32_t SetTOEChimneyState(int state) override;
  // The name the host reported, else the profile's host name.
  uint32_t GetHostName(TslyString& name) override;
  uint32_t GetHostNameDirect(TslyString& name) const;
  bool HasAdminPrivilege() override { return true; }
  uint32_t GetCmdSettingsObj(CmdSettingsObj*& profile, bool selector) override;

  uint32_t RefreshHostData();
  uint32_t UpdateLiveData();
  // Deletes the children the flags name (bit 2 adapters; all for 0xFFFFFFFF).
  void ClearChildren(uint32_t flags);
  bool IsNamed(const TslyString& name) const;
  TslyString GetAgentVersion();
  // Takes no lock. Each text is cut to 127 characters; the agent's request
  // gets the new password as its verification too.
  uint32_t SetAgentPassword(const TslyString& hostUser, const TslyString& hostPassword,
                            const TslyString& currentPassword, const TslyString& newPassword);
  uint32_t GetSystemGUID(TslyString& guid) const;
  uint32_t GetHostOSInfo(HostOSInfo& info);
  // Whether the host's OS release is one the utility supports.
  uint32_t IsSupportedOSRelease(bool& supported);
  void SetLiveDataSuspended(bool suspended);
  bool IsLiveDataSuspended();
  uint32_t GetRefreshStatus() const { return m_refreshStatus; }
  void SetRefreshStatus(uint32_t status) { m_refreshStatus = status; }
  uint32_t GetOSKind() const { return m_osKind; }

  std::vector<DataObject*>& GetAdapters() { return m_adapters; }

  // Teaming services (HostTeams.cpp).
  std::vector<DataObject*>& GetTeams() { return m_teams; }
  uint32_t GetTeamMgrDataInfo(DataObject*& out);
  TslyString GetTeamDriverVersion();
  TslyString GetTeamDriverDate();
  uint32_t CommitTeamConfig(const TslyString& text, uint32_t& hostStatus);
  // The teaming driver's own text: none (a virtual NIC asks the host when
  // it holds none itself).
  TslyString GetTeamDriverText() const { return TslyString(); }
  // The fail-over / fail-back setting of the host's teams, as the last
  // ReInit with bit 0 read it (HostLookups.cpp).
  void InitRegFOFBStat();
  bool GetRegFOFBStat() const { return m_regFOFB; }
  // Team look-ups, teams in list order, under the model lock: the first
  // team of an id or (ignoring case) of a name, 30 when none is; the ids
  // and the readable names of all teams; a member's entry with the
  // address families of the addresses it probes from (30 for no team of
  // the id, else the team's answer).
  uint32_t GetTeamById(int32_t id, DataObject*& out);
  std::vector<int32_t> GetTeamIds();
  uint32_t GetTeamByName(const TslyString& name, DataObject*& out);
  std::vector<TslyString> GetTeamNames();
  uint32_t GetTeamMemberInfo(int32_t teamId, uint32_t member, TeamMemberEntry& out, uint16_t& ipv4Family,
                             uint16_t& ipv6Family);
  // The first virtual NIC of the handle among the teams; false on a host
  // that is not Windows.
  bool FindVirNicByHandle(uint32_t handle, VirNic*& out);

  // Address-in-use tests of the host itself: nothing is looked at.
  bool IsIPv4AddressUsedByHost(uint32_t /*address*/) const { return false; }
  bool IsIPv6AddressUsedByHost(const uint8_t* /*address16*/) const { return false; }
  // Address-in-use tests against the host's other iSCSI devices (those on
  // IPv4 DHCP left out of the IPv4 test) and, on a Windows host, its teams'
  // probe targets and addresses (HostAddressUse.cpp).
  bool IsIPv4AddressUsedByIscsi(uint32_t address, DataObject* skip);
  bool IsIPv6AddressUsedByIscsi(const uint8_t* address16, DataObject* skip);
  bool IsIPv4AddressUsedByTeam(uint32_t address);
  bool IsIPv6AddressUsedByTeam(const uint8_t* address16);

  // Queries over the hardware tree. They walk adapters, then each adapter's
  // ports, then each port's functions, in list order, change nothing and take
  // no lock (the caller's thread is the only one that rebuilds the tree).
  // The NIC devices of every function (functions without one are skipped);
  // the list is new, the devices stay owned by their functions.
  std::list<Ndis*> GetNdisList();
  // The iSCSI device of every function (functions without one are skipped).
  std::list<DataObject*> GetIscsiHBAs();
  // The FCoE device of every function (functions without one are logged
  // and skipped), and the targets below them: every VN port's FCoE
  // targets, under the model lock (HostLookups.cpp).
  std::list<DataObject*> GetFCoEHBAs();
  std::vector<DataObject*> GetFCoETargets();
  // The ports whose iSCSI or FCoE boot configuration reads with version 1.
  std::list<DataObject*> GetIscsiBootSupportedPorts();
  std::list<DataObject*> GetFCoEBootSupportedPorts();

  // The host's iSCSI targets (HostIscsi.cpp): a copy of the list, the first
  // of a name (ignoring case; 31 and null when none is), and the list read
  // anew, each target re-initialised with the flags.
  std::vector<DataObject*> GetIscsiTargets() const { return m_iscsiTargets; }
  uint32_t GetIscsiTargetByName(const TslyString& name, DataObject*& out);
  uint32_t EnumerateIscsiTargets(uint32_t flags);
  // Static targets: added with one portal per address record through an
  // iface file (0; 30 no address; 109 refused, 134 for the host's 2049; 113
  // a target of the name exists, asked on Windows hosts only; 34 the refresh
  // after it failed) and removed by name (0; 114 none of the name; 115 it
  // is reached through a discovery portal or connected from this host; 110
  // refused, 134 for 2049; 34). A target's persistent logins go by name too
  // (0; 114; 34; the target's own status).
  uint32_t AddIscsiStaticTarget(const TslyString& name, const TslyString& alias, uint32_t flag,
                                const std::vector<IpAddrRecord>& addresses, const TslyString& ifaceFile);
  uint32_t RemoveIscsiStaticTarget(const TslyString& name);
  uint32_t RemoveTargetPersistency(const TslyString& name, DataObject* host);

  // The initiator (HostIscsiInitiator.cpp): its name as the host tells it
  // (0; 123), a new name (0; 123), the CHAP secret (0; 34).
  uint32_t GetIscsiInitiatorName(TslyString& out);
  uint32_t SetIscsiInitiatorName(const TslyString& name);
  uint32_t SetIscsiCHAPSharedSecret(uint32_t length, const char* secret);
  // iSNS servers: the host's list, one added (0; 82) or removed (0; 83),
  // the targets of every server read anew (0; 34).
  std::vector<TslyString> GetIsnsServers();
  uint32_t AddIsnsServer(const TslyString& server);
  uint32_t RemoveIsnsServer(const TslyString& server);
  uint32_t RefreshIsnsServer(const TslyString& server);
  // Discovery portals and targets read anew, after a refresh of the host
  // unless the caller made one (0; 34).
  uint32_t InitIscsiInitiator(uint32_t flags, bool alreadyRefreshed);

  // Discovery portals (HostIscsiPortals.cpp): the host's list itself
  // (owned), rebuilt from every iSCSI device's portals (0; 111).
  std::vector<DataObject*>& GetDiscoveryPortals() { return m_discoveryPortals; }
  uint32_t EnumerateDiscoveryPortals();
  // A portal added through the iSCSI device of an HBA instance name (0; 116
  // it exists; 30 no such device; 78 refused; 34 the refresh after it
  // failed), removed by address and port (0; 30 no address; 117 no such portal; 79
  // refused; 34) or asked for its targets again (0; 30; 117; 80).
  uint32_t AddDiscoveryPortal(const TslyString& hba, const TslyString& address, uint16_t port, uint8_t authType,
                              const TslyString& chapName, const TslyString& chapSecret,
                              const TslyString& initiatorChapName, const TslyString& initiatorChapSecret,
                              const TslyString& ifaceFile, uint8_t iser);
  uint32_t RemoveDiscoveryPortal(const TslyString& hba, const TslyString& address, uint16_t port);
  uint32_t RefreshDiscoveryPortal(const TslyString& hba, const TslyString& address, uint16_t port);
  // A portal object of the list removed from the host (0; 117 null or not
  // listed; 30 its entry unreadable; 79; 34).
  uint32_t RemoveDiscoveryPortalObject(DataObject* portal);
  // The target and the portals a "SendTargets:*" text names (address, port,
  // HBA instance name) are linked both ways (0; 30 no such text or address).
  uint32_t LinkTargetToDiscoveryPortal(const TslyString& text, DataObject* target);
  // The iSCSI device of an instance name (ignoring case): its MAC text and
  // host API handle; 30 when none is.
  uint32_t GetIscsiHBAByName(const TslyString& name, TslyString& mac, uint32_t& handle);
  // The first NIC device whose host API handle, or whose name, is the one
  // given: true and the device; false and `out` untouched when none is.
  bool FindNdisByHandle(uint32_t handle, DataObject** out);
  bool FindNdisByName(const TslyString& name, DataObject** out);

 private:
  uint32_t HostHandle() const;
  // Every function of the tree: adapters in list order, then each adapter's
  // ports, then each port's functions.
  std::vector<Function*> Functions() const;
  // Whether a team of a Windows host has the address among its probe
  // targets or in its address table of the family.
  bool TeamHoldsAddress(uint16_t family, const uint8_t* address, size_t size);
  void CacheHostOSInfo();
  void BuildAdapters(uint32_t flags);
  uint32_t BuildTeams();
  bool ReadTeamDriverInfo(GAM_TEAM_DRIVER_INFO& info);
  // The flags the targets are re-initialised with after a change.
  static constexpr uint32_t kTargetsAfterChange = 1;
  uint32_t RefreshAfterChange(const char* operation, bool portalsToo);
  void ReadInitiatorName();
  void DeleteDiscoveryPortal(DataObject* portal);
  uint32_t RemovePortalFromHost(std::vector<DataObject*>::iterator found);

  uint32_t m_osKind = 0;
  std::vector<DataObject*> m_adapters;
  std::vector<DataObject*> m_teams;
  std::vector<DataObject*> m_iscsiTargets;
  std::vector<DataObject*> m_discoveryPortals;
  TslyString m_initiatorName;
  // Targets of earlier enumerations: portals of the current tree may still
  // name them, so they live until the tree itself is rebuilt.
  std::vector<DataObject*> m_retiredTargets;
  DataObject* m_teamConfig = nullptr;
  bool m_regFOFB = false;
  bool m_systemInfoValid = false;
  TslyString m_reportedHostName;
  TslyString m_agentVersion;
  HostOSInfo m_hostOSCache;
  OSVersionInfo m_osRecord;
  GAM_SystemInfo m_systemInfo;
  bool m_liveDataSuspended = false;
  CmdSettingsObj m_profile;
  uint32_t m_refreshStatus = 0;
  TslyString m_systemGuid;
};

// One SendTargets discovery portal as an iSCSI device reports it.
struct SendTargetPortal {
  uint32_t handle = 0;
  DiscoveryPortalEntry entry;
};
// The discovery portals of every iSCSI device of the host: adapters, ports
// and functions in list order, each device's portals in the host's order.
uint32_t GAMAPI_ReportIScsiSendTargetPortals(HostImp& host, std::vector<SendTargetPortal>& records);

// The host's iSNS server texts, an array of `count` texts (null where the
// host gave none) that FreeTextArray releases; null when there is none.
// `status` receives the last host API status.
char** GAMAPI_GetISNSServer(uint32_t hostHandle, uint32_t& count, int& status);
void FreeTextArray(uint32_t count, char** texts);

// Fetch a host's adapter handles into an array the caller frees (delete[]).
uint32_t GAMAPI_GetAdapters(uint32_t hostHandle, uint32_t& count, uint32_t*& handles);
// The same for a host's team handles; 0x70000001 also for a host without
// teams.
uint32_t GAMAPI_GetTeamHandles(uint32_t hostHandle, uint32_t& count, uint32_t*& handles);

#endif
