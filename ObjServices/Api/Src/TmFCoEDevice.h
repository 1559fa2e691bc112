// The FCoE device of a function and its virtual N_Ports.
// Interface class over TmFCoEDeviceImp: its operations come from TmFCoEDeviceOps.def
// through the forwarding frame (TmOpsFrame.h).
// While TmFCoEDeviceImp is not in the tree, an object is built without an
// implementation and every operation answers its fixed result.
#ifndef VTDM_TMFCOEDEVICE_H
#define VTDM_TMFCOEDEVICE_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmFCoEDeviceOpsIncludes.h"

#include <map>
#include <vector>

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
