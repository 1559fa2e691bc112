// The iSCSI function of one PCI function (the offload device, or iSER over
// the adapter's RDMA device): its device-access records, its information and
// counters (TmISCSIDeviceImp.cpp), its sessions (TmISCSIDeviceSessions.cpp),
// its initiator and discovery portals (TmISCSIDevicePortals.cpp), login,
// logout and ping (TmISCSIDeviceLogin.cpp), its iface files
// (TmISCSIDeviceIfaces.cpp) and its general, negotiation and boot
// configuration (TmISCSIDeviceConfig.cpp). The
// device owns its portals and sessions; the targets are the host's.
#ifndef VTDM_OBJIMP_TMISCSIDEVICEIMP_H
#define VTDM_OBJIMP_TMISCSIDEVICEIMP_H

#include "TmISCSIDevice.h"  // TmISCSIDeviceOps
#include "TmIscsiCfgTypes.h"
#include "TmStorageImp.h"
#include "TmUtilityTypes.h"

#include "VtmapiApi.h"
#include "VtmapiTslyTypes.h"

#include <list>
#include <map>
#include <vector>

class TmISCSISession;
class TmPortal;

// One line of open-iscsi's session list.
struct ISCSI_LNX_SESSION_LIST {
  char TargetName[256];
  char TargetAddress[256];  // as printed: an IPv6 address keeps its brackets
  U16 TargetPort;
  U64 sessionID;
};

// The login path a node record was written for.
struct ISCSI_IFACE_INFO {
  TslyString TransportName;
  TslyString HwAddress;
  TslyString TargetAddress;
  TslyString TargetPort;
};

class TmISCSIDeviceImp : public TmISCSIDeviceOps {
  friend struct TmObjImpMaker;

 public:
#define TM_OPS_TABLE "TmISCSIDeviceOps.def"
#include "TmOpsImplement.inc"

  // Re-reads the adapter record and rebuilds portals and sessions.
  ErrorStatus refresh(U32 uFlags) override;
  void PrintMemory(const char* szPrefix) override;

  ErrorStatus SetIdAndHandle(char const* sId, U32 uHdl, U32 uParentHdl, Vt_TSLY_ADAPTER_INFO_EX* pTslyAdapt) override;
  ErrorStatus SetNicHandle(U32 uHdl) override;
  ErrorStatus GetISCSIInfo(ISCSI_R_INFO& info) override;
  ErrorStatus GetVtAdapterInfo(Vt_ADAPTER_INFO_EX* pAdapt) override;
  ErrorStatus GetISCSIStatsInfo(ISCSI_STATS_R_INFO& info) override;

  ErrorStatus GetGeneralCfgInfo(ISCSI_GENERAL_CFG_EX_INFO& info) override;
  ErrorStatus SetGeneralCfgInfo(ISCSI_GENERAL_CFG_EX_INFO const& info,
                                std::map<TslyString, U32>& iFaceRetCodes) override;
  ErrorStatus GetiFaceFileInfo(std::vector<_Vt_ISCSI_IFACE_INFO>& vecIfaceInfo) override;
  ErrorStatus GetiFaceFileInfoEx(std::vector<IFACE_FILE_INFO_EX>& vecIfaceInfoEx) override;
  ErrorStatus SetBootCfgInfo(ISCSI_BOOT_CFG_INFO const& info) override;
  ErrorStatus GetBootCfgInfo(ISCSI_BOOT_CFG_INFO& info) override;
  ErrorStatus GetNegotiationInfo(ISCSI_NEGOTIATION_R_INFO& info) override;
  ErrorStatus ISCSIPing(TslyString const& DestinationAddress, U32 NumPings, U32 PingSize, U32 TimeoutMS,
                        U32& Replies, TslyString const& iFaceFileName) override;
  ErrorStatus LoginToISCSITarget(TmPortal* TargetPortal, IscsiAuthTypes AuthType, TslyString const& ChapUsername,
                                 TslyString const& ChapPassword, TslyString const& InitiatorUsername,
                                 TslyString const& InitiatorSecret, TslyString const& ifaceFileName, bool Iser,
                                 bool UseHeaderDigest, bool UseDataDigest, bool Persist, bool EnableMPIO) override;
  ErrorStatus Logout(char const* sSessionID) override;

  // ---- Login, logout and ping (TmISCSIDeviceLogin.cpp) --------------------------
  // nodeCmd: "iscsiadm -m node -I <iface> -T <target> -p <portal>", checked words.
  ErrorStatus LoginToISCSITargetEx(const std::vector<std::string>& nodeCmd, IscsiAuthTypes AuthType,
                                   const TslyString& ChapUsername, const TslyString& ChapPassword,
                                   const TslyString& InitiatorUsername, const TslyString& InitiatorSecret,
                                   bool UseHeaderDigest, bool UseDataDigest, bool Persist, bool Iser,
                                   const TslyString& TargetName);
  // 1, 61 or 62 for iscsiadm's answer; 62 becomes 61 when asked.
  static ErrorStatus GetErrFromIscsiadmMsg(const char* buf, bool convertReloginToLogout);
  // The device's iface whose address shares the longest run of leading
  // bytes (three of IPv4, fifteen of IPv6) with the target's, from the
  // portals last enumerated; an unaddressed iface is taken while none is
  // chosen. True when bestIface names one.
  bool FindBestIfaceForAddress(const TslyString& targetAddr, TslyString& bestIface);

  // ---- Iface files (TmISCSIDeviceIfaces.cpp) ------------------------------------
  ErrorStatus GetMTU(const TslyString& ifaceFileName, IFACE_FILE_INFO& info);
  ErrorStatus GetIfaceVLANInfo(const TslyString& ifaceFileName, IFACE_FILE_INFO& info);
  ErrorStatus GetInitiatorName(const TslyString& ifaceFileName, IFACE_FILE_INFO& info);
  ErrorStatus GetIFaceGateWay(const TslyString& ifaceFileName, IFACE_FILE_INFO& info);
  // The prefix length of the iface's address, 0 when unknown, -1 without one.
  int GetPrefixLenFromIface(const TslyString& ifaceFileName);
  ErrorStatus GetDHCPGatewaySubnet(IFACE_FILE_INFO& info);
  ErrorStatus IScsiAdmUpdateIpAddr(const TslyString& ifaceFileName, const TslyString& ip, int prefixLen);
  ErrorStatus CreateIFaceFile(const TslyString& iFaceFile, const IFACE_FILE_INFO& info);
  ErrorStatus UpdateIFaceFile(const TslyString& iFaceFile, const IFACE_FILE_INFO& info);
  ErrorStatus DeleteIFaceFile(const TslyString& iFaceFile);

  // ---- Configuration (TmISCSIDeviceConfig.cpp) ----------------------------------
  ErrorStatus GetDefaultNegotiationValues();
  ErrorStatus GetBootCfg();
  ErrorStatus GetZr3BootCfgInfo(ISCSI_BOOT_CFG_INFO& info);
  ErrorStatus SetZr3BootCfgInfo(ISCSI_BOOT_CFG_INFO const& info);

  // ---- Portals (TmISCSIDevicePortals.cpp) ---------------------------------------
  ErrorStatus AddDiscoveryPortal(char* Address, U16 u16Port, U8 uAuthType, char const* sID, char const* sPW,
                                 char const* sID_in, char const* sPW_in, char const* ifaceFileName,
                                 bool bIser) override;
  ErrorStatus RemoveDiscoveryPortal(char const* sId) override;
  U32 GetDiscoveryPortalCount(bool bEnumDiscoverPortalsNeeded) override;
  ErrorStatus GetDiscoveryPortal(U16 nIndex, TmPortalPtr& pPortal, bool bEnumDiscoverPortalsNeeded) override;
  ErrorStatus GetDiscoveryPortal(char const* sId, TmPortalPtr& pPortal, bool bEnumDiscoverPortalsNeeded) override;
  U32 GetPortalCount() override;
  ErrorStatus GetPortal(U16 nIndex, TmPortalPtr& pPortal) override;
  ErrorStatus GetPortal(char const* sId, TmPortalPtr& pPortal) override;

  ErrorStatus ClearPortalList();
  ErrorStatus EnumInitiatorPortals();
  ErrorStatus EnumDiscoveryPortals(bool RefreshDiscoveryPortals);
  ErrorStatus ClearDiscoveryPortalList();
  ErrorStatus BindTargetsToDiscoveryPortals();
  ErrorStatus ReadIFaceInfo(char const* IFaceFile, ISCSI_IFACE_INFO& IFaceInfo);

  // ---- Sessions (TmISCSIDeviceSessions.cpp) -------------------------------------
  U32 GetSessionCount(bool bEnumTargetsAndSessionsNeeded) override;
  ErrorStatus GetSession(U16 index, TmISCSISessionPtr& pSession, bool bEnumTargetsAndSessionsNeeded) override;
  ErrorStatus GetSession(char const* sId, TmISCSISessionPtr& pSession, bool bEnumTargetsAndSessionsNeeded) override;

  // Appends the lines of the kept transports; eFailed for a malformed line.
  static ErrorStatus GetActiveSessionIDS(const char* pBuf, std::list<ISCSI_LNX_SESSION_LIST>& SessionList);
  ErrorStatus EnumSessions();
  void EnumiSERSessions();
  void GetiSERInitiatorIPAddress(TslyString& initiatorIPAddr, U32 sid, bool IsIPv4);
  bool FindRealIPFromSession(const TslyString& iface, TslyString& realIP);
  TmISCSISession* FindSession(U64 SessionUnique);
  ErrorStatus ClearSessionList();
  ErrorStatus BuildTargetsAndSessions();

  // ---- Conversions and support tests -------------------------------------------
  static bool SubnetMaskToPrefixlen(const char* subnetMask, int& len);
  static TslyString PrefixlenToSubnetMask(int len, bool bIPv4);
  bool IsSupportedCidr();
  bool IsSupportedLinuxDistro();
  ErrorStatus GetLnxHostStats(U32 hostNumber, const char* statName, U32* pVal);

 protected:
  explicit TmISCSIDeviceImp(TmISCSIDevice* pApiObj);
  ~TmISCSIDeviceImp() override;

 private:
  // The name of the device's interface: the id's text after its last '_'
  // (after its last ':' for a Zr4 iSCSI function); false without it.
  bool DeviceInterfaceSuffix(TslyString& name);
  // The host's session list, parsed; false when it cannot be read or parsed.
  // An empty list is a host without sessions.
  bool ReadSessionList(std::list<ISCSI_LNX_SESSION_LIST>& sessions);
  // Whether the device's nearest adapter is of the Zr4 family.
  bool OnZr4Adapter();
  // The NIC type of the device's adapter; false without one.
  bool AdapterNicType(U32& type);
  // A key of the iface file; false when the name is not an iface name or
  // the key is missing (value empty).
  bool ReadIfaceKey(const TslyString& iface, const char* key, TslyString& value);
  // Whether the iface file belongs to the device (offload transport, and its
  // hardware address or interface name).
  bool IsDeviceIface(const TslyString& iface, const TslyString& suffix);
  // The device's iface files that have an address.
  ErrorStatus ListDeviceIfaces(std::list<TslyString>& ifaces);
  // An iface address into the record's category, family and address fields.
  void ClassifyIfaceAddress(const TslyString& iface, const TslyString& value, bool cidr, IFACE_FILE_INFO& info);
  // The address of a record as UpdateIFaceFile and CreateIFaceFile write it.
  ErrorStatus WriteIfaceAddress(const TslyString& iface, const IFACE_FILE_INFO& info, bool cidr);
  // The MTU into the iface file and, with toPort, the network interface the
  // device's id names.
  ErrorStatus ApplyMtu(const TslyString& iFaceFile, U32 mtu, bool toPort);

  std::vector<TmPortal*> m_PortalList;           // initiator portals, owned
  std::vector<TmPortal*> m_DiscoveryPortalList;  // owned
  std::vector<TmISCSISession*> m_SessionList;    // owned
  U32 muHdl;
  U32 muParentHdl;
  U32 m_nicHdl;
  TslyString m_MACAddr;
  Vt_ADAPTER_INFO_EX m_AdaptEx;
  Vt_TSLY_ADAPTER_INFO_EX mTslyAdapt;
  bool m_IsSessionsEnumerated;
  bool m_IsPortalsDiscovered;
  ISCSI_PLATFORM_INFO m_PlatformInfo;
  std::map<TslyString, TslyString> m_AddrIfaceMap;  // initiator address -> iface file
  std::map<TslyString, TslyString> m_IFaceAddrMap;  // iface file -> address
  ISCSI_NEGOTIATION_R_INFO m_NegotiationInfo;
  std::vector<U8> mpBootCfgBuffer;  // the boot block last read, host order; empty: none held
};

#endif
