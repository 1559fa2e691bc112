// An FCoE target seen through a virtual N_Port.
// Interface class over TmFCoETargetImp: its operations come from TmFCoETargetOps.def
// through the forwarding frame (TmOpsFrame.h).
// While TmFCoETargetImp is not in the tree, an object is built without an
// implementation and every operation answers its fixed result.
#ifndef VTDM_TMFCOETARGET_H
#define VTDM_TMFCOETARGET_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmFCoETargetOpsIncludes.h"

#include <map>
#include <vector>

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
