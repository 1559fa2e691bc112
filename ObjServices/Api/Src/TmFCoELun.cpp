#include "TmFCoELun.h"

// Until TmFCoELunImp is in the tree, the object is built without an
// implementation and every operation answers its fixed result.
#if __has_include("TmFCoELunImp.h")
#include "TmFCoELunImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmFCoELun
#define TM_OPS_IMP TmFCoELunImp
#define TM_OPS_TABLE "TmFCoELunOps.def"
#include "TmOpsDefine.inc"

TmFCoELun::TmFCoELun(char const* HbaID, U8* HbaWWPN, U8* TargetWWPN, HCTL_INFO hctl) : TmTslyObj(TM_OPS_NEW_IMP((this, HbaID, HbaWWPN, TargetWWPN, hctl))) {}

// The TmTslyObj destructor deletes the implementation object.
TmFCoELun::~TmFCoELun() = default;
