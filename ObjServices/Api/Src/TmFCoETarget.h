// An FCoE target seen through a virtual N_Port.
// Interface class: its operations come from TmFCoETargetOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmFCoETargetOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMFCOETARGET_H
#define VTDM_TMFCOETARGET_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmFCoETargetOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmFCoETargetOps.def, implemented by the implementation class.
class TmFCoETargetOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmFCoETargetOps.def"
#include "TmOpsInterface.inc"
};

class TmFCoETarget : public TmTslyObj {
#define TM_OPS_TABLE "TmFCoETargetOps.def"
#include "TmOpsDeclare.inc"

 protected:
  TmFCoETarget(char const* HbaID, U8* HbaWWPN, U32 FCID, U8* WWPN, U8* WWNN, U32 u32SupportedCOS, U32 ScsiBusNum, U32 ScsiTargetNum, std::vector<HCTL_INFO> hctlList);
  ~TmFCoETarget() override;

  friend class TmVNPortImp;
  friend struct TmObjTestPeer;
};

#endif
