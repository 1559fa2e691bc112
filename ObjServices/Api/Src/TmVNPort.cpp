#include "TmVNPort.h"

#define TM_OPS_CLASS TmVNPort
#define TM_OPS_TABLE "TmVNPortOps.def"
#include "TmOpsDefine.inc"

TmVNPort::TmVNPort(char const* DeviceID, U32 PortIndex, U8* Wwnn, U8* Wwpn, U8* MacAddr, U8* ParentWwpn, U8* FabricName, U8* FcfMacAddr, U32 Fcid, U32 FcMap, U8* FCFNodeWWN, U8* FCFPortWWN, U32 LinkKeepaliveInterval, U8* NPIVTag, U16 Vlan, U16 VlanForFIP, U8 FabricPriority, U8 PortType, U64 Speed, std::vector<TslyString> FCOETargetList) : TmTslyObj(TmOpsNewImp(this, DeviceID, PortIndex, Wwnn, Wwpn, MacAddr, ParentWwpn, FabricName, FcfMacAddr, Fcid, FcMap, FCFNodeWWN, FCFPortWWN, LinkKeepaliveInterval, NPIVTag, Vlan, VlanForFIP, FabricPriority, PortType, Speed, FCOETargetList)) {}

// The TmTslyObj destructor deletes the implementation object.
TmVNPort::~TmVNPort() = default;

#undef TM_OPS_CLASS
#undef TM_OPS_TABLE
