#include "TmISCSITarget.h"

// Until TmISCSITargetImp is in the tree, the object is built without an
// implementation and every operation answers its fixed result.
#if __has_include("TmISCSITargetImp.h")
#include "TmISCSITargetImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmISCSITarget
#define TM_OPS_IMP TmISCSITargetImp
#define TM_OPS_TABLE "TmISCSITargetOps.def"
#include "TmOpsDefine.inc"

TmISCSITarget::TmISCSITarget(char const* TargetName, eTargetType TargetType) : TmTslyObj(TM_OPS_NEW_IMP((this, TargetName, TargetType))) {}

// The TmTslyObj destructor deletes the implementation object.
TmISCSITarget::~TmISCSITarget() = default;
