// A virtual N_Port of an FCoE device.
// Interface class: its operations come from TmVNPortOps.def through the
// forwarding frame (TmOpsFrame.h), which also makes TmVNPortOps, the abstract
// class that the implementation class implements.
#ifndef VTDM_TMVNPORT_H
#define VTDM_TMVNPORT_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmOpsFrame.h"
#include "TmTslyObj.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "TmStorageTypes.h"
#include "TmVNPortOpsIncludes.h"

#include <map>
#include <vector>

// The operations of TmVNPortOps.def, implemented by the implementation class.
class TmVNPortOps : public TmTslyObjImp {
#define TM_OPS_TABLE "TmVNPortOps.def"
#include "TmOpsInterface.inc"
};

class TmVNPort : public TmTslyObj {
#define TM_OPS_TABLE "TmVNPortOps.def"
#include "TmOpsDeclare.inc"

 protected:
  TmVNPort(char const* DeviceID, U32 PortIndex, U8* Wwnn, U8* Wwpn, U8* MacAddr, U8* ParentWwpn, U8* FabricName, U8* FcfMacAddr, U32 Fcid, U32 FcMap, U8* FCFNodeWWN, U8* FCFPortWWN, U32 LinkKeepaliveInterval, U8* NPIVTag, U16 Vlan, U16 VlanForFIP, U8 FabricPriority, U8 PortType, U64 Speed, std::vector<TslyString> FCOETargetList);
  ~TmVNPort() override;

  friend class TmFCoEDeviceImp;
  friend struct TmObjTestPeer;
};

#endif
