#include "TmHost.h"

#if __has_include("TmHostImp.h")
#include "TmHostImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmHost
#define TM_OPS_IMP TmHostImp
#define TM_OPS_TABLE "TmHostOps.def"
#include "TmOpsDefine.inc"

TmHost::TmHost() : TmTslyObj(TM_OPS_NEW_IMP((this))), m_nInitStatus(eOk) {}

// The TmTslyObj destructor deletes the implementation object.
TmHost::~TmHost() = default;
