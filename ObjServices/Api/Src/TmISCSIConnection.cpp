#include "TmISCSIConnection.h"

#define TM_OPS_CLASS TmISCSIConnection
#define TM_OPS_TABLE "TmISCSIConnectionOps.def"
#include "TmOpsDefine.inc"

TmISCSIConnection::TmISCSIConnection(U64 u64UniqueConnId) : TmTslyObj(TmOpsNewImp(this, u64UniqueConnId)) {}

// The TmTslyObj destructor deletes the implementation object.
TmISCSIConnection::~TmISCSIConnection() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
