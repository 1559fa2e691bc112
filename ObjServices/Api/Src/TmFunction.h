// A PCI network function with its NIC, iSCSI and FCoE devices.
// Interface class: its operations come from TmFunctionOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmFunctionOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMFUNCTION_H
#define VTDM_TMFUNCTION_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmFunctionOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmFunctionOps.def, implemented by the implementation class.
class TmFunctionOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmFunctionOps.def"
#include "TmOpsInterface.inc"
};

class TmFunction : public TmTslyObj {
#define TM_OPS_TABLE "TmFunctionOps.def"
#include "TmOpsDeclare.inc"

 protected:
  TmFunction();
  ~TmFunction() override;

  friend class TmPhysicalPortImp;
  friend struct TmObjTestPeer;
};

#endif
