// An iSCSI portal: an address and TCP port, optionally bound to an iface.
// Interface class over TmPortalImp: its operations come from TmPortalOps.def
// through the forwarding frame (TmOpsFrame.h).
// While TmPortalImp is not in the tree, an object is built without an
// implementation and every operation answers its fixed result.
#ifndef VTDM_TMPORTAL_H
#define VTDM_TMPORTAL_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmPortalOpsIncludes.h"

#include <map>
#include <vector>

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
