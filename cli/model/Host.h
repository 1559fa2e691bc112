// The handle of a managed host: the root of the host's model tree. Its
// operations forward to the host's implementation object (HostImp) and
// answer 132, false or an empty text when it has none.
#ifndef VTDM_CLI_MODEL_HOST_H
#define VTDM_CLI_MODEL_HOST_H

#include <cstdint>
#include <list>
#include <vector>

#include "DataObject.h"
#include "StorageRecords.h"

class CmdSettingsObj;
class HostImp;
class Ndis;
class Team;
class TeamMgrDataInfo;
class VirNic;
struct TeamMemberEntry;

class Host : public DataObject {
 public:
  // Creates no implementation object.
  Host() = default;
  // The implementation copies the profile.
  Host(CmdSettingsObj* profile, const TslyString& reportedHostName, const TslyString& systemGuid);
  ~Host() override = default;

  // Hands out itself.
  uint32_t GetHost(Host*& host) override;
  uint32_t GetSystemInfo(OSVersionInfo& info) override;
  uint32_t GetTOEChimneyState(int& state) override;
  uint32_t SetTOEChimneyState(int state) override;
  uint32_t GetHostName(TslyString& name) override;
  bool HasAdminPrivilege() override;
  uint32_t ReInit(uint32_t flags, bool noRefresh) override;
  uint32_t GetCmdSettingsObj(CmdSettingsObj*& profile, bool selector) override;

  uint32_t RefreshHostData();
  uint32_t UpdateLiveData();
  uint32_t GetRefreshStatus();
  void SetRefreshStatus(uint32_t status);
  uint32_t GetSystemGUID(TslyString& guid);
  uint32_t GetHostOSInfo(HostOSInfo& info);
  uint32_t IsSupportedOSRelease(bool& supported);
  uint32_t GetTOEChimneyStateDirect();
  bool IsLiveDataSuspended();
  void SetLiveDataSuspended(bool suspended);
  bool IsNamed(const TslyString& name);
  void ClearChildren();
  TslyString GetAgentVersion();
  // Changes the configuration password of the host's agent: 0; 194 the
  // agent refused the current password, 195 the host login, 34 any other
  // failure (a host without agent among them).
  uint32_t SetAgentPassword(TslyString hostUser, TslyString hostPassword, TslyString currentPassword,
                            TslyString newPassword);

  // The tree the connect built, while no change has been made since: the
  // first list of a one-shot command reads it instead of building it again.
  // Take answers whether it was there and drops it.
  void MarkConnectBuild(bool built) { m_connectBuild = built; }
  bool TakeConnectBuild() {
    const bool built = m_connectBuild;
    m_connectBuild = false;
    return built;
  }

  // The host's adapter handles (the implementation's own list).
  std::vector<DataObject*>& GetAdapters();
  bool IsIPv4AddressUsedByHost(uint32_t address);
  bool IsIPv6AddressUsedByHost(const uint8_t* address16);
  // Whether another iSCSI device of the host than skip already has the
  // address (a device on IPv4 DHCP holds no IPv4 address of its own), or a
  // team of a Windows host (HostAddressUse.cpp); false without an
  // implementation object.
  bool IsIPv4AddressUsedByIscsi(uint32_t address, DataObject* skip);
  bool IsIPv6AddressUsedByIscsi(const uint8_t* address16, DataObject* skip);
  bool IsIPv4AddressUsedByTeam(uint32_t address);
  bool IsIPv6AddressUsedByTeam(const uint8_t* address16);

  // The NIC devices of the host's functions (a new list; empty without an
  // implementation object) and the lookups of one of them, false without one.
  std::list<Ndis*> GetNdisList();
  bool FindNdisByHandle(uint32_t handle, Ndis*& out);
  bool FindNdisByName(const TslyString& name, Ndis*& out);

  // Host name, operating-system text and architecture text; always 0.
  uint32_t GetOSInfo(TslyString& hostName, TslyString& osText, TslyString& archText);

  // The teaming driver's version "major.minor.build" and date
  // "month/day/year"; "N/A" when the host cannot tell.
  TslyString GetTeamDriverVersion();
  TslyString GetTeamDriverDate();
  // The host's teams (the implementation's own list; empty on a host that
  // is not Windows) and their lookups.
  std::vector<DataObject*>& GetTeams();
  std::vector<uint32_t> GetTeamHandles();
  uint32_t FindTeamByHandle(uint32_t handle, Team*& out);
  // The host's TCP chimney offload state (0 disabled, 1 enabled, 2
  // automatic, 3 not configurable on this language of the OS): this
  // platform keeps none, so both answer 30.
  uint32_t GetChimneyOffloadState(int& state) { return GetTOEChimneyState(state); }
  uint32_t SetChimneyOffloadState(int state) { return SetTOEChimneyState(state); }
  // The team of the name, ignoring case: 30 and null when none is.
  uint32_t GetTeamByName(const TslyString& name, Team*& out);
  // The team of the id: 30 when none is. The ids and readable names of the
  // host's teams; a member's entry in a team of the id with the families
  // of the addresses it probes from (30 for no such team).
  uint32_t GetTeamById(int32_t id, Team*& out);
  std::vector<int32_t> GetTeamIds();
  std::vector<TslyString> GetTeamNames();
  uint32_t GetTeamMemberInfo(int32_t teamId, uint32_t member, TeamMemberEntry& out, uint16_t& ipv4Family,
                             uint16_t& ipv6Family);
  // The teams' fail-over / fail-back setting; the teaming driver's text
  // (empty).
  bool GetRegFOFBStat();
  TslyString GetTeamDriverText();
  bool FindVirNicByHandle(uint32_t handle, VirNic*& out);
  // The team configuration object: 32 on a host that is not Windows.
  uint32_t GetTeamMgrDataInfo(TeamMgrDataInfo*& out);
  // Hands a team configuration text to the host: 0, 268, 3000-3005; the
  // host API's own answer in hostStatus.
  uint32_t CommitTeamConfig(const TslyString& text, uint32_t& hostStatus);
  // The host's iSCSI devices (the iSCSI child of every function).
  std::list<DataObject*> GetIscsiHBAs();
  // The host's FCoE devices, the FCoE targets below them, and the ports
  // that can boot from iSCSI or FCoE (new lists; empty without an
  // implementation object).
  std::list<DataObject*> GetFCoEHBAs();
  std::vector<DataObject*> GetFCoETargets();
  std::list<DataObject*> GetIscsiBootSupportedPorts();
  std::list<DataObject*> GetFCoEBootSupportedPorts();
  // The host's own iSCSI targets (a copy of the list) and the first of a
  // name, ignoring case: 31 and null when none is.
  std::vector<DataObject*> GetIscsiTargets();
  uint32_t GetIscsiTargetByName(const TslyString& name, DataObject*& out);
  // Builds the host's target list anew (the targets read with the flags).
  uint32_t EnumerateIscsiTargets(uint32_t flags);

  // The host's iSCSI initiator services; each change refreshes the host and
  // rebuilds its discovery portals and targets (HostImp.h gives the
  // statuses). The initiator's name and CHAP secret:
  uint32_t GetIscsiInitiatorName(TslyString& out);
  uint32_t SetIscsiInitiatorName(TslyString name);
  uint32_t SetIscsiCHAPSharedSecret(uint32_t length, TslyString secret);
  // iSNS servers:
  std::vector<TslyString> GetIsnsServers();
  uint32_t AddIsnsServer(const TslyString& server);
  uint32_t RemoveIsnsServer(const TslyString& server);
  uint32_t RefreshIsnsServer(const TslyString& server);
  // Discovery portals and targets read anew after a refresh of the host.
  uint32_t InitIscsiInitiator(uint32_t flags);
  // SendTargets discovery portals (iSCSIDiscoveryPortal handles; the list
  // itself, empty without an implementation object). A portal is added
  // through the iSCSI device of an HBA instance name, with the iface file
  // the discovery runs over.
  std::vector<DataObject*>& GetDiscoveryPortals();
  uint32_t AddDiscoveryPortal(const TslyString& hba, const TslyString& address, uint16_t port, uint8_t authType,
                              const TslyString& chapName, const TslyString& chapSecret,
                              const TslyString& initiatorChapName, const TslyString& initiatorChapSecret,
                              const TslyString& ifaceFile, uint8_t iser);
  uint32_t RemoveDiscoveryPortal(const TslyString& hba, const TslyString& address, uint16_t port);
  uint32_t RefreshDiscoveryPortal(const TslyString& hba, const TslyString& address, uint16_t port);
  // Static targets, one portal per address record (with its port), and the
  // persistent logins of a target.
  uint32_t AddIscsiStaticTarget(const TslyString& name, const TslyString& alias, uint32_t flag,
                                std::vector<IpAddrRecord> addresses, const TslyString& ifaceFile);
  uint32_t RemoveIscsiStaticTarget(const TslyString& name);
  uint32_t RemoveTargetPersistency(const TslyString& name);

 private:
  HostImp* Imp() const;
  bool m_connectBuild = false;
};

#endif
