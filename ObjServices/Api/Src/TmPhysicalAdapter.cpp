#include "TmPhysicalAdapter.h"

#define TM_OPS_CLASS TmPhysicalAdapter
#define TM_OPS_TABLE "TmPhysicalAdapterOps.def"
#include "TmOpsDefine.inc"

TmPhysicalAdapter::TmPhysicalAdapter() : TmTslyObj(TmOpsNewImp(this)) {}

// The TmTslyObj destructor deletes the implementation object.
TmPhysicalAdapter::~TmPhysicalAdapter() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
