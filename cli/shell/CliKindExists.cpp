// The applicability test of the command processors: whether the connected
// hosts hold an object of a target type. A walk that stops at the first proof;
// it takes no lock and refreshes nothing.
#include "CliMgmt.h"
#include "CliModelWalk.h"
#include "Function.h"
#include "Host.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Storage.h"
#include "Team.h"

using namespace cliwalk;

namespace {

// A function's iSCSI subtree (only when the device's information reads),
// then its FCoE subtree.
bool StorageHolds(Host* host, Function* function, CliTargetType type) {
  iSCSI* device = IscsiOf(function);
  if (device != nullptr && Readable(device)) {
    if (type == kCliTargetIscsi) return true;
    for (iSCSIPortal* portal : As<iSCSIPortal>(Portals(device))) {
      if (type == kCliTargetIscsiPortal) return true;
      for (iSCSITarget* target : As<iSCSITarget>(portal->GetTargets())) {
        if (type == kCliTargetIscsiTarget) return true;
        if (type == kCliTargetLun && !target->GetLUNs(host).empty()) return true;
      }
    }
  }
  FCoE* fcoe = FcoeOf(function);
  if (fcoe == nullptr) return false;
  if (type == kCliTargetFcoe) return true;
  for (VNPort* port : As<VNPort>(fcoe->GetVNPorts())) {
    if (type == kCliTargetFcPort) return true;
    for (FCoETarget* target : As<FCoETarget>(port->GetFCoETargets())) {
      if (type == kCliTargetFcoeTarget) return true;
      if (type == kCliTargetLun && !target->GetLUNs().empty()) return true;
    }
  }
  return false;
}

}  // namespace

bool cliwalk::HostHolds(Host* host, int32_t type) {
  if (type == kCliTargetVnic) {
    for (DataObject* team : host->GetTeams())
      if (!static_cast<Team*>(team)->GetVirNics().empty()) return true;
    return false;
  }
  for (PhysicalAdapter* adapter : Adapters(host)) {
    if (type == kCliTargetAdapter) return true;
    if (!Readable(adapter)) continue;
    for (PhysicalPort* port : Ports(adapter)) {
      if (!Readable(port)) continue;
      if (type == kCliTargetPort) return true;
      for (Function* function : Functions(port)) {
        if (!Readable(function)) continue;
        if (type == kCliTargetVbd) return true;
        if (type == kCliTargetNdis && NdisOf(function) != nullptr) return true;
        if (StorageHolds(host, function, static_cast<CliTargetType>(type))) return true;
      }
    }
  }
  return false;
}

bool ObjectKindExists(CliTargetType type) {
  if (type < kCliTargetTeam || type > kCliTargetVnic || type == kCliTargetDevcon) return false;
  for (Host* host : Hosts()) {
    if (type == kCliTargetHost || type == kCliTargetTeamview || type == kCliTargetTeam) return true;
    if (HostHolds(host, type)) return true;
  }
  return false;
}
