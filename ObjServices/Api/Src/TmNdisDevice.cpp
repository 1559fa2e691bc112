#include "TmNdisDevice.h"

#if __has_include("TmNdisDeviceImp.h")
#include "TmNdisDeviceImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmNdisDevice
#define TM_OPS_IMP TmNdisDeviceImp
#define TM_OPS_TABLE "TmNdisDeviceOps.def"
#include "TmOpsDefine.inc"

TmNdisDevice::TmNdisDevice() : TmTslyObj(TM_OPS_NEW_IMP((this))) {}

// The TmTslyObj destructor deletes the implementation object.
TmNdisDevice::~TmNdisDevice() = default;
