// A LUN of an iSCSI target.
// Interface class: its operations come from TmISCSILunOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmISCSILunOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMISCSILUN_H
#define VTDM_TMISCSILUN_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmISCSILunOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmISCSILunOps.def, implemented by the implementation class.
class TmISCSILunOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmISCSILunOps.def"
#include "TmOpsInterface.inc"
};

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
