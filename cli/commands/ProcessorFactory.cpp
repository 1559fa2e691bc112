// The target-kind processors that the root creates at start-up, in the
// root's slot order.
#include "FcoeChildCmdsProcessors.h"
#include "FcoeCmdsProcessor.h"
#include "HostCmdsProcessor.h"
#include "IscsiCmdsProcessor.h"
#include "IscsiPortalCmdsProcessor.h"
#include "IscsiTargetCmdsProcessor.h"
#include "MainCmdsProcessor.h"
#include "NdisCmdsProcessor.h"
#include "PhyAdapterCmdsProcessor.h"
#include "PhyPortCmdsProcessor.h"
#include "TeamCmdsProcessor.h"
#include "TargetKindCommon.h"
#include "VbdCmdsProcessor.h"

namespace {

enum Slot {
  kSlotNdis = 0,
  kSlotVbd = 1,
  kSlotIscsi = 2,
  kSlotTeam = 3,
  kSlotVirNic = 4,
  kSlotHost = 5,
  kSlotAdapter = 6,
  kSlotPort = 7,
  kSlotFcoe = 8,
  kSlotFcPort = 9,
  kSlotFcoeTarget = 10,
  kSlotLun = 11,
  kSlotIscsiPortal = 12,
  kSlotIscsiTarget = 13,
};

void CreateTargetKindProcessors(MainCmdsProcessor* root, CmdProcessor** slots, int count) {
  if (count <= kSlotIscsiTarget) return;
  slots[kSlotNdis] = new NdisCmdsProcessor(root, "Ndis", "-t",
                                           "use this command to query/configure ndis devices", 0, 0);
  slots[kSlotVbd] = new VbdCmdsProcessor(root, "VBD", "-t",
                                         "use this command to query/configure vbd devices", 0, 0);
  slots[kSlotIscsi] = new IscsiCmdsProcessor(root, "iSCSI", "-t",
                                             "use this command to query/configure iSCSI devices", 0, 0);
  slots[kSlotTeam] = new TeamCmdsProcessor(root, "Team", "-t",
                                           "use this command to query/configure one or more teams", 0, 0);
  slots[kSlotVirNic] = new VirNicCmdsProcessor(
      root, "VirNic", "-t", "use this command to query/configure virtual adapter devices", 0, 0);
  slots[kSlotHost] = new HostCmdsProcessor(
      root, "Host", "-t", "use this command to query/configure host and iSCSI devices", 0, 0);
  slots[kSlotAdapter] = new PhyAdapterCmdsProcessor(
      root, "Adapter", "-t", "use this command to query physical adapter devices", 0, 0);
  slots[kSlotPort] = new PhyPortCmdsProcessor(root, "Port", "-t",
                                              "use this command to query physical port devices", 0, 0);
  slots[kSlotFcoe] = new FcoeCmdsProcessor(root, "FCoE", "-t", "use this command to query FCoE devices", 0, 0);
  slots[kSlotFcPort] = new FCPortCmdsProcessor(root, "FCPort", "-t", "use this command to query FCPort devices", 0, 0);
  slots[kSlotFcoeTarget] = new FcoeTargetCmdsProcessor(root, "FcoeTarget", "-t",
                                                       "use this command to query FCoE target devices", 0, 0);
  slots[kSlotLun] = new LunCmdsProcessor(root, "Lun", "-t", "use this command to query LUN devices", 0, 0);
  slots[kSlotIscsiPortal] = new iScsiPortalCmdsProcessor(root, "iScsiPortal", "-t",
                                                         "use this command to query iScsiPortal devices", 0, 0);
  slots[kSlotIscsiTarget] = new iScsiTargetCmdsProcessor(root, "iScsiTarget", "-t",
                                                         "use this command to query iScsiTarget devices", 0, 0);
}

}  // namespace

void RegisterTargetKindProcessors() {
  MainCmdsProcessor::SetSubProcessorFactory(&CreateTargetKindProcessors);
}
