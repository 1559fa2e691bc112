#include "TmFCoETarget.h"

#define TM_OPS_CLASS TmFCoETarget
#define TM_OPS_TABLE "TmFCoETargetOps.def"
#include "TmOpsDefine.inc"

TmFCoETarget::TmFCoETarget(char const* HbaID, U8* HbaWWPN, U32 FCID, U8* WWPN, U8* WWNN, U32 u32SupportedCOS, U32 ScsiBusNum, U32 ScsiTargetNum, std::vector<HCTL_INFO> hctlList) : TmTslyObj(TmOpsNewImp(this, HbaID, HbaWWPN, FCID, WWPN, WWNN, u32SupportedCOS, ScsiBusNum, ScsiTargetNum, hctlList)) {}

// The TmTslyObj destructor deletes the implementation object.
TmFCoETarget::~TmFCoETarget() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
