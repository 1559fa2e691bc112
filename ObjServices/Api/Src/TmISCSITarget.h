// An iSCSI target known to the host.
// Interface class: its operations come from TmISCSITargetOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmISCSITargetOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMISCSITARGET_H
#define VTDM_TMISCSITARGET_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmISCSITargetOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmISCSITargetOps.def, implemented by the implementation class.
class TmISCSITargetOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmISCSITargetOps.def"
#include "TmOpsInterface.inc"
};

class TmISCSITarget : public TmTslyObj {
#define TM_OPS_TABLE "TmISCSITargetOps.def"
#include "TmOpsDeclare.inc"

  // A session to the target, identified by its two session numbers.
  struct TargetSessionInfo {
    U64 SessionID;
    U64 SessionID2;
    bool Connected;
  };

 protected:
  TmISCSITarget(char const* TargetName, eTargetType TargetType);
  ~TmISCSITarget() override;

  friend class TmHostImp;
  friend struct TmObjTestPeer;
};

#endif
