// A physical port of an adapter, with its functions and diagnostics thread.
// Interface class over TmPhysicalPortImp: its operations come from TmPhysicalPortOps.def
// through the forwarding frame (TmOpsFrame.h).
#ifndef VTDM_TMPHYSICALPORT_H
#define VTDM_TMPHYSICALPORT_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmPhysicalPortOpsIncludes.h"

#include <map>
#include <vector>

class TmPhysicalPort : public TmTslyObj {
#define TM_OPS_TABLE "TmPhysicalPortOps.def"
#include "TmOpsDeclare.inc"

 protected:
  TmPhysicalPort();
  ~TmPhysicalPort() override;

  friend class TmPhysicalAdapterImp;
  friend struct TmObjTestPeer;
};

#endif
