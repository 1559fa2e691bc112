// The NIC (network interface) device of a function.
// Interface class: its operations come from TmNdisDeviceOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmNdisDeviceOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMNDISDEVICE_H
#define VTDM_TMNDISDEVICE_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmNdisDeviceOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmNdisDeviceOps.def, implemented by the implementation class.
class TmNdisDeviceOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmNdisDeviceOps.def"
#include "TmOpsInterface.inc"
};

class TmNdisDevice : public TmTslyObj {
#define TM_OPS_TABLE "TmNdisDeviceOps.def"
#include "TmOpsDeclare.inc"

 protected:
  TmNdisDevice();
  ~TmNdisDevice() override;

  friend class TmFunctionImp;
  friend struct TmObjTestPeer;
};

#endif
