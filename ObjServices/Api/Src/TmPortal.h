// An iSCSI portal: an address and TCP port, optionally bound to an iface.
// Interface class: its operations come from TmPortalOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmPortalOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMPORTAL_H
#define VTDM_TMPORTAL_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmPortalOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmPortalOps.def, implemented by the implementation class.
class TmPortalOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmPortalOps.def"
#include "TmOpsInterface.inc"
};

class TmPortal : public TmTslyObj {
#define TM_OPS_TABLE "TmPortalOps.def"
#include "TmOpsDeclare.inc"

 protected:
  TmPortal(U8* IPv6Addr, U16 TcpPortNumber);
  TmPortal(U32 IPv4Addr, U16 TcpPortNumber);
  TmPortal(U8* IPv6Addr, U16 TcpPortNumber, U32 InitiatorPort, char const* HBA);
  TmPortal(U32 IPv4Addr, U16 TcpPortNumber, U32 InitiatorPort, char const* HBA);
  explicit TmPortal(U8* IPv6Address);
  explicit TmPortal(U32 IPv4Address);
  ~TmPortal() override;

  friend class TmISCSITargetImp;
  friend class TmISCSIDeviceImp;
  friend struct TmObjTestPeer;
};

#endif
