// The host's lists of storage devices and boot-capable ports gathered from
// its hardware tree, its team look-ups by id and name, and the fail-over /
// fail-back setting of its teams.
#include "CliDebugLog.h"
#include "Function.h"
#include "Host.h"
#include "HostImp.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Storage.h"
#include "Team.h"

namespace {

// Answers questions about the host by walking its adapters, functions and teams, and gives the
// outside world a null-checked way in. The device and boot-port searches start from the adapters,
// while the team look-ups scan m_teams under mCS and stop at the first match. The Host methods at
// the end hold no data: they pass the call to the HostImp behind them, or return an empty result,
// false or kModelNoImp when there is none. The pointers handed out are the model's own objects,
// not copies.
typedef TslyDebugPelorCli HostLookupLog;

// The ports of every adapter in list order whose boot configuration of the
// kind reads with version 1; a second failed read is logged.
template <class Cfg>
std::list<DataObject*> BootPorts(const std::vector<DataObject*>& adapters,
                                 uint32_t (PhysicalPort::*read)(Cfg&), const char* failure) {
  // The member pointer picks which boot configuration is read, so the iSCSI and the FCoE search
  // share this one walk. The static casts rely on the adapter list holding only PhysicalAdapter
  // objects and each port list only PhysicalPort objects.
  std::list<DataObject*> ports;
  for (DataObject* a : adapters) {
    if (a == nullptr) continue;
    for (DataObject* p : static_cast<PhysicalAdapter*>(a)->GetPorts()) {
      if (p == nullptr) continue;
      PhysicalPort* port = static_cast<PhysicalPort*>(p);
      Cfg cfg;
      const uint32_t rc = (port->*read)(cfg);
      // Both conditions are needed: a read can succeed for a port whose configuration carries
      // another Valid value, and such a port must not be listed.
      if (rc == kModelOk && cfg.Valid == 1) {
        ports.push_back(port);
        continue;
      }
      // The read worked but Valid was not 1: the port is left out without a second read or a log
      // line.
      if (rc == kModelOk) continue;
      Cfg again;
      if ((port->*read)(again) != kModelOk) HostLookupLog::Print(kCliLogDebug, "%s", failure);
    }
  }
  return ports;
}

}  // namespace

// Goes through Functions(), which has already dropped null entries, so f needs no check here.
std::list<DataObject*> HostImp::GetFCoEHBAs() {
  std::list<DataObject*> devices;
  for (Function* f : Functions()) {
    FCoE* device = nullptr;
    const uint32_t rc = f->GetFCoE(device);
    // An OK answer that brings no device is treated like a failed call: it is logged and the
    // function is skipped, so the list holds no null entry.
    if (rc != kModelOk || device == nullptr) {
      HostLookupLog::Print(kCliLogDebug,
                           "FunctionsCol[i3]->GetISCSI(piSCSI) call in HostImp::GetFCoEHBAs()failed return code = %lu\r\n",
                           static_cast<unsigned long>(rc));
      continue;
    }
    devices.push_back(device);
  }
  return devices;
}

// Goes down from function to FCoE device to VN port to target. Nothing removes duplicates, so a
// target listed under two VN ports appears twice in the result.
std::vector<DataObject*> HostImp::GetFCoETargets() {
  ScopedLock hold(&mCS);
  std::vector<DataObject*> targets;
  for (Function* f : Functions()) {
    FCoE* device = nullptr;
    if (f->GetFCoE(device) != kModelOk || device == nullptr) continue;
    for (DataObject* vnPort : device->GetVNPorts()) {
      if (vnPort == nullptr) continue;
      for (DataObject* target : static_cast<VNPort*>(vnPort)->GetFCoETargets()) targets.push_back(target);
    }
  }
  return targets;
}

std::list<DataObject*> HostImp::GetIscsiBootSupportedPorts() {
  return BootPorts<ISCSI_BOOT_CFG_INFO>(
      m_adapters, &PhysicalPort::GetISCSIBootCfg,
      "ports[j]->GetISCSIBootCfg(cfg) call in HostImp::GetIscsiBootSupportedPorts() failed");
}

std::list<DataObject*> HostImp::GetFCoEBootSupportedPorts() {
  return BootPorts<FCOE_BOOT_CFG_INFO>(
      m_adapters, &PhysicalPort::GetFCOEBootCfg,
      "ports[j]->GetFCOEBootCfg(cfg) call in HostImp::GetFCoEBootSupportedPorts() failed");
}

// Compares ids in list order and takes the first match. When no team has the id, out keeps the
// value the caller gave it.
uint32_t HostImp::GetTeamById(int32_t id, DataObject*& out) {
  ScopedLock hold(&mCS);
  for (DataObject* team : m_teams) {
    if (team == nullptr || static_cast<Team*>(team)->GetTeamId() != id) continue;
    out = team;
    return kModelOk;
  }
  return kModelNoAnswer;
}

// Null entries are skipped, so a position in the result need not be the same position in m_teams.
std::vector<int32_t> HostImp::GetTeamIds() {
  ScopedLock hold(&mCS);
  std::vector<int32_t> ids;
  for (DataObject* team : m_teams)
    if (team != nullptr) ids.push_back(static_cast<Team*>(team)->GetTeamId());
  return ids;
}

// Names are compared without regard to case, so "team1" finds "TEAM1"; if two teams differ only in
// case, the earlier one in the list wins.
uint32_t HostImp::GetTeamByName(const TslyString& name, DataObject*& out) {
  ScopedLock hold(&mCS);
  for (DataObject* team : m_teams) {
    TslyStringT<char> teamName;
    // A team whose name cannot be read is passed over and does not end the search. The null test
    // must stay first, as the call after it uses the pointer.
    if (team == nullptr || static_cast<Team*>(team)->GetTeamName(teamName) != kModelOk) continue;
    if (teamName.CompareNoCase(name.GetString()) != 0) continue;
    out = team;
    return kModelOk;
  }
  return kModelNoAnswer;
}

// A team with an unreadable name is left out, so this list can be shorter than that of
// GetTeamIds() and the two must not be paired by index.
std::vector<TslyString> HostImp::GetTeamNames() {
  ScopedLock hold(&mCS);
  std::vector<TslyString> names;
  for (DataObject* team : m_teams) {
    TslyStringT<char> teamName;
    if (team != nullptr && static_cast<Team*>(team)->GetTeamName(teamName) == kModelOk) names.push_back(teamName);
  }
  return names;
}

// The team is found by id, and then the member number goes to it unchanged; no range is checked
// here.
uint32_t HostImp::GetTeamMemberInfo(int32_t teamId, uint32_t member, TeamMemberEntry& out, uint16_t& ipv4Family,
                                    uint16_t& ipv6Family) {
  ScopedLock hold(&mCS);
  for (DataObject* object : m_teams) {
    Team* team = static_cast<Team*>(object);
    if (team == nullptr || team->GetTeamId() != teamId) continue;
    TeamAddressEntry ipv4{}, ipv6{};
    const uint32_t rc = team->GetTeamPhyInfoEx(member, out, ipv4, ipv6);
    // The two family values are written only on success, so after a failure the caller still has
    // its own values in them.
    if (rc == kModelOk) {
      ipv4Family = ipv4.Family;
      ipv6Family = ipv6.Family;
    }
    // The first team with the id settles the answer, even if its read failed; kModelNoAnswer below
    // means that no team had the id.
    return rc;
  }
  return kModelNoAnswer;
}

// Asks each team in turn and stops at the first that knows the handle. On a host that is not
// Windows the teams are not asked at all.
bool HostImp::FindVirNicByHandle(uint32_t handle, VirNic*& out) {
  if (m_osKind != kHostOSWindows) return false;
  for (DataObject* team : m_teams)
    if (team != nullptr && static_cast<Team*>(team)->FindVirNicByHandle(handle, out)) return true;
  return false;
}

void HostImp::InitRegFOFBStat() {
  ScopedLock hold(&mCS);
  if (m_osKind != kHostOSWindows) return;
  // The setting lives in the registry of a Windows host, which this
  // utility does not read: only a record of another OS kind clears it.
  if (m_osRecord.OSType != kHostOSWindows) m_regFOFB = false;
}

// ---- the handle's forwarders
std::list<DataObject*> Host::GetFCoEHBAs() {
  // Without an implementation the list is empty, which a caller cannot tell from a host that has
  // no such device.
  return Imp() == nullptr ? std::list<DataObject*>() : Imp()->GetFCoEHBAs();
}
std::vector<DataObject*> Host::GetFCoETargets() {
  return Imp() == nullptr ? std::vector<DataObject*>() : Imp()->GetFCoETargets();
}
std::list<DataObject*> Host::GetIscsiBootSupportedPorts() {
  return Imp() == nullptr ? std::list<DataObject*>() : Imp()->GetIscsiBootSupportedPorts();
}
std::list<DataObject*> Host::GetFCoEBootSupportedPorts() {
  return Imp() == nullptr ? std::list<DataObject*>() : Imp()->GetFCoEBootSupportedPorts();
}
// Goes through a DataObject pointer because HostImp fills that type, and casts it back only on
// success; on kModelNoImp or no match, out is left as it was.
uint32_t Host::GetTeamById(int32_t id, Team*& out) {
  if (Imp() == nullptr) return kModelNoImp;
  DataObject* team = nullptr;
  const uint32_t rc = Imp()->GetTeamById(id, team);
  if (rc == kModelOk) out = static_cast<Team*>(team);
  return rc;
}
std::vector<int32_t> Host::GetTeamIds() { return Imp() == nullptr ? std::vector<int32_t>() : Imp()->GetTeamIds(); }
std::vector<TslyString> Host::GetTeamNames() {
  return Imp() == nullptr ? std::vector<TslyString>() : Imp()->GetTeamNames();
}
uint32_t Host::GetTeamMemberInfo(int32_t teamId, uint32_t member, TeamMemberEntry& out, uint16_t& ipv4Family,
                                 uint16_t& ipv6Family) {
  return Imp() == nullptr ? kModelNoImp : Imp()->GetTeamMemberInfo(teamId, member, out, ipv4Family, ipv6Family);
}
bool Host::GetRegFOFBStat() { return Imp() != nullptr && Imp()->GetRegFOFBStat(); }
TslyString Host::GetTeamDriverText() { return Imp() != nullptr ? Imp()->GetTeamDriverText() : TslyString(); }
