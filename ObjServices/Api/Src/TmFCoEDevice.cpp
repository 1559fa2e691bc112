#include "TmFCoEDevice.h"

// Until TmFCoEDeviceImp is in the tree, the object is built without an
// implementation and every operation answers its fixed result.
#if __has_include("TmFCoEDeviceImp.h")
#include "TmFCoEDeviceImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmFCoEDevice
#define TM_OPS_IMP TmFCoEDeviceImp
#define TM_OPS_TABLE "TmFCoEDeviceOps.def"
#include "TmOpsDefine.inc"

TmFCoEDevice::TmFCoEDevice() : TmTslyObj(TM_OPS_NEW_IMP((this))) {}

// The TmTslyObj destructor deletes the implementation object.
TmFCoEDevice::~TmFCoEDevice() = default;
