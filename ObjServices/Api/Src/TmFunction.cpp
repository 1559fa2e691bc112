#include "TmFunction.h"

#define TM_OPS_CLASS TmFunction
#define TM_OPS_TABLE "TmFunctionOps.def"
#include "TmOpsDefine.inc"

TmFunction::TmFunction() : TmTslyObj(TmOpsNewImp(this)) {}

// The TmTslyObj destructor deletes the implementation object.
TmFunction::~TmFunction() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
