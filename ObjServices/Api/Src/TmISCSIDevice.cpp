#include "TmISCSIDevice.h"

// Until TmISCSIDeviceImp is in the tree, the object is built without an
// implementation and every operation answers its fixed result.
#if __has_include("TmISCSIDeviceImp.h")
#include "TmISCSIDeviceImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmISCSIDevice
#define TM_OPS_IMP TmISCSIDeviceImp
#define TM_OPS_TABLE "TmISCSIDeviceOps.def"
#include "TmOpsDefine.inc"

TmISCSIDevice::TmISCSIDevice() : TmTslyObj(TM_OPS_NEW_IMP((this))) {}

// The TmTslyObj destructor deletes the implementation object.
TmISCSIDevice::~TmISCSIDevice() = default;
