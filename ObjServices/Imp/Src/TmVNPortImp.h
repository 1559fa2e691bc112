// One FC N_Port of an FCoE device (its physical port or an NPIV port): the
// fabric-login data the device gathered for it and, built on demand, the
// online remote ports reachable through it as FCoE targets.
#ifndef VTDM_OBJIMP_TMVNPORTIMP_H
#define VTDM_OBJIMP_TMVNPORTIMP_H

#include "TmStorageImp.h"
#include "TmVNPort.h"  // TmVNPortOps

#include <vector>

class TmFCoETarget;

class TmVNPortImp : public TmVNPortOps {
  friend struct TmObjImpMaker;

 public:
#define TM_OPS_TABLE "TmVNPortOps.def"
#include "TmOpsImplement.inc"

  void PrintMemory(const char* szPrefix) override;
  ErrorStatus GetVNPortInfo(VNPORT_R_INFO& info) override;
  ErrorStatus GetPortState(U32& uPortState) override;
  ErrorStatus GetPortSupportedSpeed(U64& uSupportedSpeed) override;
  U32 GetFCoETargetsCount(bool bEnumFCoETargetsNeeeded) override;
  ErrorStatus GetFCoETarget(U16 nIndex, TmFCoETargetPtr& pTarget, bool bEnumFCoETargetsNeeeded) override;
  ErrorStatus GetFCoETarget(char const* sId, TmFCoETargetPtr& pTarget, bool bEnumFCoETargetsNeeeded) override;

  // Rebuilds the targets (the argument-less refresh).
  ErrorStatus refresh();
  ErrorStatus EnumerateTargets();
  ErrorStatus BuildTargetsList();
  ErrorStatus ClearTargetList();

 protected:
  TmVNPortImp(TmVNPort* pApiObj, char const* DeviceID, U32 PortIndex, U8* Wwnn, U8* Wwpn, U8* MacAddr,
              U8* ParentWwpn, U8* FabricName, U8* FcfMacAddr, U32 Fcid, U32 FcMap, U8* FCFNodeWWN, U8* FCFPortWWN,
              U32 LinkKeepaliveInterval, U8* NPIVTag, U16 Vlan, U16 VlanForFIP, U8 FabricPriority, U8 PortType,
              U64 Speed, std::vector<TslyString> FCOETargetList);
  ~TmVNPortImp() override;

 private:
  TslyString m_HbaID;
  U32 m_FabricIndex;
  std::vector<TmFCoETarget*> m_TargetList;  // owned
  bool m_TargetsInstantiated;
  VNPORT_R_INFO m_Info;
  std::vector<TslyString> m_FCOETargetList;
};

#endif
