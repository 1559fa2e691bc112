#include "TmPhysicalAdapter.h"

#if __has_include("TmPhysicalAdapterImp.h")
#include "TmPhysicalAdapterImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmPhysicalAdapter
#define TM_OPS_IMP TmPhysicalAdapterImp
#define TM_OPS_TABLE "TmPhysicalAdapterOps.def"
#include "TmOpsDefine.inc"

TmPhysicalAdapter::TmPhysicalAdapter() : TmTslyObj(TM_OPS_NEW_IMP((this))) {}

// The TmTslyObj destructor deletes the implementation object.
TmPhysicalAdapter::~TmPhysicalAdapter() = default;
