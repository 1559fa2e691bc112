// One logical unit seen through a connected iSCSI session: its identity,
// type and capacity as the SCSI device answers them through its generic
// node, its block device and the volumes on it. Nothing is asked of the
// device while the LUN is made: the record is read the first time it is
// asked, the volumes the first time they are asked, and both are kept until
// the LUN is refreshed.
#ifndef VTDM_OBJIMP_TMISCSILUNIMP_H
#define VTDM_OBJIMP_TMISCSILUNIMP_H

#include "TmISCSILun.h"  // TmISCSILunOps
#include "TmStorageImp.h"

#include <vector>

class TmISCSILunImp : public TmISCSILunOps {
  friend struct TmObjImpMaker;

 public:
#define TM_OPS_TABLE "TmISCSILunOps.def"
#include "TmOpsImplement.inc"

  // Reads the device's answers again; eFailed when a query fails.
  ErrorStatus refresh(U32 uFlags) override;
  void PrintMemory(const char* szPrefix) override;
  ErrorStatus GetISCSILunInfo(LUN_R_INFO& info) override;
  ErrorStatus GetISCSILunRecord(LUN_R_INFO& info) override;

 protected:
  // The id "<target>_<lun>_<session>_<scsi target>" is registered at once.
  TmISCSILunImp(TmISCSILun* pApiObj, TslyString targetID, HCTL_INFO hctl, std::vector<LUN_SESSION> sessions);
  ~TmISCSILunImp() override;

 private:
  // The generic node, the inquiry, the capacity and the block device, unless
  // read since the LUN was made or refreshed; the status of the read.
  ErrorStatus ReadRecord();
  ErrorStatus PopulateInfo();

  LUN_R_INFO m_Info;  // without the volumes until m_VolumesRead
  U64 m_ScsiLun;
  TslyString m_DeviceName;  // the SCSI generic node; empty when not found
  HCTL_INFO m_hctl;
  bool m_RecordRead = false;
  ErrorStatus m_RecordStatus = eFailed;
  bool m_VolumesRead = false;
};

#endif
