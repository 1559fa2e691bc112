// The FCoE device of a function and its virtual N_Ports.
// Interface class: its operations come from TmFCoEDeviceOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmFCoEDeviceOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMFCOEDEVICE_H
#define VTDM_TMFCOEDEVICE_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmFCoEDeviceOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmFCoEDeviceOps.def, implemented by the implementation class.
class TmFCoEDeviceOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmFCoEDeviceOps.def"
#include "TmOpsInterface.inc"
};

class TmFCoEDevice : public TmTslyObj {
#define TM_OPS_TABLE "TmFCoEDeviceOps.def"
#include "TmOpsDeclare.inc"

 protected:
  TmFCoEDevice();
  ~TmFCoEDevice() override;

  friend class TmFunctionImp;
  friend struct TmObjTestPeer;
};

#endif
