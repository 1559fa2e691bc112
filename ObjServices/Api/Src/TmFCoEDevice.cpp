#include "TmFCoEDevice.h"

#define TM_OPS_CLASS TmFCoEDevice
#define TM_OPS_TABLE "TmFCoEDeviceOps.def"
#include "TmOpsDefine.inc"

TmFCoEDevice::TmFCoEDevice() : TmTslyObj(TmOpsNewImp(this)) {}

// The TmTslyObj destructor deletes the implementation object.
TmFCoEDevice::~TmFCoEDevice() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
