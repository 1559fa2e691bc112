// A LUN of an FCoE target.
// Interface class over TmFCoELunImp: its operations come from TmFCoELunOps.def
// through the forwarding frame (TmOpsFrame.h).
// While TmFCoELunImp is not in the tree, an object is built without an
// implementation and every operation answers its fixed result.
#ifndef VTDM_TMFCOELUN_H
#define VTDM_TMFCOELUN_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmFCoELunOpsIncludes.h"

#include <map>
#include <vector>

class TmFCoELun : public TmTslyObj {
#define TM_OPS_TABLE "TmFCoELunOps.def"
#include "TmOpsDeclare.inc"

 protected:
  TmFCoELun(char const* HbaID, U8* HbaWWPN, U8* TargetWWPN, HCTL_INFO hctl);
  ~TmFCoELun() override;

  friend class TmFCoETargetImp;
  friend struct TmObjTestPeer;
};

#endif
