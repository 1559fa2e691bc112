// The FCoE function of one PCI function: its device-access records, the
// kernel FC host of its physical port and those of the NPIV ports made on it,
// one VN port per FC host (TmFCoEDeviceImp.cpp, TmFCoEDevicePorts.cpp), its
// counters and its general and boot configuration (TmFCoEDeviceCfg.cpp). The
// device owns its VN ports, which own their targets and LUNs.
#ifndef VTDM_OBJIMP_TMFCOEDEVICEIMP_H
#define VTDM_OBJIMP_TMFCOEDEVICEIMP_H

#include "TmFCoEDevice.h"  // TmFCoEDeviceOps
#include "TmPhysicalAdapterTypes.h"  // eNicType
#include "TmStorageImp.h"
#include "TmUtilityTypes.h"

#include "VtmapiApi.h"
#include "VtmapiTslyTypes.h"

#include <list>
#include <vector>

class TmVNPort;

// Parses up to uCount hexadecimal bytes of strName split at any of the
// delimiter characters (a run counts as one); missing bytes are zero. 0, or 1
// (pOutput untouched) for no token, a token longer than two characters or a
// character that is not a hexadecimal digit.
U32 ParseHexBytes(const TslyString& strName, const char* delimiter, U8* pOutput, U8 uCount);

class TmFCoEDeviceImp : public TmFCoEDeviceOps {
  friend struct TmObjImpMaker;

 public:
#define TM_OPS_TABLE "TmFCoEDeviceOps.def"
#include "TmOpsImplement.inc"

  // Re-reads the adapter record, finds the FC hosts and rebuilds the VN ports.
  ErrorStatus refresh(U32 uFlags) override;
  void PrintMemory(const char* szPrefix) override;

  ErrorStatus SetIdAndHandle(char const* sId, U32 uHdl, U32 uParentHdl, Vt_TSLY_ADAPTER_INFO_EX* pTslyAdapt) override;
  ErrorStatus SetNicHandle(U32 uHdl) override;
  ErrorStatus GetFCoEInfo(FCOE_R_INFO& info) override;
  ErrorStatus GetVtAdapterInfo(Vt_ADAPTER_INFO_EX* pAdapt) override;

  // ---- VN ports (TmFCoEDevicePorts.cpp) -----------------------------------------
  int GetVNPortCount() override;
  ErrorStatus GetVNPort(U16 nIndex, TmVNPortPtr& pVNPort) override;
  ErrorStatus GetVNPort(char const* sId, TmVNPortPtr& pVNPort) override;
  ErrorStatus IsVirtualPortExist(U8 const* WWPN, bool& bExist) override;
  ErrorStatus CreateVirtualPort(U8* WWNN, U8* WWPN, U8* VirtualName, U8* Tag) override;
  ErrorStatus RemoveVirtualPort(U8* WWPN) override;
  ErrorStatus ClearPortList();

  ErrorStatus GetHBAInfo();
  ErrorStatus EnumeratePorts();
  ErrorStatus LookupFCPhysicalPort(std::list<TslyString>& hostDirList, TslyString& fcoeName);
  ErrorStatus LookupFCVirtualPorts(std::list<TslyString> hostDirList);
  ErrorStatus LookupFCTargets(TslyString hostDir, std::vector<TslyString>& FCOETargetList);
  ErrorStatus GetFCFInfo(TslyString hostDir, std::vector<TslyString>& FCOETargetList, HBA_wwn& FCFPortWWN,
                         HBA_wwn& FCFNodeWWN);

  // ---- Counters and configuration (TmFCoEDeviceCfg.cpp) --------------------------
  ErrorStatus GetHBAStatistics(FCOE_HBA_STATISTICS& Stats) override;
  ErrorStatus GetGeneralCfgInfo(FCOE_GENERAL_CFG_INFO& info) override;
  ErrorStatus SetGeneralCfgInfo(FCOE_GENERAL_CFG_INFO const& info, bool bDeferReset) override;
  ErrorStatus GetBootCfgInfo(FCOE_BOOT_CFG_INFO& info) override;
  ErrorStatus SetBootCfgInfo(FCOE_BOOT_CFG_INFO const& info) override;
  ErrorStatus GetBootCfg();
  ErrorStatus GetZr3BootCfgInfo(FCOE_BOOT_CFG_INFO& info);
  ErrorStatus SetZr3BootCfgInfo(FCOE_BOOT_CFG_INFO const& info);

 protected:
  explicit TmFCoEDeviceImp(TmFCoEDevice* pApiObj);
  ~TmFCoEDeviceImp() override;

 private:
  // The physical FC host's folder, "/sys/class/fc_host/<HBA>".
  TslyString HostDir() const;
  // The NIC type of the nearest adapter; kNIC_UNKNOWN_NIC without one.
  bool AdapterNicType(eNicType& type);
  // Writes text into an attribute of the physical FC host's folder; false
  // when it cannot be opened or the write is refused.
  bool WriteHostAttribute(const char* attribute, const TslyString& text);
  // Calls GetHBAInfo up to 20 times, 0.5 s apart after each failure.
  ErrorStatus RetryHBAInfo();
  void FreeBootCfg();

  U32 m_uHdl;
  U32 m_uParentHdl;
  U32 m_nicHdl;
  TslyString m_msHBAInstanceName;
  TslyString m_MACAddr;
  Vt_ADAPTER_INFO_EX m_AdaptEx;
  Vt_TSLY_ADAPTER_INFO_EX mTslyAdapt;
  FCOE_R_INFO m_Info;
  FCOE_GENERAL_CFG_INFO m_Config;
  std::vector<TmVNPort*> m_PortList;  // owned
  std::vector<U8> mpBootCfgBuffer;    // empty: no block held
  U32 m_HbaPhysicalPortNumber;
  std::vector<TslyString> m_FCOEPortList;
};

#endif
