#include "TmISCSISession.h"

#define TM_OPS_CLASS TmISCSISession
#define TM_OPS_TABLE "TmISCSISessionOps.def"
#include "TmOpsDefine.inc"

TmISCSISession::TmISCSISession(bool Connected, char const* Target, bool UsingIpV4, U8* InitiatorIP6, U32 InitiatorIP4, U8* TargetIP6, U32 TargetIP4, U64 UniqueSessionId, U64 UniqueSessionId2, U32 OSBusNumber, U32 OSTargetNumber, U64 UniqueConnId, U16 InitiatorPort, U16 TargetPort, char const* HBAName) : TmTslyObj(TmOpsNewImp(this, Connected, Target, UsingIpV4, InitiatorIP6, InitiatorIP4, TargetIP6, TargetIP4, UniqueSessionId, UniqueSessionId2, OSBusNumber, OSTargetNumber, UniqueConnId, InitiatorPort, TargetPort, HBAName)) {}

// The TmTslyObj destructor deletes the implementation object.
TmISCSISession::~TmISCSISession() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
