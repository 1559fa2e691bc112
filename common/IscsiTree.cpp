// The iSCSI part of the adapter tree: the devices below a PCI function and
// everything below them, in the order the tree lists them. A list that
// cannot be fetched or converted is simply absent from its parent.
#include <cstdlib>

#include "AgentWrappers.h"
#include "IscsiWalks.h"

namespace {

void AddSessions(VtDM_UINT32 iscsi, IscsiFunction* device) {
  WrapperHandles sessions(VTLX_VtDM_GetISCSISessionHandles, iscsi);
  if (!sessions.fetched() || VTLX_RPC_GetISCSISessionInfos(sessions.list, sessions.count, device) != VtDM_eOk) return;
  VTLX_AddISCSIConnections(device->sessions, sessions.list, sessions.count);
  VTLX_RPC_GetISCSISessionStats(sessions.list, sessions.count, device);
}

void AddPortals(VtDM_UINT32 iscsi, IscsiFunction* device) {
  WrapperHandles portals(VTLX_VtDM_GetISCSIPortalHandles, iscsi);
  if (!portals.fetched() || VTLX_RPC_GetISCSIPortalInfo(portals.list, portals.count, device) != VtDM_eOk) return;
  VtDM_UINT32 i = 0;
  for (IscsiPortalInfo* p = device->portals; p != nullptr && i < portals.count; p = p->next, ++i) {
    WrapperHandles targets(VTLX_VtDM_GetiSCSITargetHandles, portals.list[i]);
    if (targets.fetched() && VTLX_RPC_GetiSCSITargetInfos(targets.list, targets.count, p) == VtDM_eOk)
      VTLX_AddISCSITargetLuns(p->devices, targets.list, targets.count);
  }
}

}  // namespace

void VTLX_AddISCSIDevices(VtDM_UINT32 function, Function* record) {
  WrapperHandles devices(VTLX_VtDM_GetISCSIHandles, function);
  if (!devices.fetched() || VTLX_RPC_GetISCSIInfos(devices.list, devices.count, record) != VtDM_eOk) return;
  VTLX_RPC_GetISCSIStatsInfos(devices.list, devices.count, record);
  VtDM_UINT32 i = 0;
  for (IscsiFunction* d = record->iscsiFunctions; d != nullptr && i < devices.count; d = d->next, ++i) {
    AddSessions(devices.list[i], d);
    AddPortals(devices.list[i], d);
    VTLX_RPC_GetISCSIIPv4Addresses(devices.list[i], d);
    VTLX_RPC_GetISCSIIPv6Addresses(devices.list[i], d);
  }
}
