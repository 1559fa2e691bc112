// FCoE operations: the device's information, counters and general and boot
// configuration, its virtual N_Ports with their creation and removal, and
// the targets and LUNs seen through a virtual port with a LUN's volumes.
// Writes block the device (or, for a Zr4 function's boot configuration, its
// port), check and advance the change counter of their kind and post its
// event.
#include "VtCallFrame.h"
#include "VtDMFCoERecords.h"
#include "VtFCoERows.h"
#include "VtStorageFill.h"

#include "HexText.h"
#include "TmFCoEDevice.h"
#include "TmFCoELun.h"
#include "TmFCoETarget.h"
#include "TmFunction.h"
#include "TmVNPort.h"

#include <cstring>

namespace {

const VtLookupRule kFcoeDeviceRule = {kVtDM_FCOE, VtDM_eInvalidTmFCoEDeviceHash, VtLookupTrace::kHandle};
const VtLookupRule kFcoeTargetRule = {kVtDM_FCoETarget, VtDM_eInvalidTmFCoETargetHash,
                                  VtLookupTrace::kHandle};
const VtLookupRule kLunRule = {kVtDM_FCoELun, VtDM_eInvalidTmFCoELunHash, VtLookupTrace::kHandle};
const VtLookupRule kVNPortRule = {kVtDM_VNPort, VtDM_eInvalidTmVNPortHash, VtLookupTrace::kHandle};

const VtChange kCreatePort = {CREATE_VIRTUAL_PORT, VtDM_CREATE_VIRTUAL_PORT_MASK_1, VtDM_NO_OP_2};
const VtChange kRemovePort = {REMOVE_VIRTUAL_PORT, VtDM_REMOVE_VIRTUAL_PORT_MASK_1, VtDM_NO_OP_2};
const VtChange kFcoeGeneralCfg = {SET_GENERAL_FCOE_CFG_INFO, VtDM_SET_GENERAL_FCOE_CFG_INFO_MASK_1,
                              VtDM_NO_OP_2};
const VtChange kFcoeBootCfg = {SET_BOOT_FCOE_CFG_INFO, VtDM_SET_BOOT_FCOE_CFG_INFO_MASK_1,
                           VtDM_NO_OP_2};

// The records loop of the FCoE readers after their own argument checks:
// record i from handles[i]; a null record after the first ends the call with
// nextNull (earlier records stay filled).
template <class Obj, class Rec, class Step>
VtDM_Status EachRecord(VtOp& op, const VtLookupRule& rule, VtDM_UINT32 count,
                       const VtDM_UINT32* handles, Rec** records, VtDM_Status nextNull, Step step) {
  KzxAutoRefCountObjPtr<Obj> obj;
  for (VtDM_UINT32 i = 0;; ++i) {
    if (!op.Lookup(rule, handles[i], obj) || !op.Ok(step(*obj, *records[i]))) return op.Failed();
    if (i + 1 == count) break;
    if (records[i + 1] == nullptr) return nextNull;
  }
  return op.Done();
}

// The object-model read, then the Version, then the copy.
template <class Rec, class Read, class Fill>
VtDM_Status ReadCheckFill(Rec& rec, Read read, Fill fill) {
  ErrorStatus rc = read();
  if (rc != eOk) return getStatusCode(rc);
  if (!VtVersionOk(rec)) return VtDM_eVersionNotSupported;
  fill();
  return VtDM_eOk;
}

VtDM_Status FCoEInfo(TmFCoEDevice& dev, VtDM_FCOE_R_INFO& rec) {
  FCOE_R_INFO info;
  return ReadCheckFill(rec, [&] { return dev.GetFCoEInfo(info); }, [&] {
    const FCOE_R_INFO& in = info;
    VtDM_FCOE_R_INFO& out = rec;
    const VtDM_UINT32 handle = dev.GetObjHandle();
    VTDM_FCOE_INFO_FIELDS(VT_FC_FILL_ROW, _)
  });
}

VtDM_Status HbaStatistics(TmFCoEDevice& dev, VtDM_FCOE_HBA_STATISTICS& rec) {
  FCOE_HBA_STATISTICS stats;
  memset(&stats, 0, sizeof stats);
  return ReadCheckFill(rec, [&] { return dev.GetHBAStatistics(stats); }, [&] {
    const FCOE_HBA_STATISTICS& in = stats;
    VtDM_FCOE_HBA_STATISTICS& out = rec;
    const VtDM_UINT32 handle = dev.GetObjHandle();
    (void)handle;
    VTDM_FCOE_STATS_FIELDS(VT_FC_FILL_ROW, _)
  });
}

VtDM_Status LunInfo(TmFCoELun& lun, VtDM_LUN_R_INFO& rec) {
  LUN_R_INFO info;
  return ReadCheckFill(rec, [&] { return lun.GetFCoELunRecord(info); },
                       [&] { VtFillLunInfo(info, rec); });
}

// A count-and-list reader's checks, the first failing one wins.
struct ListChecks {
  bool recordsFirst;       // the record array is checked before the count
  VtDM_Status firstNull;   // status of a null first record
};

template <class Rec>
VtDM_Status CheckList(const ListChecks& c, VtDM_UINT32 count, const VtDM_UINT32* handles,
                      Rec** records) {
  if (c.recordsFirst && records == nullptr) return VtDM_eBadThirdParams;
  if (count == 0) return VtDM_eBadFirstParams;
  if (records == nullptr) return VtDM_eBadThirdParams;
  if (handles == nullptr) return VtDM_eBadSecondParams;
  if (records[0] == nullptr) return c.firstNull;
  return VtDM_eOk;
}

// The reader of count objects: host, checks, records loop.
template <class Obj, class Rec, class Step>
VtDM_Status ListReader(const char* name, const ListChecks& checks, const VtLookupRule& rule,
                       VtDM_UINT32 count, const VtDM_UINT32* handles, Rec** records, Step step) {
  VtOp op(name);
  if (!op.Host() || !op.Ok(CheckList(checks, count, handles, records))) return op.Failed();
  return EachRecord<Obj>(op, rule, count, handles, records, checks.firstNull, step);
}

// The reader of one object: host, record (90), lookup, step.
template <class Obj, class Rec, class Step>
VtDM_Status OneReader(const char* name, const VtLookupRule& rule, VtDM_UINT32 handle, Rec* rec,
                      Step step) {
  VtOp op(name);
  KzxAutoRefCountObjPtr<Obj> obj;
  if (!op.Host() || !op.Check(rec != nullptr, VtDM_eBadSecondParams) ||
      !op.Lookup(rule, handle, obj) || !op.Ok(step(*obj, *rec)))
    return op.Failed();
  return op.Done();
}

const ListChecks kCountFirst91 = {false, VtDM_eBadThirdParams};
const ListChecks kCountFirst120 = {false, VtDM_eInvalidParams};
const ListChecks kRecordsFirst91 = {true, VtDM_eBadThirdParams};
const ListChecks kRecordsFirst120 = {true, VtDM_eInvalidParams};

}  // namespace

// ---- FCoE device --------------------------------------------------------------

VtDM_Status Vt_getFCoEInfos(VtDM_UINT32 uFCoEHandleCount, VtDM_UINT32* pFCoEHandles,
                            VtDM_FCOE_R_INFO** pFCoEInfos) {
  return ListReader<TmFCoEDevice>("Vt_getFCoEInfos", kCountFirst91, kFcoeDeviceRule,
                                  uFCoEHandleCount, pFCoEHandles, pFCoEInfos, FCoEInfo);
}

VtDM_Status Vt_getFCoEInfosByHandle(VtDM_UINT32 uFCoEHandle, VtDM_FCOE_R_INFO* pFCoEInfo) {
  return OneReader<TmFCoEDevice>("Vt_getFCoEInfosByHandle", kFcoeDeviceRule, uFCoEHandle, pFCoEInfo,
                                 FCoEInfo);
}

VtDM_Status Vt_getFCoEHbaStatistics(VtDM_UINT32 uFCoEHandleCount, VtDM_UINT32* pFCoEHandles,
                                    VtDM_FCOE_HBA_STATISTICS** pStats) {
  return ListReader<TmFCoEDevice>("Vt_getFCoEHbaStatistics", kRecordsFirst120, kFcoeDeviceRule,
                                  uFCoEHandleCount, pFCoEHandles, pStats, HbaStatistics);
}

VtDM_Status Vt_getFCoEHbaStatisticsByHandle(VtDM_UINT32 uFCoEHandle,
                                            VtDM_FCOE_HBA_STATISTICS* pStats) {
  return OneReader<TmFCoEDevice>("Vt_getFCoEHbaStatisticsByHandle", kFcoeDeviceRule, uFCoEHandle,
                                 pStats, HbaStatistics);
}

VtDM_Status Vt_getGeneralFCoECfgInfo(VtDM_UINT32 uFCoEHandleCount, VtDM_UINT32* pFCoEHandles,
                                     VtDM_FCOE_GENERAL_CFG_INFO** pInfos) {
  return ListReader<TmFCoEDevice>(
      "Vt_getGeneralFCoECfgInfo", kCountFirst120, kFcoeDeviceRule, uFCoEHandleCount, pFCoEHandles,
      pInfos, [](TmFCoEDevice& dev, VtDM_FCOE_GENERAL_CFG_INFO& rec) {
        FCOE_GENERAL_CFG_INFO info;
        return ReadCheckFill(rec, [&] { return dev.GetGeneralCfgInfo(info); }, [&] {
          const FCOE_GENERAL_CFG_INFO& in = info;
          VtDM_FCOE_GENERAL_CFG_INFO& out = rec;
          VTDM_FCOE_GENERAL_CFG_FIELDS(VT_FC_FILL_ROW, _)
        });
      });
}

VtDM_Status Vt_setGeneralFCoECfgInfo(VtDM_UINT32 uFCoEHandle, VtDM_FCOE_GENERAL_CFG_INFO* pInfo,
                                     VtDM_Boolean bDeferReset) {
  return VtWriteFrame<TmFCoEDevice>(
      "VtDM_SetGeneralFCoECfgInfo", kVtDM_FCOE, VtDM_eInvalidTmFCoEDeviceHash, uFCoEHandle,
      kFcoeGeneralCfg, [&] { return pInfo != nullptr ? VtDM_eOk : VtDM_eBadSecondParams; },
      [&](TmFCoEDevice& dev) {
        if (!VtVersionOk(*pInfo)) return VtDM_eVersionNotSupported;
        FCOE_GENERAL_CFG_INFO info;
        {
          const VtDM_FCOE_GENERAL_CFG_INFO& in = *pInfo;
          FCOE_GENERAL_CFG_INFO& out = info;
          VTDM_FCOE_GENERAL_CFG_FIELDS(VT_FC_BUILD_ROW, _)
        }
        ErrorStatus rc = dev.SetGeneralCfgInfo(info, bDeferReset == 1);
        return rc == eOk ? VtDM_eOk : getStatusCode(rc);
      });
}

// ---- Virtual N_Ports ------------------------------------------------------------

VtDM_Status Vt_getVNPortInfos(VtDM_UINT32 uVNPortHandleCount, VtDM_UINT32* pVNPortHandles,
                              VtDM_VNPORT_R_INFO** pVNPortInfos) {
  return ListReader<TmVNPort>(
      "Vt_getVNPortInfos", kRecordsFirst91, kVNPortRule, uVNPortHandleCount, pVNPortHandles,
      pVNPortInfos, [](TmVNPort& port, VtDM_VNPORT_R_INFO& rec) {
        VNPORT_R_INFO info;
        U64 supported = 0;
        return ReadCheckFill(
            rec,
            [&] {
              ErrorStatus rc = port.GetVNPortInfo(info);
              return rc != eOk ? rc : port.GetPortSupportedSpeed(supported);
            },
            [&] {
              const VNPORT_R_INFO& in = info;
              VtDM_VNPORT_R_INFO& out = rec;
              const VtDM_UINT32 handle = port.GetObjHandle();
              VTDM_VNPORT_FIELDS(VT_FC_FILL_ROW, _)
              // The supported speeds come from a read of their own.
              rec.SupportedSpeed = supported;
            });
      });
}

VtDM_Status Vt_getVNPortStates(VtDM_UINT32 uVNPortHandleCount, VtDM_UINT32* pVNPortHandles,
                               VtDM_UINT32* pVNPortStates) {
  VtOp op("Vt_getVNPortStates");
  if (!op.Host() || !op.Check(pVNPortStates != nullptr, VtDM_eBadThirdParams) ||
      !op.Check(uVNPortHandleCount != 0, VtDM_eBadFirstParams) ||
      !op.Check(pVNPortHandles != nullptr, VtDM_eBadSecondParams))
    return op.Failed();
  TmVNPortPtr port;
  for (VtDM_UINT32 i = 0; i < uVNPortHandleCount; ++i) {
    U32 state = 0;
    if (!op.Lookup(kVNPortRule, pVNPortHandles[i], port) || !op.Model(port->GetPortState(state)))
      return op.Failed();
    pVNPortStates[i] = state;
  }
  return op.Done();
}

VtDM_Status Vt_CreateVirtualPort(VtDM_UINT32 uFCoEHandle, VtDM_WWN WWNN, VtDM_WWN WWPN,
                                 char* VirtualName, char* Tag) {
  return VtWriteFrame<TmFCoEDevice>(
      "Vt_CreateVirtualPort", kVtDM_FCOE, VtDM_eInvalidTmFCoEDeviceHash, uFCoEHandle, kCreatePort,
      [] { return VtDM_eOk; },
      [&](TmFCoEDevice& dev) {
        ErrorStatus rc = dev.CreateVirtualPort(WWNN.WWN, WWPN.WWN,
                                               reinterpret_cast<U8*>(VirtualName),
                                               reinterpret_cast<U8*>(Tag));
        return rc == eOk ? VtDM_eOk : getStatusCode(rc);
      });
}

VtDM_Status Vt_RemoveVirtualPort(VtDM_UINT32 uFCoEHandle, VtDM_WWN WWPN) {
  return VtWriteFrame<TmFCoEDevice>(
      "Vt_RemoveVirtualPort", kVtDM_FCOE, VtDM_eInvalidTmFCoEDeviceHash, uFCoEHandle, kRemovePort,
      [] { return VtDM_eOk; },
      [&](TmFCoEDevice& dev) {
        ErrorStatus rc = dev.RemoveVirtualPort(WWPN.WWN);
        return rc == eOk ? VtDM_eOk : getStatusCode(rc);
      });
}

VtDM_Status Vt_isVirtualPortExist(VtDM_UINT32 uFCoEHandle, VtDM_WWN WWPN, VtDM_Boolean* pExist) {
  VtOp op("Vt_isVirtualPortExist");
  TmFCoEDevicePtr dev;
  bool exist = false;
  if (!op.Host() || !op.Check(pExist != nullptr, VtDM_eBadThirdParams) ||
      !op.Lookup(kFcoeDeviceRule, uFCoEHandle, dev) || !op.Model(dev->IsVirtualPortExist(WWPN.WWN, exist)))
    return op.Failed();
  *pExist = VtBool(exist);
  return op.Done();
}

// ---- Targets, LUNs, volumes ---------------------------------------------------------

VtDM_Status Vt_getFCoETargetInfos(VtDM_UINT32 uFCoETargetHandleCount,
                                  VtDM_UINT32* pFCoETargetHandles,
                                  VtDM_TARGET_R_INFO** pTargetInfos) {
  return ListReader<TmFCoETarget>(
      "Vt_getFCoETargetInfos", kCountFirst91, kFcoeTargetRule, uFCoETargetHandleCount,
      pFCoETargetHandles, pTargetInfos, [](TmFCoETarget& target, VtDM_TARGET_R_INFO& rec) {
        FCOE_TARGET_R_INFO info;
        return ReadCheckFill(rec, [&] { return target.GetFCoETargetInfo(info); }, [&] {
          const FCOE_TARGET_R_INFO& in = info;
          VtDM_TARGET_R_INFO& out = rec;
          const char* id = target.GetId();
          const VtDM_UINT32 luns = target.GetFCoELunCount();
          // The first LUN names the target's product; a LUN that cannot be
          // read leaves those texts as the caller had them.
          TmFCoELunPtr lun;
          LUN_R_INFO first;
          const LUN_R_INFO* firstLun = luns != 0 && target.GetFCoELun(static_cast<U16>(0), lun) == eOk && lun &&
                                               lun->GetFCoELunRecord(first) == eOk
                                           ? &first
                                           : nullptr;
          VTDM_TARGET_FIELDS(VT_FC_FILL_ROW, _)
        });
      });
}

VtDM_Status Vt_getFCoELunInfos(VtDM_UINT32 uFCoELunHandleCount, VtDM_UINT32* pFCoELunHandles,
                               VtDM_LUN_R_INFO** pLunInfos) {
  return ListReader<TmFCoELun>("Vt_getFCoELunInfos", kCountFirst120, kLunRule,
                               uFCoELunHandleCount, pFCoELunHandles, pLunInfos, LunInfo);
}

VtDM_Status Vt_getFCoELunInfosByHandle(VtDM_UINT32 uFCoELunHandle, VtDM_LUN_R_INFO* pLunInfo) {
  return OneReader<TmFCoELun>("Vt_getFCoELunInfosByHandle", kLunRule, uFCoELunHandle, pLunInfo,
                              LunInfo);
}

VtDM_Status Vt_getFCoELunVolumeInfos(VtDM_UINT32 uFCoELunHandle, VtDM_UINT32* pVolumeCnt,
                                     VtDM_VOLUME_R_INFO** pLunVolumeInfos) {
  VtOp op("Vt_getFCoELunVolumeInfos");
  TmFCoELunPtr lun;
  LUN_R_INFO info;
  if (!op.Host() || !op.Check(pVolumeCnt != nullptr, VtDM_eBadSecondParams) ||
      !op.Lookup(kLunRule, uFCoELunHandle, lun) || !op.Model(lun->GetFCoELunInfo(info)))
    return op.Failed();
  if (pLunVolumeInfos == nullptr) {
    *pVolumeCnt = static_cast<VtDM_UINT32>(info.Volumes.size());
    return op.Done();
  }
  if (!op.Ok(VtFillLunList(op.Name(), info.Volumes.size(), *pVolumeCnt, pLunVolumeInfos,
                           [&](size_t i, VtDM_VOLUME_R_INFO& rec) {
                             VtFillVolume(info.Volumes[i], rec);
                           })))
    return op.Failed();
  return op.Done();
}
