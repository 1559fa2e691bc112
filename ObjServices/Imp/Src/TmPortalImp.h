// One iSCSI portal: an IPv4 or IPv6 address with a TCP port, optionally
// bound to an open-iscsi iface. It serves as a target's portal, as an iSCSI
// device's discovery portal (with the names of the targets found through it)
// and as an initiator portal (port 0).
#ifndef VTDM_OBJIMP_TMPORTALIMP_H
#define VTDM_OBJIMP_TMPORTALIMP_H

#include "TmPortal.h"  // TmPortalOps
#include "TmStorageImp.h"

#include <vector>

class TmPortalImp : public TmStorageImp<TmPortalOps> {
  friend struct TmObjImpMaker;

 public:
#define TM_OPS_TABLE "TmPortalOps.def"
#include "TmOpsImplement.inc"

  void PrintMemory(const char* szPrefix) override;

  ErrorStatus GetPortalInfo(PORTAL_R_INFO& info) override;
  bool IsMatch(U8* IpV6Address, U16 u16Port) override;
  bool IsMatch(U32 u32IpV4Address, U16 u16Port) override;
  // A SendTargets discovery through the portal's iface; the answer is not read.
  ErrorStatus RefreshSendTargets() override;
  // Names are compared exactly; a listed name is not added again.
  ErrorStatus AddTarget(char const* strTarget) override;
  U32 GetTargetsCount() override;
  ErrorStatus GetTarget(U16 nIndex, TslyString& strTarget) override;

 protected:
  // Target portals: id "<address>_<port>".
  TmPortalImp(TmPortal* pApiObj, U32 IPv4Addr, U16 TcpPortNumber);
  TmPortalImp(TmPortal* pApiObj, U8* IPv6Addr, U16 TcpPortNumber);
  // Discovery and initiator portals: id "<address>_<port>_<iface>".
  TmPortalImp(TmPortal* pApiObj, U32 IPv4Addr, U16 TcpPortNumber, U32 InitiatorPort, char const* HBA);
  TmPortalImp(TmPortal* pApiObj, U8* IPv6Addr, U16 TcpPortNumber, U32 InitiatorPort, char const* HBA);
  // An address alone: id "<address>_0".
  TmPortalImp(TmPortal* pApiObj, U32 IPv4Address);
  TmPortalImp(TmPortal* pApiObj, U8* IPv6Address);

 private:
  void Init(bool ipv4, U32 v4, const U8* v6, U16 port, U32 initiatorPort, const char* hba, bool withIface);

  bool m_IPv4;
  PORTAL_R_INFO m_Info;
  std::vector<TslyString> m_TargetList;
  U32 m_uInitiatorPort;
  TslyString m_HBAInstanceName;
};

// Hands out the portal of a list whose id is sId; eFailed for none or a null id.
ErrorStatus FindPortalById(const std::vector<TmPortal*>& list, char const* sId, TmPortalPtr& pPortal);

#endif
