#include "TmNdisDevice.h"

#define TM_OPS_CLASS TmNdisDevice
#define TM_OPS_TABLE "TmNdisDeviceOps.def"
#include "TmOpsDefine.inc"

TmNdisDevice::TmNdisDevice() : TmTslyObj(TmOpsNewImp(this)) {}

// The TmTslyObj destructor deletes the implementation object.
TmNdisDevice::~TmNdisDevice() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
