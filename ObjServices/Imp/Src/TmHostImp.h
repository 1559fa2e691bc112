// The host: root of the object tree, one per process.
//
// TmHostImp starts the device-access library, settles the host id (the first
// element of every object path, so of every handle), groups the library's
// NIC functions into physical adapters by PCI location and rebuilds that list
// on request. It also keeps the host's iSCSI targets and iSNS servers
// (TmHostImpIscsi.cpp) and its platform identity (TmHostImpPlatform.cpp);
// every member of the class is declared here.
#ifndef VTDM_OBJIMP_TMHOSTIMP_H
#define VTDM_OBJIMP_TMHOSTIMP_H

#include "TmHostTypes.h"
#include "TmHost.h"  // TmHostOps
#include "TmObjPtrs.h"
#include "TmUtilityTypes.h"  // ISCSI_PLATFORM_INFO, ePlatform

#include "SyncObjects.h"  // CCriticalSection
#include "TslyString.h"

#include <map>
#include <vector>

struct PORTAL_R_INFO;
struct Vt_ADAPTER_INFO_EX;

class TmHostImp : public TmHostOps {
  friend struct TmObjImpMaker;  // builds it for its interface object (TmObjImpRegistry.cpp)
  friend struct TmHostImpTestAccess;

 public:
  // The direct rows of TmHostOps.def.
#define TM_OPS_TABLE "TmHostOps.def"
#include "TmOpsImplement.inc"

  explicit TmHostImp(TmHost* pApiObj);
  ~TmHostImp() override;

  // ---- Host model --------------------------------------------------------
  // Starts the device-access library (retrying while it reports itself
  // locked), reads its version, the platform facts and the host id.
  ErrorStatus init();
  // Bit 1 (value 2) or 0xFFFFFFFF rebuilds the adapter list; any other value
  // refreshes switch names, the library's data, iSNS servers and targets.
  ErrorStatus refresh(U32 uFlags) override;
  void PrintMemory(char const* szPrefix) override;

  U32 GetPhyAdaptersCount();
  ErrorStatus GetPhyAdapter(U16 nIndex, TmPhysicalAdapterPtr& pAdapter);
  ErrorStatus GetPhyAdapter(char const* sId, TmPhysicalAdapterPtr& pAdapter);
  ErrorStatus GetPhyAdapterFromMACAddress(char const* sId, TmPhysicalAdapterPtr& pAdapter);
  ErrorStatus AddMACAddrToMap(char const* sMac);
  ErrorStatus CheckMACAddrInMap(char const* sMac);
  ErrorStatus GetSwitchName(TslyString sPermanentMac, TslyString& sSwitchName);
  ErrorStatus IncrementSuspendedDriverCount();
  ErrorStatus DecrementSuspendedDriverCount();
  void GetVtmapiVersion(U32* pMajorVersion, U32* pMinorVersion, U32* pBuildVersion);

  // ---- Platform identity (TmHostImpPlatform.cpp) -------------------------
  // The system UUID of the firmware tables, read once after start-up and
  // after each refresh (the read copies 128 KiB of BIOS memory) and kept.
  ErrorStatus getSystemGUID(TslyString& sGUID);
  ErrorStatus getOSType(eOSType& type);
  ErrorStatus getPlatformType(ePlatform& type);
  ErrorStatus getOSVersion(TslyString& version);
  char const* GetMgmtDevId();
  // The host id: host name, "_" and the system UUID, "_" and the first
  // readable NIC's current MAC address. eOk, or eMemAllocFailed when the
  // list of NIC handles cannot be allocated.
  ErrorStatus ComposeHostId(TslyString& sHostId);

  // ---- iSCSI targets and iSNS servers (TmHostImpIscsi.cpp) ---------------
  ErrorStatus EnumISCSITargets(bool bForceUpdateDiscoveredTarget);
  ErrorStatus AddBFSNodesforSLES();
  ErrorStatus GetISCSITarget(char const* sId, TmISCSITargetPtr& pTarget, bool bEnumISCSITargetsNeeeded);
  ErrorStatus GetISCSITarget(U16 nIndex, TmISCSITargetPtr& pTarget, bool bEnumISCSITargetsNeeeded);
  U32 GetISCSITargetsCount(bool bEnumISCSITargetsNeeeded);
  U32 refreshISCSITargets(bool bEnumISCSITargetsNeeeded);
  bool IsISCSITargetsInstantiated();
  ErrorStatus ClearISCSITargetList();
  ErrorStatus AddISCSIStaticTarget(char const* TargetName, char const* TargetAlias, PORTAL_R_INFO* PortalArray,
                                   U32 PortalCount, TmISCSITarget*& NewTarget, char const* IfaceName);
  ErrorStatus RemoveISCSIStaticTarget(TslyString TargetName);
  ErrorStatus RemoveTarget(char const* sId);
  ErrorStatus EnumISNSServers();
  ErrorStatus ISNSServerAdd(TslyString const& ISNSServer);
  ErrorStatus ISNSServerRemove(TslyString const& ISNSServer);
  ErrorStatus ISNSServerRefresh(TslyString const& ISNSServer);
  int GetISNSServerCount();
  ErrorStatus GetISNSServer(int nIndex, TslyString& ISNSServer);
  ErrorStatus SetISCSIInitiatorName(TslyString const& ISCSIInitiatorName);
  ErrorStatus GetISCSIInitiatorName(TslyString& ISCSIInitiatorName);
  ErrorStatus SetISCSICHAPSharedSecret(char const* Secret, U32 SecretSize);
  // Refreshes the iSCSI device of every function of every port of every adapter.
  virtual ErrorStatus refreshISCSIDevice();

 private:
  // Switch names by permanent MAC address; always empty on this platform.
  std::map<TslyString, TslyString> GetSwitchNames();
  // The adapter key of one function (PCI location, or its unique id).
  TslyString AdapterKey(U32 uHandle, Vt_ADAPTER_INFO_EX const& info);
  void DeleteAdapters();
  // Deletes the adapters and builds them again from the library's functions.
  ErrorStatus RebuildAdapters();
  // The firmware tables' system UUID, read from BIOS memory.
  ErrorStatus ReadSystemGUID(TslyString& sGUID);

  std::vector<TmPhysicalAdapter*> mPhyAdapters;  // owned
  std::vector<TmISCSITarget*> m_TargetList;      // owned
  std::vector<TslyString> m_ISNSSeverList;
  std::vector<TslyString> m_MACAddrList;  // MAC texts of the devices that got their ids
  U32 m_nSuspendedDriverCount;
  bool m_bRefreshRequired;
  bool m_VtmapiVersionOk;  // the library is at least 6.40.7
  // The library's lists were built by init's start and nothing has asked for
  // them again: the first refresh takes them as they are.
  bool m_ListsFromStart = false;
  std::map<TslyString, TslyString> m_SwitchNamesMap;
  bool m_TargetsInstantiated;
  double startTime;
  double endTime;
  S32 m_FirstAdapterHashHandle;
  CCriticalSection m_CS;
  ISCSI_PLATFORM_INFO m_PlatformInfo;
  TslyString m_strOSType;
  TslyString m_strOSVersion;
  // The last read of the system UUID: valid while m_bGUIDRead.
  bool m_bGUIDRead = false;
  ErrorStatus m_GUIDStatus = eOk;
  TslyString m_sGUID;
};

// The SMBIOS scan of the platform identity: true when a System Information
// structure was found in the copy of BIOS memory; uuid then holds its UUID.
bool ScanSMBios(U8 uuid[16], U8 const* pBios, U32 uLength, U64 uPhysAddr);

// The device-access library's start-up as the host calls it in init()
// (VtmapiInitializeEx).
typedef U32 (*TmVtmapiStartFn)(int unused);
// Replaces the start-up that init() calls and answers the one it replaced:
// tests script the library's first answers with it and put the previous one
// back when they end.
TmVtmapiStartFn SetTmHostVtmapiStart(TmVtmapiStartFn start);

// The host singleton (created on first use under gCS) and its destruction.
TmHostPtr GetTmHost();
void DestroyTmHost();

#endif
