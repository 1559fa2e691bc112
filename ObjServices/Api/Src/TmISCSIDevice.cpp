#include "TmISCSIDevice.h"

#define TM_OPS_CLASS TmISCSIDevice
#define TM_OPS_TABLE "TmISCSIDeviceOps.def"
#include "TmOpsDefine.inc"

TmISCSIDevice::TmISCSIDevice() : TmTslyObj(TmOpsNewImp(this)) {}

// The TmTslyObj destructor deletes the implementation object.
TmISCSIDevice::~TmISCSIDevice() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
