// What the host's iSCSI initiator sees behind a target: the target records,
// and for one LUN the sessions that reach it and the volumes on it. Reads
// only: no block, no counter, no event.
#include "VtCallFrame.h"
#include "VtStorageFill.h"

#include "TmISCSILun.h"
#include "TmISCSITarget.h"

namespace {

// The LUN of a session or volume list, read (with its volumes only for the
// volume list); the trace lines name the operation. A LUN handle not found
// is VtDM_eInvalidTmFCoELunHash, as both kinds of LUN answer it.
template <class Rec, class List, class Fill>
VtDM_Status LunList(const char* name, VtDM_UINT32 handle, VtDM_UINT32* pCount, Rec** records,
                    bool withVolumes, List list, Fill fill) {
  static const VtLookupRule kLun = {kVtDM_iSCSILun, VtDM_eInvalidTmFCoELunHash, VtLookupTrace::kBare};
  VtOp op(name);
  TmISCSILunPtr lun;
  LUN_R_INFO info;
  VtDM_Status status = VtDM_eOk;
  if (!op.Host() || !op.Check(pCount != nullptr, VtDM_eBadSecondParams) ||
      !op.Lookup(kLun, handle, lun) ||
      !op.Model(withVolumes ? lun->GetISCSILunInfo(info) : lun->GetISCSILunRecord(info))) {
    status = op.Failed();
  } else if (records == nullptr) {
    *pCount = static_cast<VtDM_UINT32>(list(info).size());
  } else {
    const auto& entries = list(info);
    status = VtFillLunList(name, entries.size(), *pCount, records,
                           [&](size_t i, Rec& rec) { fill(i, entries[i], rec); });
  }
  VtTraceOut(name);  // every exit
  return status;
}

}  // namespace

VtDM_Status Vt_getiSCSITargetInfos(VtDM_UINT32 uiSCSITargetHandlesCount,
                                   VtDM_UINT32* piSCSITargetHandles,
                                   VtDM_TARGET_R_INFO** pTargetInfos) {
  static const VtLookupRule kTarget = {kVtDM_iSCSITarget, VtDM_eInvalidTmISCSITargetHash,
                                       VtLookupTrace::kNone};
  const char* name = "Vt_getiSCSITargetInfos";
  VtOp op(name);
  if (!op.Host() || !op.Check(uiSCSITargetHandlesCount != 0, VtDM_eBadFirstParams) ||
      !op.Check(pTargetInfos != nullptr, VtDM_eBadThirdParams) ||
      !op.Check(piSCSITargetHandles != nullptr, VtDM_eBadSecondParams))
    return op.Failed();
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: In. uiSCSITargetHandlesCount %d\n", name,
                   uiSCSITargetHandlesCount);
  if (pTargetInfos[0] == nullptr) return VtDM_eBadThirdParams;
  TmISCSITargetPtr target;
  for (VtDM_UINT32 i = 0;; ++i) {
    if (!op.Lookup(kTarget, piSCSITargetHandles[i], target)) {
      LINENO_LOG.Print(TSLY_DBG_DEBUG,
                       "%s: lookupHandle FAILED HASH_NOT_FOUND piSCSITargetHandles Hash = %u.\n", name,
                       piSCSITargetHandles[i]);
      return op.Failed();
    }
    ISCSI_TARGET_R_INFO info;
    VtDM_TARGET_R_INFO& rec = *pTargetInfos[i];
    if (!op.Model(target->GetISCSITargetInfo(info)) || !op.Version(VtVersionOk(rec)))
      return op.Failed();
    VtFillISCSITarget(*target, info, rec);
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s:  NumberLUNs = %d\n", name, rec.NumberLUNs);
    if (i + 1 == uiSCSITargetHandlesCount) break;
    if (pTargetInfos[i + 1] == nullptr) return VtDM_eBadThirdParams;
  }
  return op.Done();
}

VtDM_Status Vt_getiSCSILunSessionInfos(VtDM_UINT32 uiSCSILunHandle, VtDM_UINT32* pSessionCnt,
                                       VtDM_LUN_SESSION_R_INFO** pLunSessionInfos) {
  return LunList(
      "Vt_getiSCSILunSessionInfos", uiSCSILunHandle, pSessionCnt, pLunSessionInfos, false,
      [](const LUN_R_INFO& info) -> const std::vector<LUN_SESSION>& { return info.Sessions; },
      [](size_t, const LUN_SESSION& s, VtDM_LUN_SESSION_R_INFO& rec) {
        rec.SessionID = s.SessionID;
        rec.SessionID2 = s.SessionID2;
        LINENO_LOG.Print(TSLY_DBG_INFORMATION, "Vt_getiSCSILunSessionInfos: SessionID  = %d \n ",
                         static_cast<int>(s.SessionID));
      });
}

VtDM_Status Vt_getiSCSILunVolumeInfos(VtDM_UINT32 uiSCSILunHandle, VtDM_UINT32* pVolumeCnt,
                                      VtDM_VOLUME_R_INFO** pLunVolumeInfos) {
  return LunList(
      "Vt_getiSCSILunVolumeInfos", uiSCSILunHandle, pVolumeCnt, pLunVolumeInfos, true,
      [](const LUN_R_INFO& info) -> const std::vector<VOLUME_R_INFO>& { return info.Volumes; },
      [](size_t i, const VOLUME_R_INFO& v, VtDM_VOLUME_R_INFO& rec) {
        VtFillVolume(v, rec);
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                         "Vt_getiSCSILunVolumeInfos: pLunVolumeInfos[%d]->VolumeName = %s\n",
                         static_cast<int>(i), v.VolumeName.GetString());
      });
}
