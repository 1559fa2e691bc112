// An iSCSI session of a device.
// Interface class: its operations come from TmISCSISessionOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmISCSISessionOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMISCSISESSION_H
#define VTDM_TMISCSISESSION_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmISCSISessionOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmISCSISessionOps.def, implemented by the implementation class.
class TmISCSISessionOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmISCSISessionOps.def"
#include "TmOpsInterface.inc"
};

class TmISCSISession : public TmTslyObj {
#define TM_OPS_TABLE "TmISCSISessionOps.def"
#include "TmOpsDeclare.inc"

 protected:
  TmISCSISession(bool Connected, char const* Target, bool UsingIpV4, U8* InitiatorIP6, U32 InitiatorIP4, U8* TargetIP6, U32 TargetIP4, U64 UniqueSessionId, U64 UniqueSessionId2, U32 OSBusNumber, U32 OSTargetNumber, U64 UniqueConnId, U16 InitiatorPort, U16 TargetPort, char const* HBAName);
  ~TmISCSISession() override;

  friend class TmISCSIDeviceImp;
  friend struct TmObjTestPeer;
};

#endif
