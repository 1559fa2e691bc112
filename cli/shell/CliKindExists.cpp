// The applicability test of the command processors: whether the connected
// hosts hold an object of a target type. A walk that stops at the first proof;
// it takes no lock and refreshes nothing.
#include "CliMgmt.h"
#include "CliModelWalk.h"
#include "Function.h"
#include "Host.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Team.h"

using namespace cliwalk;

namespace {

// The hardware part of one host's walk.
bool HardwareHolds(Host* host, CliTargetType type) {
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
        // iSCSI and FCoE children are not part of this build's model.
      }
    }
  }
  return false;
}

}  // namespace

bool ObjectKindExists(CliTargetType type) {
  if (type < kCliTargetTeam || type > kCliTargetVnic || type == kCliTargetDevcon) return false;
  for (Host* host : Hosts()) {
    if (type == kCliTargetHost || type == kCliTargetTeamview || type == kCliTargetTeam) return true;
    if (type == kCliTargetVnic) {
      for (DataObject* team : host->GetTeams())
        if (!static_cast<Team*>(team)->GetVirNics().empty()) return true;
      continue;
    }
    if (HardwareHolds(host, type)) return true;
  }
  return false;
}
