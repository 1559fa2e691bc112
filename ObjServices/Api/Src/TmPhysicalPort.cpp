#include "TmPhysicalPort.h"

#define TM_OPS_CLASS TmPhysicalPort
#define TM_OPS_TABLE "TmPhysicalPortOps.def"
#include "TmOpsDefine.inc"

TmPhysicalPort::TmPhysicalPort() : TmTslyObj(TmOpsNewImp(this)) {}

// The TmTslyObj destructor deletes the implementation object.
TmPhysicalPort::~TmPhysicalPort() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
