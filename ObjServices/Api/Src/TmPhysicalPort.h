// A physical port of an adapter, with its functions and diagnostics thread.
// Interface class: its operations come from TmPhysicalPortOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmPhysicalPortOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMPHYSICALPORT_H
#define VTDM_TMPHYSICALPORT_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmPhysicalPortOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmPhysicalPortOps.def, implemented by the implementation class.
class TmPhysicalPortOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmPhysicalPortOps.def"
#include "TmOpsInterface.inc"
};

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
