// The connection of a connected iSCSI session.
// Interface class: its operations come from TmISCSIConnectionOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmISCSIConnectionOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMISCSICONNECTION_H
#define VTDM_TMISCSICONNECTION_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmISCSIConnectionOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmISCSIConnectionOps.def, implemented by the implementation class.
class TmISCSIConnectionOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmISCSIConnectionOps.def"
#include "TmOpsInterface.inc"
};

class TmISCSIConnection : public TmTslyObj {
#define TM_OPS_TABLE "TmISCSIConnectionOps.def"
#include "TmOpsDeclare.inc"

 protected:
  explicit TmISCSIConnection(U64 u64UniqueConnId);
  ~TmISCSIConnection() override;

  friend class TmISCSISessionImp;
  friend struct TmObjTestPeer;
};

#endif
