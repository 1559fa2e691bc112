// The iSCSI device of a function: its portals, sessions and iface files.
// Interface class: its operations come from TmISCSIDeviceOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmISCSIDeviceOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMISCSIDEVICE_H
#define VTDM_TMISCSIDEVICE_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmISCSIDeviceOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmISCSIDeviceOps.def, implemented by the implementation class.
class TmISCSIDeviceOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmISCSIDeviceOps.def"
#include "TmOpsInterface.inc"
};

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
