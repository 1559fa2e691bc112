#include "TmPortal.h"

// Until TmPortalImp is in the tree, the object is built without an
// implementation and every operation answers its fixed result.
#if __has_include("TmPortalImp.h")
#include "TmPortalImp.h"
#define TM_OPS_HAS_IMP 1
#else
#define TM_OPS_HAS_IMP 0
#endif
#define TM_OPS_CLASS TmPortal
#define TM_OPS_IMP TmPortalImp
#define TM_OPS_TABLE "TmPortalOps.def"
#include "TmOpsDefine.inc"

TmPortal::TmPortal(U8* IPv6Addr, U16 TcpPortNumber) : TmTslyObj(TM_OPS_NEW_IMP((this, IPv6Addr, TcpPortNumber))) {}
TmPortal::TmPortal(U32 IPv4Addr, U16 TcpPortNumber) : TmTslyObj(TM_OPS_NEW_IMP((this, IPv4Addr, TcpPortNumber))) {}
TmPortal::TmPortal(U8* IPv6Addr, U16 TcpPortNumber, U32 InitiatorPort, char const* HBA) : TmTslyObj(TM_OPS_NEW_IMP((this, IPv6Addr, TcpPortNumber, InitiatorPort, HBA))) {}
TmPortal::TmPortal(U32 IPv4Addr, U16 TcpPortNumber, U32 InitiatorPort, char const* HBA) : TmTslyObj(TM_OPS_NEW_IMP((this, IPv4Addr, TcpPortNumber, InitiatorPort, HBA))) {}
TmPortal::TmPortal(U8* IPv6Address) : TmTslyObj(TM_OPS_NEW_IMP((this, IPv6Address))) {}
TmPortal::TmPortal(U32 IPv4Address) : TmTslyObj(TM_OPS_NEW_IMP((this, IPv4Address))) {}

// The TmTslyObj destructor deletes the implementation object.
TmPortal::~TmPortal() = default;
