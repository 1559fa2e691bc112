// Copies of the object model's storage records into the C API's storage
// records, shared by the iSCSI and the FCoE operations.
#ifndef VTDM_VT_STORAGE_FILL_H
#define VTDM_VT_STORAGE_FILL_H

#include "VtCallFrame.h"
#include "VtDMStorageRecords.h"

#include "TmISCSITarget.h"
#include "TmStorageTypes.h"

#include <vector>

// The LUN fields both kinds of LUN write: SCSIUnitNumber, DeviceType,
// Capacity, the three inquiry texts and DeviceName. Reserved, WWULN, Handle
// and Lun keep the caller's values.
void VtFillLunInfo(const LUN_R_INFO& in, VtDM_LUN_R_INFO& out);

// A target record's texts of its first LUN (vendor, product, revision).
void VtFillTargetLunTexts(const LUN_R_INFO& lun, VtDM_TARGET_R_INFO& out);

// An iSCSI target's record: its names, id, type, SCSI target number, LUN
// count, persistency, and the texts of its first LUN when that LUN can be
// read (else they keep the caller's values). PortId, Reserved, NodeName,
// PortName, Handle, FCID, SCSIBusNumber and Padding are not written.
void VtFillISCSITarget(TmISCSITarget& target, const ISCSI_TARGET_R_INFO& in,
                       VtDM_TARGET_R_INFO& out);

// One volume: the numbers, MountPaths (512) and VolumeName (256); only the
// first byte of VolumeMountPoint is written, a blank.
void VtFillVolume(const VOLUME_R_INFO& in, VtDM_VOLUME_R_INFO& out);

// The fill call of a LUN's list (volumes or sessions) after its count
// query: count 0 is VtDM_eBadSecondParams, a null record
// VtDM_eBadThirdParams, a record whose Version is not 1
// VtDM_eVersionNotSupported (the records before it stay filled). At most
// as many records are filled as the list has, whatever the caller's count:
// a list that shrank since the count query is not read past its end.
// fill(i, rec) copies entry i.
template <class Rec, class Fill>
VtDM_Status VtFillLunList(const char* op, size_t have, VtDM_UINT32 count, Rec** records,
                          Fill fill) {
  if (count == 0) return VtDM_eBadSecondParams;
  if (records[0] == nullptr) return VtDM_eBadThirdParams;
  size_t n = have < count ? have : count;
  for (size_t i = 0; i < n; ++i) {
    if (!VtVersionOk(*records[i])) {
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: version not supported .\n", op);
      return VtDM_eVersionNotSupported;
    }
    fill(i, *records[i]);
    if (i + 1 < n && records[i + 1] == nullptr) return VtDM_eBadThirdParams;
  }
  return VtDM_eOk;
}

#endif
