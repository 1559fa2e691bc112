#include "TmISCSILun.h"

#define TM_OPS_CLASS TmISCSILun
#define TM_OPS_TABLE "TmISCSILunOps.def"
#include "TmOpsDefine.inc"

TmISCSILun::TmISCSILun(TslyString const& targetID, HCTL_INFO hctl, std::vector<LUN_SESSION> const& sessions) : TmTslyObj(TmOpsNewImp(this, targetID, hctl, sessions)) {}

// The TmTslyObj destructor deletes the implementation object.
TmISCSILun::~TmISCSILun() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
