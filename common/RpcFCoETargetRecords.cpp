// Converters of what a VN port sees on its fabric: its targets, the targets'
// LUNs and the LUNs' volumes. The records are filled by the field lists that
// the iSCSI side shares (RpcStorageRows.h); an FCoE target never carries the
// alias and persistency of a host-level target. A list's i-th record carries
// the i-th handle it was asked for.
#include "RpcFCoEConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "AgentWrappers.h"
#include "RpcShapes.h"
#include "RpcStorageRows.h"

#include <cstdlib>

namespace {

// A handle list of one parent, released when its level is done.
struct FcoeTargetRecordChildren {
  VtDM_UINT32 count = 0;
  VtDM_UINT32* list = nullptr;
  VtDM_Status status = VtDM_eFailed;
  template <class Wrapper>
  FcoeTargetRecordChildren(Wrapper wrapper, VtDM_UINT32 parent) : status(wrapper(parent, &count, &list)) {}
  bool fetched() const { return status == VtDM_eOk && list != nullptr; }
  ~FcoeTargetRecordChildren() { free(list); }
  FcoeTargetRecordChildren(const FcoeTargetRecordChildren&) = delete;
  FcoeTargetRecordChildren& operator=(const FcoeTargetRecordChildren&) = delete;
};

// The LUNs of each target of a chain built from handles, each LUN with its
// volumes; a list that cannot be fetched or converted stays absent.
void AddLuns(VtTarget* targets, const VtDM_UINT32* handles, VtDM_UINT32 count) {
  VtDM_UINT32 i = 0;
  for (VtTarget* t = targets; t != nullptr && i < count; t = t->next, ++i) {
    FcoeTargetRecordChildren luns(VTLX_VtDM_GetFCoELunHandles, handles[i]);
    if (!luns.fetched() || VTLX_RPC_GetFCoELunInfos(luns.list, luns.count, t) != VtDM_eOk) continue;
    VtDM_UINT32 k = 0;
    for (VtLUN* l = t->luns; l != nullptr && k < luns.count; l = l->next, ++k)
      VTLX_RPC_GetFCoELunVolumeInfos(luns.list[k], l);
  }
}

}  // namespace

VtDM_Status VTLX_RPC_GetFCoETargetInfo(VtDM_UINT32* handles, VtDM_UINT32 count, VtTarget** head) {
  VtDM_Status status = VtDM_eOk;
  VtDM_TARGET_R_INFO** list = VTLX_VtDM_GetFCoETargetInfos(handles, count, &status);
  int index = 0;
  return vtlx::BuildFromHandles(list, status, handles, count, head,
                                [&index](VtTarget& out, const VtDM_TARGET_R_INFO& in, VtDM_UINT32 handle) {
                                  vtlx::StoreRecord(out, in, {handle});
                                  Log(VTLX_DETAIL, "------------- fcoeTarget[%d] ------------- ", index++);
                                  Log(VTLX_DETAIL, "handle %u", static_cast<unsigned>(handle));
                                  Log(VTLX_DETAIL, "product Id %.64s", out.acProductId);
                                  Log(VTLX_DETAIL, "vendor Id %.64s", out.acVendorId);
                                  Log(VTLX_DETAIL, "iType %d", out.iType);
                                  Log(VTLX_DETAIL, "LUN count %d", out.iNumberLUNs);
                                });
}

VtDM_Status VTLX_RPC_GetFCoETargetInfos(VtDM_UINT32* handles, VtDM_UINT32 count, VNPort* port) {
  return VTLX_RPC_GetFCoETargetInfo(handles, count, &port->targets);
}

VtDM_Status VTLX_RPC_GetFCoELunInfos(VtDM_UINT32* handles, VtDM_UINT32 count, VtTarget* target) {
  VtDM_Status status = VtDM_eOk;
  VtDM_LUN_R_INFO** list = VTLX_VtDM_GetFCoELunInfos(handles, count, &status);
  int index = 0;
  return vtlx::BuildFromHandles(list, status, handles, count, &target->luns,
                                [&index](VtLUN& out, const VtDM_LUN_R_INFO& in, VtDM_UINT32 handle) {
                                  vtlx::StoreRecord(out, in, {handle});
                                  Log(VTLX_DETAIL, "------------- fcoeLUN[%d] ------------- ", index++);
                                  Log(VTLX_DETAIL, "handle %u", static_cast<unsigned>(handle));
                                  Log(VTLX_DETAIL, "LUN SCSI unit number=%d", out.iSCSIUnitNumber);
                                  Log(VTLX_DETAIL, "LUN DeviceName=%.256s", out.acDeviceName);
                                  Log(VTLX_DETAIL, "product Id %.64s", out.acProductId);
                                  Log(VTLX_DETAIL, "vendor Id %.64s", out.acVendorId);
                                });
}

VtDM_Status VTLX_RPC_GetFCoELunVolumeInfos(VtDM_UINT32 lun, VtLUN* record) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_VOLUME_R_INFO** list = VTLX_VtDM_GetFCoELunVolumeInfos(lun, &count, &status);
  int index = 0;
  return vtlx::BuildList(list, count, status, &record->volumeInfo,
                         [&index](VolumeInfo& out, const VtDM_VOLUME_R_INFO& in) {
                           vtlx::StoreRecord(out, in);
                           Log(VTLX_DETAIL, "volCounter=%d", index++);
                           Log(VTLX_DETAIL, "MountPath %.512s", out.acMountPaths);
                           Log(VTLX_DETAIL, "VolumeName %.256s", out.acVolumeName);
                           Log(VTLX_DETAIL, "PhysicalDrive %d", out.iPhysicalDrive);
                           Log(VTLX_DETAIL, "MajorNumber %d", out.iReserved);
                           Log(VTLX_DETAIL, "MinorNumber %d", out.iReserved1);
                         });
}

VtDM_Status VTLX_RPC_WalkFCoETargets(VtDM_UINT32 vnPort, VtTarget** head) {
  FcoeTargetRecordChildren targets(VTLX_VtDM_GetFCoETargetHandles, vnPort);
  if (targets.status != VtDM_eOk || targets.list == nullptr) return targets.status;
  // The new targets start where the chain ended.
  VtTarget** first = head;
  while (*first != nullptr) first = &(*first)->next;
  const VtDM_Status status = VTLX_RPC_GetFCoETargetInfo(targets.list, targets.count, first);
  if (status == VtDM_eOk) AddLuns(*first, targets.list, targets.count);
  return status;
}
