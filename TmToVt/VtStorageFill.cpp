#include "VtStorageFill.h"

#include "TmISCSILun.h"

void VtFillLunInfo(const LUN_R_INFO& in, VtDM_LUN_R_INFO& out) {
  out.SCSIUnitNumber = in.SCSIUnitNumber;
  out.DeviceType = static_cast<eVtDM_SCSI_DEVICE_TYPE>(in.DeviceType);
  out.Capacity = in.Capacity;
  VtCopyText(out.VendorId, in.VendorID);
  VtCopyText(out.ProductId, in.ProductID);
  VtCopyText(out.ProductRevision, in.ProductRevision);
  VtCopyText(out.DeviceName, in.DeviceName);
}

void VtFillTargetLunTexts(const LUN_R_INFO& lun, VtDM_TARGET_R_INFO& out) {
  VtCopyText(out.VendorId, lun.VendorID);
  VtCopyText(out.ProductId, lun.ProductID);
  VtCopyText(out.ProductRevision, lun.ProductRevision);
}

void VtFillVolume(const VOLUME_R_INFO& in, VtDM_VOLUME_R_INFO& out) {
  out.MajorNumber = in.MajorNumber;
  out.MinorNumber = in.MinorNumber;
  out.PhysicalDrive = in.PhysicalDrive;
  VtCopyText(out.MountPaths, in.MountPaths);
  VtCopyText(out.VolumeName, in.VolumeName);
  out.VolumeMountPoint[0] = ' ';
}

void VtFillISCSITarget(TmISCSITarget& target, const ISCSI_TARGET_R_INFO& in,
                       VtDM_TARGET_R_INFO& out) {
  VtCopyText(out.TargetIQNName, in.TargetIQNName);
  VtCopyText(out.TargetAlias, in.TargetAlias);
  VtCopyText(out.Id, target.GetId());
  out.Type = static_cast<eVtDM_TargetType>(in.TargetType);
  out.SCSITargetNumber = in.SCSITargetNumber;
  out.NumberLUNs = target.GetISCSILunCount();
  out.PersistencyFlag = VtBool(in.PersistencyFlag);
  TmISCSILunPtr lun;
  LUN_R_INFO first;
  if (out.NumberLUNs != 0 && target.GetLun(U16{0}, lun) == eOk && lun &&
      lun->GetISCSILunRecord(first) == eOk)
    VtFillTargetLunTexts(first, out);
}
