#include "TmFCoETarget.h"

// Until TmFCoETargetImp is in the tree, the object is built without an
// implementation and every operation answers its fixed result.
#if __has_include("TmFCoETargetImp.h")
#include "TmFCoETargetImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmFCoETarget
#define TM_OPS_IMP TmFCoETargetImp
#define TM_OPS_TABLE "TmFCoETargetOps.def"
#include "TmOpsDefine.inc"

TmFCoETarget::TmFCoETarget(char const* HbaID, U8* HbaWWPN, U32 FCID, U8* WWPN, U8* WWNN, U32 u32SupportedCOS, U32 ScsiBusNum, U32 ScsiTargetNum, std::vector<HCTL_INFO> hctlList) : TmTslyObj(TM_OPS_NEW_IMP((this, HbaID, HbaWWPN, FCID, WWPN, WWNN, u32SupportedCOS, ScsiBusNum, ScsiTargetNum, hctlList))) {}

// The TmTslyObj destructor deletes the implementation object.
TmFCoETarget::~TmFCoETarget() = default;
