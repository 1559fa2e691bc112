// An iSCSI target known to the host.
// Interface class over TmISCSITargetImp: its operations come from TmISCSITargetOps.def
// through the forwarding frame (TmOpsFrame.h).
// While TmISCSITargetImp is not in the tree, an object is built without an
// implementation and every operation answers its fixed result.
#ifndef VTDM_TMISCSITARGET_H
#define VTDM_TMISCSITARGET_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmISCSITargetOpsIncludes.h"

#include <map>
#include <vector>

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
