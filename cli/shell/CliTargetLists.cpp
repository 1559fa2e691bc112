// The context's target list builders: one per target type from 4 to 19. Each
// throws the current list away and fills it anew from the model of every
// connected host, leaving out what the model cannot read.
#include "CliConsole.h"
#include "CliMgmt.h"
#include "CliModelWalk.h"
#include "DataObject.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Team.h"
#include "VirNic.h"

#include <cstdint>

using namespace cliwalk;

namespace {

// Every bit: the host re-reads its whole tree, so every object below it is new.
constexpr uint32_t kReInitAll = 0xFFFFFFFFu;
// Only the host's own data.
constexpr uint32_t kReInitHostOnly = 1;
// The host API's answer when the connection to a host failed.
constexpr uint32_t kConnectionFailed = 130;

bool BreakRequested() {
  if ((g_uFlags.load() & kCliFlagBreak) == 0) return false;
  LogPrintf(kColourError, "\nBreaking...\r\n");
  return true;
}

// Calls visit(function) for each function on the hardware path: a readable
// adapter, a readable port, a readable function.
template <class Visit>
void ForEachFunctionOnPath(Host* host, Visit visit) {
  for (PhysicalAdapter* adapter : Adapters(host)) {
    if (!Readable(adapter)) continue;
    for (PhysicalPort* port : Ports(adapter)) {
      if (!Readable(port)) continue;
      for (Function* function : Functions(port))
        if (Readable(function)) visit(function);
    }
  }
}

}  // namespace

template <class Walk>
bool CliMgmt::BuildFrame(CliTargetType type, Walk walk) {
  StartList(type);
  for (Host* host : Hosts()) {
    if (BreakRequested()) return true;
    TslyStringT<char> name;
    ReadHostName(host, name);
    if (host->ReInit(kReInitAll, true) == kConnectionFailed) continue;
    walk(host, name);
  }
  return true;
}

bool CliMgmt::BuildHostList(bool refresh) {
  StartList(kCliTargetHost);
  mSelectionMap.clear();
  for (Host* host : Hosts()) {
    if (BreakRequested()) return true;
    TslyStringT<char> name;
    ReadHostName(host, name);
    if (refresh) host->ReInit(kReInitHostOnly, true);
    Append(name, host, name);
  }
  return true;
}

bool CliMgmt::BuildAdapterList() {
  return BuildFrame(kCliTargetAdapter, [this](Host* host, const TslyStringT<char>& name) {
    for (PhysicalAdapter* adapter : Adapters(host))
      if (Readable(adapter)) Append(name, adapter);
  });
}

bool CliMgmt::BuildPortList() {
  return BuildFrame(kCliTargetPort, [this](Host* host, const TslyStringT<char>& name) {
    for (PhysicalAdapter* adapter : Adapters(host))
      for (PhysicalPort* port : Ports(adapter)) Append(name, port);
  });
}

bool CliMgmt::BuildVbdList() {
  return BuildFrame(kCliTargetVbd, [this](Host* host, const TslyStringT<char>& name) {
    ForEachFunctionOnPath(host, [&](Function* function) {
      if (Function::IsFunctionKind(function)) Append(name, function);
    });
  });
}

bool CliMgmt::BuildNdisList() {
  return BuildFrame(kCliTargetNdis, [this](Host* host, const TslyStringT<char>& name) {
    ForEachFunctionOnPath(host, [&](Function* function) {
      Ndis* ndis = NdisOf(function);
      if (ndis != nullptr && Readable(ndis)) Append(name, ndis);
    });
  });
}

// The device view: each object before its children. Functions appear only on
// hosts of OS kind 0; a host whose system information cannot be read counts
// as another kind.
bool CliMgmt::BuildDevconList() {
  return BuildFrame(kCliTargetDevcon, [this](Host* host, const TslyStringT<char>& name) {
    for (PhysicalAdapter* adapter : Adapters(host)) {
      if (!Readable(adapter)) continue;
      Append(name, adapter);
      for (PhysicalPort* port : Ports(adapter)) {
        if (!Readable(port)) continue;
        Append(name, port);
        unsigned osKind = 1;
        const bool windows = HostOsKind(host, osKind) && osKind == 0;
        for (Function* function : Functions(port)) {
          if (!Readable(function)) continue;
          if (windows && Function::IsFunctionKind(function)) Append(name, function);
          Ndis* ndis = NdisOf(function);
          if (ndis != nullptr && Readable(ndis)) Append(name, ndis);
        }
      }
    }
  });
}

// The iSCSI and FCoE devices, their portals, VN ports, targets and LUNs are
// not part of this build's model: their lists re-read the hosts like every
// other list and stay empty.
namespace {
void NothingToWalk(Host*, const TslyStringT<char>&) {}
}  // namespace

bool CliMgmt::BuildTeamList() {
  return BuildFrame(kCliTargetTeam, [this](Host* host, const TslyStringT<char>& name) {
    for (DataObject* team : host->GetTeams()) Append(name, team);
  });
}

// Per team: the team, its virtual NICs, its load-balancing members, then its
// other members, each member as the host's NIC device of its handle.
bool CliMgmt::BuildTeamviewList() {
  return BuildFrame(kCliTargetTeamview, [this](Host* host, const TslyStringT<char>& name) {
    for (DataObject* object : host->GetTeams()) {
      Team* team = static_cast<Team*>(object);
      Append(name, team);
      for (VirNic* vnic : team->GetVirNics()) Append(name, vnic);
      const std::vector<uint32_t> members = team->GetMemberHandles();
      for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t handle : members) {
          Ndis* ndis = nullptr;
          TeamMemberEntry entry;
          if (!host->FindNdisByHandle(handle, ndis) || ndis == nullptr) continue;
          if (team->GetTeamPhyMemberInfo(handle, entry) != 0) continue;
          if ((entry.Info.TeamMemberType == 0) == (pass == 0)) Append(name, ndis);
        }
      }
    }
  });
}

bool CliMgmt::BuildVnicList() {
  return BuildFrame(kCliTargetVnic, [this](Host* host, const TslyStringT<char>& name) {
    for (DataObject* team : host->GetTeams())
      for (VirNic* vnic : static_cast<Team*>(team)->GetVirNics()) Append(name, vnic);
  });
}
bool CliMgmt::BuildIscsiList() { return BuildFrame(kCliTargetIscsi, NothingToWalk); }
bool CliMgmt::BuildIscsiPortalList() { return BuildFrame(kCliTargetIscsiPortal, NothingToWalk); }
bool CliMgmt::BuildFcoeList() { return BuildFrame(kCliTargetFcoe, NothingToWalk); }
bool CliMgmt::BuildFcPortList() { return BuildFrame(kCliTargetFcPort, NothingToWalk); }
bool CliMgmt::BuildIscsiTargetList() { return BuildFrame(kCliTargetIscsiTarget, NothingToWalk); }
bool CliMgmt::BuildFcoeTargetList() { return BuildFrame(kCliTargetFcoeTarget, NothingToWalk); }
bool CliMgmt::BuildLunList() { return BuildFrame(kCliTargetLun, NothingToWalk); }
