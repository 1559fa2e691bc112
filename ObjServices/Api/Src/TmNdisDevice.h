// The NIC (network interface) device of a function.
// Interface class over TmNdisDeviceImp: its operations come from TmNdisDeviceOps.def
// through the forwarding frame (TmOpsFrame.h).
#ifndef VTDM_TMNDISDEVICE_H
#define VTDM_TMNDISDEVICE_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmNdisDeviceOpsIncludes.h"

#include <map>
#include <vector>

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
