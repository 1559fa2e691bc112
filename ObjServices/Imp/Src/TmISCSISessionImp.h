// One iSCSI session of an iSCSI device, and its one connection: the
// negotiated parameters, authentication and digests from the kernel's iSCSI
// classes, the counters from iscsiadm.
#ifndef VTDM_OBJIMP_TMISCSISESSIONIMP_H
#define VTDM_OBJIMP_TMISCSISESSIONIMP_H

#include "TmISCSIConnection.h"  // TmISCSIConnectionOps
#include "TmISCSISession.h"     // TmISCSISessionOps
#include "TmStorageImp.h"
#include "TmUtilityTypes.h"

struct Vt_ISCSI_SESSION_STATS;

class TmISCSIConnectionImp : public TmStorageImp<TmISCSIConnectionOps> {
  friend struct TmObjImpMaker;

 public:
#define TM_OPS_TABLE "TmISCSIConnectionOps.def"
#include "TmOpsImplement.inc"

  void PrintMemory(const char* szPrefix) override;
  void SetData(U32 AuthType, U8 HeaderDigest, U8 DataDigest) override;
  ErrorStatus GetISCSIConnectionInfo(ISCSI_CONNECTION_R_INFO& info) override;

 protected:
  TmISCSIConnectionImp(TmISCSIConnection* pApiObj, U64 u64UniqueConnId);

 private:
  ISCSI_CONNECTION_R_INFO m_Info;
};

class TmISCSISessionImp : public TmStorageImp<TmISCSISessionOps> {
  friend struct TmObjImpMaker;

 public:
#define TM_OPS_TABLE "TmISCSISessionOps.def"
#include "TmOpsImplement.inc"

  void PrintMemory(const char* szPrefix) override;
  // Registers the session's handle and then its connection's.
  void SetParent(TmTslyObj* pParent) override;

  ErrorStatus GetISCSISessionInfo(ISCSI_SESSION_R_INFO& info) override;
  ErrorStatus GetISCSISessionStats(ISCSI_SESSION_STATS_INFO& info) override;
  int GetConnectionCount() override;
  ErrorStatus GetConnection(U16 index, TmISCSIConnectionPtr& pConnection) override;
  // Drops the session from its target's list; eOk also when the target is unknown.
  ErrorStatus DetachFromTarget() override;

 protected:
  TmISCSISessionImp(TmISCSISession* pApiObj, bool Connected, char const* Target, bool UsingIpV4, U8* InitiatorIP6,
                    U32 InitiatorIP4, U8* TargetIP6, U32 TargetIP4, U64 UniqueSessionId, U64 UniqueSessionId2,
                    U32 OSBusNumber, U32 OSTargetNumber, U64 UniqueConnId, U16 InitiatorPort, U16 TargetPort,
                    char const* HBAName);
  ~TmISCSISessionImp() override;

 private:
  void ReadKernelParameters();
  ErrorStatus GetTmISCSISessionStatistics(Vt_ISCSI_SESSION_STATS& stats);
  ErrorStatus GetLnxSessionStats(const U64& sessionID, const char* statName, U64& val);
  // The tool's statistics of a session; false when it fails or answers an error.
  static bool ReadSessionStats(const U64& sessionID, std::string& text);
  // One counter's value from those statistics; false when no line has it.
  static bool SessionCounter(const std::string& text, const char* statName, U64& val);

  TslyString msHBAName;
  ISCSI_SESSION_R_INFO m_Info;
  TmISCSIConnection* m_Conn;  // owned; null when not connected
  bool m_UsingIpV4;
  ISCSI_PLATFORM_INFO m_PlatformInfo;
};

#endif
