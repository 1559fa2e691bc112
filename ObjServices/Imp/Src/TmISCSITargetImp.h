// One iSCSI target (one IQN) known to the host: its portals and LUNs (owned),
// the sessions to it and the discovery portals it was found through (by
// number and by id), and its persistent logins.
#ifndef VTDM_OBJIMP_TMISCSITARGETIMP_H
#define VTDM_OBJIMP_TMISCSITARGETIMP_H

#include "TmISCSITarget.h"  // TmISCSITargetOps
#include "TmStorageImp.h"
#include "TmUtilityTypes.h"

#include <vector>

class TmISCSILun;
class TmPortal;

class TmISCSITargetImp : public TmISCSITargetOps {
  friend struct TmObjImpMaker;

 public:
#define TM_OPS_TABLE "TmISCSITargetOps.def"
#include "TmOpsImplement.inc"

  // Rescans the sessions and rebuilds the LUN list; always eOk.
  ErrorStatus refresh(U32 uFlags) override;
  void PrintMemory(const char* szPrefix) override;

  ErrorStatus GetISCSITargetInfo(ISCSI_TARGET_R_INFO& info) override;
  ErrorStatus SetTargetAlias(char const* Alias) override;
  // An address that is neither IPv4 nor IPv6 text: eFailed.
  ErrorStatus AddPortal(char const* Address, U16 TcpPortNumber) override;
  U32 GetPortalsCount() override;
  ErrorStatus GetPortal(U16 nIndex, TmPortalPtr& pPortal) override;
  ErrorStatus GetPortal(char const* sId, TmPortalPtr& pPortal) override;
  ErrorStatus AddDiscoveryPortal(char const* portal_id) override;
  ErrorStatus RemoveDiscoveryPortal(char const* portal_id, U32& RemainingDiscoveryPortals,
                                    U32& RemainingSessions) override;
  U32 GetDiscoveryPortalsCount() override;
  // Adds the session or updates its flag; the LUN list is rebuilt either way.
  ErrorStatus AddSession(U64 AdapterSpecific, U64 AdapterUnique, bool Connected) override;
  ErrorStatus RemoveSession(U64 AdapterSpecific, U64 AdapterUnique) override;
  U32 GetISCSISessionsCount() override;
  ErrorStatus AddPersistency(char const* HBAInstanceName, char const* TargetPortalAddress,
                             U16 TargetPortalPort) override;
  ErrorStatus GetPersistentLogin(U16 nIndex, ISCSI_PERSISTENT_LOGIN_INFO& persistentLogin) override;
  U32 GetPersistentLoginCount() override;
  // Sets every recorded login's node start-up to manual; keeps the ones that fail.
  ErrorStatus RemovePersistentLogins() override;
  U32 GetISCSILunCount() override;
  ErrorStatus GetLun(U16 nIndex, TmISCSILunPtr& pLun) override;
  ErrorStatus GetLun(char const* sId, TmISCSILunPtr& pLun) override;

  ErrorStatus GetConnectedSessionID(U64& AdapterSpecific, U64& AdapterUnique);
  ErrorStatus ClearSessionList();

 protected:
  TmISCSITargetImp(TmISCSITarget* pApiObj, char const* TargetName, eTargetType TargetType);
  ~TmISCSITargetImp() override;

 private:
  ErrorStatus EnumLuns();
  void ClearLunList();
  void ClearPortalList();

  ISCSI_TARGET_R_INFO m_Info;
  std::vector<TmPortal*> m_PortalList;
  std::vector<TslyString> m_DiscoveryPortalList;
  std::vector<TmISCSITarget::TargetSessionInfo> m_SessionList;
  std::vector<TmISCSILun*> m_LunList;
  std::vector<ISCSI_PERSISTENT_LOGIN_INFO> m_PersitentLoginList;
  ISCSI_PLATFORM_INFO m_PlatformInfo;
};

#endif
