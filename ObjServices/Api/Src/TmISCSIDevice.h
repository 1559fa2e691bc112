// The iSCSI device of a function: its portals, sessions and iface files.
// Interface class over TmISCSIDeviceImp: its operations come from TmISCSIDeviceOps.def
// through the forwarding frame (TmOpsFrame.h).
// While TmISCSIDeviceImp is not in the tree, an object is built without an
// implementation and every operation answers its fixed result.
#ifndef VTDM_TMISCSIDEVICE_H
#define VTDM_TMISCSIDEVICE_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmISCSIDeviceOpsIncludes.h"

#include <map>
#include <vector>

class TmISCSIDevice : public TmTslyObj {
#define TM_OPS_TABLE "TmISCSIDeviceOps.def"
#include "TmOpsDeclare.inc"

 protected:
  TmISCSIDevice();
  ~TmISCSIDevice() override;

  friend class TmFunctionImp;
  friend struct TmObjTestPeer;
};

#endif
