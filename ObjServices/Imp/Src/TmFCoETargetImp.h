// An FCoE target (one online FC remote port seen through a VN port, with the
// SCSI devices it presents) and its LUNs, each addressed by its SCSI address.
#ifndef VTDM_OBJIMP_TMFCOETARGETIMP_H
#define VTDM_OBJIMP_TMFCOETARGETIMP_H

#include "TmFCoELun.h"     // TmFCoELunOps
#include "TmFCoETarget.h"  // TmFCoETargetOps
#include "TmStorageImp.h"

#include <vector>

class TmFCoETargetImp : public TmFCoETargetOps {
  friend struct TmObjImpMaker;

 public:
#define TM_OPS_TABLE "TmFCoETargetOps.def"
#include "TmOpsImplement.inc"

  // Builds the LUN objects; always eOk.
  ErrorStatus refresh(U32 uFlags) override;
  void PrintMemory(const char* szPrefix) override;
  void SetTargetId() override;
  ErrorStatus GetFCoETargetInfo(FCOE_TARGET_R_INFO& info) override;
  U32 GetFCoELunCount() override;
  ErrorStatus GetFCoELun(U16 nIndex, TmFCoELunPtr& pLun) override;
  ErrorStatus GetFCoELun(char const* sId, TmFCoELunPtr& pLun) override;

  ErrorStatus EnumerateLunList();
  ErrorStatus ClearLunList();

 protected:
  TmFCoETargetImp(TmFCoETarget* pApiObj, char const* HbaID, U8* HbaWWPN, U32 FCID, U8* WWPN, U8* WWNN,
                  U32 u32SupportedCOS, U32 ScsiBusNum, U32 ScsiTargetNum, std::vector<HCTL_INFO> hctlList);
  ~TmFCoETargetImp() override;

 private:
  std::vector<TmFCoELun*> m_LunList;  // owned
  TslyString m_HbaID;
  U8 m_HbaWWPN[8];
  FCOE_TARGET_R_INFO m_Info;
  std::vector<HCTL_INFO> m_HctlList;
};

class TmFCoELunImp : public TmFCoELunOps {
  friend struct TmObjImpMaker;

 public:
#define TM_OPS_TABLE "TmFCoELunOps.def"
#include "TmOpsImplement.inc"

  void PrintMemory(const char* szPrefix) override;
  void SetLunId() override;
  // The inquiry, the capacity and the volumes as read once in the library's
  // operation under way (a discovery or a refresh): the first ask within an
  // operation runs them; always eOk (valid tells).
  ErrorStatus GetFCoELunInfo(LUN_R_INFO& info) override;
  // The same without the volumes, whose listing it does not run.
  ErrorStatus GetFCoELunRecord(LUN_R_INFO& info) override;
  ErrorStatus PerformInquiry();
  ErrorStatus PerformReadCapacity();

 protected:
  TmFCoELunImp(TmFCoELun* pApiObj, char const* HbaID, U8* HbaWWPN, U8* TargetWWPN, HCTL_INFO hctl);
  ~TmFCoELunImp() override;

 private:
  LUN_R_INFO m_Info;
  U64 m_ScsiLun;
  TslyString m_HbaID;
  U8 m_HbaWWPN[8];
  U8 m_TargetWWPN[8];
  // The record and the volumes as read in the operation under way.
  void ReadRecord();
  void ReadVolumes();
  void CopyRecord(LUN_R_INFO& info) const;

  TslyString m_DeviceName;  // the SCSI generic node; empty when not found
  HCTL_INFO m_hctl;
  bool m_NodeLooked = false;  // the generic node is looked up once
  bool m_HasBlock = false;    // the last inquiry found the block device
  bool m_RecordRead = false;
  unsigned long m_RecordOperation = 0;
  bool m_VolumesRead = false;
  unsigned long m_VolumesOperation = 0;
};

#endif
