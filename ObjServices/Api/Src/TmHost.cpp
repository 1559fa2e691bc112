#include "TmHost.h"

#define TM_OPS_CLASS TmHost
#define TM_OPS_TABLE "TmHostOps.def"
#include "TmOpsDefine.inc"

TmHost::TmHost() : TmTslyObj(TmOpsNewImp(this)), m_nInitStatus(eOk) {}

// The TmTslyObj destructor deletes the implementation object.
TmHost::~TmHost() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
