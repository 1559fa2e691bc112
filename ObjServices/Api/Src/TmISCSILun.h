// A LUN of an iSCSI target.
// Interface class over TmISCSILunImp: its operations come from TmISCSILunOps.def
// through the forwarding frame (TmOpsFrame.h).
// While TmISCSILunImp is not in the tree, an object is built without an
// implementation and every operation answers its fixed result.
#ifndef VTDM_TMISCSILUN_H
#define VTDM_TMISCSILUN_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmISCSILunOpsIncludes.h"

#include <map>
#include <vector>

class TmISCSILun : public TmTslyObj {
#define TM_OPS_TABLE "TmISCSILunOps.def"
#include "TmOpsDeclare.inc"

 protected:
  TmISCSILun(TslyString const& targetID, HCTL_INFO hctl, std::vector<LUN_SESSION> const& sessions);
  ~TmISCSILun() override;

  friend class TmISCSITargetImp;
  friend struct TmObjTestPeer;
};

#endif
