#include "TmFunction.h"

#if __has_include("TmFunctionImp.h")
#include "TmFunctionImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmFunction
#define TM_OPS_IMP TmFunctionImp
#define TM_OPS_TABLE "TmFunctionOps.def"
#include "TmOpsDefine.inc"

TmFunction::TmFunction() : TmTslyObj(TM_OPS_NEW_IMP((this))) {}

// The TmTslyObj destructor deletes the implementation object.
TmFunction::~TmFunction() = default;
