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
#include "Storage.h"
#include "Team.h"
#include "VirNic.h"

#include <algorithm>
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
    // A one-shot command's first list reads the tree the connect has just
    // built; every other list builds it anew.
    const bool connectBuild = (g_uFlags.load() & kCliFlagOneShot) != 0 && host->TakeConnectBuild();
    if (!connectBuild && host->ReInit(kReInitAll, true) == kConnectionFailed) continue;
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
          AppendFcoeTree(host, name, function);
          AppendIscsiTree(host, name, function);
        }
      }
    }
  });
}

// A function's FCoE device, its VN ports, their readable targets and the
// targets' readable LUNs that are not stale.
void CliMgmt::AppendFcoeTree(Host*, const TslyStringT<char>& name, Function* function) {
  FCoE* fcoe = FcoeOf(function);
  if (fcoe == nullptr) return;
  Append(name, fcoe);
  for (VNPort* port : As<VNPort>(fcoe->GetVNPorts())) {
    Append(name, port);
    if (!Readable(port)) continue;
    for (FCoETarget* target : As<FCoETarget>(port->GetFCoETargets())) {
      if (!Readable(target)) continue;
      Append(name, target);
      for (LUN* lun : As<LUN>(target->GetLUNs()))
        if (Readable(lun) && !lun->IsStale()) Append(name, lun);
    }
  }
}

// A readable iSCSI device, its portals, each portal's targets and the LUNs
// of a target reached through that portal: a LUN is listed once for each
// session of the portal whose id the LUN's record names.
void CliMgmt::AppendIscsiTree(Host* host, const TslyStringT<char>& name, Function* function) {
  iSCSI* device = IscsiOf(function);
  if (device == nullptr || !Readable(device)) return;
  Append(name, device);
  for (iSCSIPortal* portal : As<iSCSIPortal>(Portals(device))) {
    Append(name, portal);
    for (iSCSITarget* target : As<iSCSITarget>(portal->GetTargets())) {
      Append(name, target);
      const std::vector<iSCSISession*> sessions = As<iSCSISession>(portal->GetSessions());
      for (LUN* lun : As<LUN>(target->GetLUNs(host))) {
        LUN_R_INFO info;
        if (lun->GetLunRecord(info) != 0 || lun->IsStale()) continue;
        for (iSCSISession* session : sessions) {
          IscsiSessionInfo sessionInfo{};
          if (session->GetiSCSISessionInfo(sessionInfo) != 0) continue;
          for (const LUN_SESSION& ids : info.Sessions)
            if (ids.SessionId == sessionInfo.SessionID) Append(name, lun);
        }
      }
    }
  }
}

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
bool CliMgmt::BuildIscsiList() {
  return BuildFrame(kCliTargetIscsi, [this](Host* host, const TslyStringT<char>& name) {
    ForEachFunctionOnPath(host, [&](Function* function) {
      if (iSCSI* device = IscsiOf(function)) Append(name, device);
    });
  });
}

bool CliMgmt::BuildIscsiPortalList() {
  return BuildFrame(kCliTargetIscsiPortal, [this](Host* host, const TslyStringT<char>& name) {
    ForEachFunctionOnPath(host, [&](Function* function) {
      iSCSI* device = IscsiOf(function);
      if (device == nullptr || !Readable(device)) return;
      for (DataObject* portal : Portals(device)) Append(name, portal);
    });
  });
}

bool CliMgmt::BuildFcoeList() {
  return BuildFrame(kCliTargetFcoe, [this](Host* host, const TslyStringT<char>& name) {
    ForEachFunctionOnPath(host, [&](Function* function) {
      if (FCoE* fcoe = FcoeOf(function)) Append(name, fcoe);
    });
  });
}

bool CliMgmt::BuildFcPortList() {
  return BuildFrame(kCliTargetFcPort, [this](Host* host, const TslyStringT<char>& name) {
    ForEachFunctionOnPath(host, [&](Function* function) {
      if (FCoE* fcoe = FcoeOf(function))
        for (DataObject* port : fcoe->GetVNPorts()) Append(name, port);
    });
  });
}

// The targets of every portal, then the host's own targets: a target the
// host lists is moved behind the others, so it is listed once.
bool CliMgmt::BuildIscsiTargetList() {
  return BuildFrame(kCliTargetIscsiTarget, [this](Host* host, const TslyStringT<char>& name) {
    ForEachFunctionOnPath(host, [&](Function* function) {
      iSCSI* device = IscsiOf(function);
      if (device == nullptr || !Readable(device)) return;
      for (iSCSIPortal* portal : As<iSCSIPortal>(Portals(device)))
        for (DataObject* target : portal->GetTargets()) Append(name, target);
    });
    for (DataObject* target : host->GetIscsiTargets()) {
      if (target == nullptr) continue;
      TargetItem item(name, TslyStringT<char>());
      item.SetDataObject(target);
      item.SetBuild(mBuild);
      mTargetList.erase(std::remove(mTargetList.begin(), mTargetList.end(), item), mTargetList.end());
      mTargetList.push_back(item);
    }
  });
}

bool CliMgmt::BuildFcoeTargetList() {
  return BuildFrame(kCliTargetFcoeTarget, [this](Host* host, const TslyStringT<char>& name) {
    ForEachFunctionOnPath(host, [&](Function* function) {
      if (FCoE* fcoe = FcoeOf(function))
        for (VNPort* port : As<VNPort>(fcoe->GetVNPorts()))
          for (DataObject* target : port->GetFCoETargets()) Append(name, target);
    });
  });
}

// Per function: the LUNs of its iSCSI targets as the host sees them, then
// those of its FCoE targets.
bool CliMgmt::BuildLunList() {
  return BuildFrame(kCliTargetLun, [this](Host* host, const TslyStringT<char>& name) {
    ForEachFunctionOnPath(host, [&](Function* function) {
      iSCSI* device = IscsiOf(function);
      if (device != nullptr && Readable(device))
        for (iSCSIPortal* portal : As<iSCSIPortal>(Portals(device)))
          for (iSCSITarget* target : As<iSCSITarget>(portal->GetTargets()))
            for (DataObject* lun : target->GetLUNs(host)) Append(name, lun);
      if (FCoE* fcoe = FcoeOf(function))
        for (VNPort* port : As<VNPort>(fcoe->GetVNPorts()))
          for (FCoETarget* target : As<FCoETarget>(port->GetFCoETargets()))
            for (DataObject* lun : target->GetLUNs()) Append(name, lun);
    });
  });
}
