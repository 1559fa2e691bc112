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
  // Runs the inquiry and the capacity read again; always eOk (valid tells).
  ErrorStatus GetFCoELunInfo(LUN_R_INFO& info) override;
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
  TslyString m_DeviceName;  // the SCSI generic node; empty when not found
  HCTL_INFO m_hctl;
};

#endif
