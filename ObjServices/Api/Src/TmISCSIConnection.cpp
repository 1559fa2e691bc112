#include "TmISCSIConnection.h"

// Until TmISCSIConnectionImp is in the tree, the object is built without an
// implementation and every operation answers its fixed result.
#if __has_include("TmISCSIConnectionImp.h")
#include "TmISCSIConnectionImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmISCSIConnection
#define TM_OPS_IMP TmISCSIConnectionImp
#define TM_OPS_TABLE "TmISCSIConnectionOps.def"
#include "TmOpsDefine.inc"

TmISCSIConnection::TmISCSIConnection(U64 u64UniqueConnId) : TmTslyObj(TM_OPS_NEW_IMP((this, u64UniqueConnId))) {}

// The TmTslyObj destructor deletes the implementation object.
TmISCSIConnection::~TmISCSIConnection() = default;
