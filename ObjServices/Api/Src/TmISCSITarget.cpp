#include "TmISCSITarget.h"

#define TM_OPS_CLASS TmISCSITarget
#define TM_OPS_TABLE "TmISCSITargetOps.def"
#include "TmOpsDefine.inc"

TmISCSITarget::TmISCSITarget(char const* TargetName, eTargetType TargetType) : TmTslyObj(TmOpsNewImp(this, TargetName, TargetType)) {}

// The TmTslyObj destructor deletes the implementation object.
TmISCSITarget::~TmISCSITarget() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
