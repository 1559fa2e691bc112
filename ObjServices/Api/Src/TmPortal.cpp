#include "TmPortal.h"

#define TM_OPS_CLASS TmPortal
#define TM_OPS_TABLE "TmPortalOps.def"
#include "TmOpsDefine.inc"

TmPortal::TmPortal(U8* IPv6Addr, U16 TcpPortNumber) : TmTslyObj(TmOpsNewImp(this, IPv6Addr, TcpPortNumber)) {}
TmPortal::TmPortal(U32 IPv4Addr, U16 TcpPortNumber) : TmTslyObj(TmOpsNewImp(this, IPv4Addr, TcpPortNumber)) {}
TmPortal::TmPortal(U8* IPv6Addr, U16 TcpPortNumber, U32 InitiatorPort, char const* HBA) : TmTslyObj(TmOpsNewImp(this, IPv6Addr, TcpPortNumber, InitiatorPort, HBA)) {}
TmPortal::TmPortal(U32 IPv4Addr, U16 TcpPortNumber, U32 InitiatorPort, char const* HBA) : TmTslyObj(TmOpsNewImp(this, IPv4Addr, TcpPortNumber, InitiatorPort, HBA)) {}
TmPortal::TmPortal(U8* IPv6Address) : TmTslyObj(TmOpsNewImp(this, IPv6Address)) {}
TmPortal::TmPortal(U32 IPv4Address) : TmTslyObj(TmOpsNewImp(this, IPv4Address)) {}

// The TmTslyObj destructor deletes the implementation object.
TmPortal::~TmPortal() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
