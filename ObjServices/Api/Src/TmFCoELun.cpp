#include "TmFCoELun.h"

#define TM_OPS_CLASS TmFCoELun
#define TM_OPS_TABLE "TmFCoELunOps.def"
#include "TmOpsDefine.inc"

TmFCoELun::TmFCoELun(char const* HbaID, U8* HbaWWPN, U8* TargetWWPN, HCTL_INFO hctl) : TmTslyObj(TmOpsNewImp(this, HbaID, HbaWWPN, TargetWWPN, hctl)) {}

// The TmTslyObj destructor deletes the implementation object.
TmFCoELun::~TmFCoELun() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
