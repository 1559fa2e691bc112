// The container of the managed hosts: a process-wide singleton that
// initialises the host API when created, connects hosts from connection
// profiles, scans an address range for hosts, removes and refreshes hosts,
// runs the round-robin live update and keeps the reboot-required flag.
#ifndef VTDM_CLI_MODEL_DATA_CONTAINER_H
#define VTDM_CLI_MODEL_DATA_CONTAINER_H

#include <cstdint>
#include <string>
#include <vector>

#include "CliSync.h"
#include "DataObject.h"
#include "TslyString.h"

class CmdSettingsObj;

// How far a discovery got.
struct DiscoveryProgress {
  TslyString Address;
  int32_t Percent = 0;
};

// One way of reaching an address.
struct DiscoveryProtocol {
  int32_t ConnType = 0;  // 0 local, 1 remote agent
  TslyString Scheme;
  int32_t Port = 0;
};

class DataContainer;

class DataContainerImp {
 public:
  // Initialises the host API.
  explicit DataContainerImp(DataContainer* owner);
  // Deletes every host and uninitialises the host API.
  virtual ~DataContainerImp();
  DataContainerImp(const DataContainerImp&) = delete;
  DataContainerImp& operator=(const DataContainerImp&) = delete;

  // cancel may be null; a non-zero byte behind it cancels.
  uint32_t ConnectHost(CmdSettingsObj* profile, bool unused, bool reuse, const volatile uint8_t* cancel);
  uint32_t Discovery(CmdSettingsObj* profile, TslyString lastAddress,
                     const std::vector<DiscoveryProtocol>* extraProtocols,
                     const volatile uint8_t* cancel);
  uint32_t DisconnectHost(CmdSettingsObj* profile);
  uint32_t RemoveHost(CmdSettingsObj* profile);
  uint32_t AddHost(CmdSettingsObj* profile);
  uint32_t GetHostByName(TslyString name, DataObject*& host);
  std::vector<DataObject*> GetHosts() const { return m_hosts; }
  uint32_t InitHost(DataObject* host);
  void ClearHosts(bool keep);
  uint32_t UpdateLiveData();
  uint32_t Refresh(CmdSettingsObj* profile);
  uint32_t RefreshAll();
  void SetDiscoveryProgress(int32_t percent, TslyString address);
  uint32_t GetDiscoveryProgress(DiscoveryProgress& progress);
  void ClearDiscoveryProgress();
  // Deletes the unconnected profiles the container made itself.
  void ReleaseUnusedProfiles();
  // Every host's FCoE or iSCSI targets, host by host in list order, under
  // the container lock; a host's iSCSI target of a name (31 for no host).
  std::vector<DataObject*> GetAllFCoETargets();
  std::vector<DataObject*> GetAllIscsiTargets();
  uint32_t GetIscsiTargetByName(DataObject* host, TslyString name, DataObject*& out);
  bool IsInitialised() const { return m_initialised; }
  // The "PlatformGUID" of a WS-Management identify response; empty when the
  // text holds none (CimQueries.cpp).
  static TslyString ParsePlatformGuid(const TslyString& xml);

  // The container lock; always taken before the model lock.
  static CCriticalSectionPelorCli mCS;

 private:
  DataObject* FindByProfileName(const char* hostName) const;

  std::vector<DataObject*> m_hosts;
  // Every profile ConnectHost was asked to connect with (not owned).
  std::vector<CmdSettingsObj*> m_profiles;
  // The profiles discovery made; deleted with the container.
  std::vector<CmdSettingsObj*> m_ownedProfiles;
  DataContainer* m_owner;
  bool m_eventsEnabled = true;
  bool m_lockLibrary = true;
  bool m_initialised = false;
  CCriticalSectionPelorCli m_instanceLock;
  DiscoveryProgress m_progress;
};

class DataContainer {
 public:
  static DataContainer* GetInstance();
  static uint32_t DeleteInstance();

  bool IsRebootRequired() const { return m_rebootRequired; }
  void SetRebootRequired(bool required) { m_rebootRequired = required; }

  uint32_t ConnectHost(CmdSettingsObj* profile, bool unused, bool reuse, const volatile uint8_t* cancel);
  uint32_t Discovery(CmdSettingsObj* profile, TslyString lastAddress,
                     const std::vector<DiscoveryProtocol>* extraProtocols,
                     const volatile uint8_t* cancel);
  uint32_t DisconnectHost(CmdSettingsObj* profile);
  uint32_t RemoveHost(CmdSettingsObj* profile);
  uint32_t AddHost(CmdSettingsObj* profile);
  uint32_t GetHostByName(TslyString name, DataObject*& host);
  std::vector<DataObject*> GetHosts();
  uint32_t UpdateLiveData();
  uint32_t Refresh(CmdSettingsObj* profile);
  uint32_t RefreshAll();
  uint32_t InitHost(DataObject* host);
  uint32_t GetDiscoveryProgress(DiscoveryProgress& progress);
  void ClearDiscoveryProgress();
  void ReleaseUnusedProfiles();
  std::vector<DataObject*> GetAllFCoETargets();
  std::vector<DataObject*> GetAllIscsiTargets();
  uint32_t GetIscsiTargetByName(DataObject* host, TslyString name, DataObject*& out);

  DataContainerImp* GetImp() const { return m_imp; }

  virtual ~DataContainer();

  static CCriticalSectionPelorCli mCS;

 private:
  DataContainer();

  DataContainerImp* m_imp;
  bool m_rebootRequired = false;
  static DataContainer* mpData;
};

// A listed host as the refusals name it: the name it reported, with the
// name or address it is listed under in parentheses when that differs.
std::string ListedHostName(DataObject* host);

// Tells the user that the profile's host was refused (kContainerSameHost):
// it is the listed host of the profile's host handle, which is named.
void ReportSameHost(const CmdSettingsObj* profile);

// Tells the user that the profile's host was not connected because a reply
// of its agent was refused (kContainerReplyRefused); the host is named.
void ReportRefusedReply(const CmdSettingsObj* profile);

// A discovery profile: the profile's host name, credentials, persist flag,
// authentication method and certificate path with the protocol's connection
// type, scheme and port.
// Hands a team configuration text to the connected host whose name is the
// profile's reported host name: the host's status, also in status; 34 when
// the container has no such host.
uint32_t CommitTeamConfigToHost(const CmdSettingsObj* profile, TslyString text, uint32_t& status);

CmdSettingsObj* MakeDiscoveryProfile(const CmdSettingsObj& profile, const DiscoveryProtocol& protocol);

#endif
