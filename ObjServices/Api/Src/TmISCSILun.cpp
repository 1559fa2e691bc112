#include "TmISCSILun.h"

// Until TmISCSILunImp is in the tree, the object is built without an
// implementation and every operation answers its fixed result.
#if __has_include("TmISCSILunImp.h")
#include "TmISCSILunImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmISCSILun
#define TM_OPS_IMP TmISCSILunImp
#define TM_OPS_TABLE "TmISCSILunOps.def"
#include "TmOpsDefine.inc"

TmISCSILun::TmISCSILun(TslyString const& targetID, HCTL_INFO hctl, std::vector<LUN_SESSION> const& sessions) : TmTslyObj(TM_OPS_NEW_IMP((this, targetID, hctl, sessions))) {}

// The TmTslyObj destructor deletes the implementation object.
TmISCSILun::~TmISCSILun() = default;
