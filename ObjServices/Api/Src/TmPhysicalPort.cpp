#include "TmPhysicalPort.h"

#if __has_include("TmPhysicalPortImp.h")
#include "TmPhysicalPortImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmPhysicalPort
#define TM_OPS_IMP TmPhysicalPortImp
#define TM_OPS_TABLE "TmPhysicalPortOps.def"
#include "TmOpsDefine.inc"

TmPhysicalPort::TmPhysicalPort() : TmTslyObj(TM_OPS_NEW_IMP((this))) {}

// The TmTslyObj destructor deletes the implementation object.
TmPhysicalPort::~TmPhysicalPort() = default;
