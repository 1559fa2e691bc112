// A LUN of an FCoE target.
// Interface class: its operations come from TmFCoELunOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmFCoELunOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMFCOELUN_H
#define VTDM_TMFCOELUN_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmFCoELunOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmFCoELunOps.def, implemented by the implementation class.
class TmFCoELunOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmFCoELunOps.def"
#include "TmOpsInterface.inc"
};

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
