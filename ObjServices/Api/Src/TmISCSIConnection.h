// The connection of a connected iSCSI session.
// Interface class over TmISCSIConnectionImp: its operations come from TmISCSIConnectionOps.def
// through the forwarding frame (TmOpsFrame.h).
// While TmISCSIConnectionImp is not in the tree, an object is built without an
// implementation and every operation answers its fixed result.
#ifndef VTDM_TMISCSICONNECTION_H
#define VTDM_TMISCSICONNECTION_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmISCSIConnectionOpsIncludes.h"

#include <map>
#include <vector>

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
