// One PCI function of an adapter port: its device-access handles and records,
// its NIC device (and, with the storage model, its iSCSI and FCoE devices),
// the function information record, the extended link status, the maker's
// statistics, the chip predicates the rest of the model chooses by, and the
// diagnostics operations (TmFunctionImpDiag.cpp).
#ifndef VTDM_OBJIMP_TMFUNCTIONIMP_H
#define VTDM_OBJIMP_TMFUNCTIONIMP_H

#include "TmAdvParams.h"
#include "TmFunctionTypes.h"
#include "TmNdisDeviceTypes.h"
#include "TmObjPtrs.h"
#include "TmPhysicalAdapterTypes.h"  // eNicType
#include "TmFunction.h"  // TmFunctionOps

#include "SyncObjects.h"  // CCriticalSection
#include "TslyString.h"
#include "VtmapiApi.h"
#include "VtmapiPartCfg.h"

#include <vector>

class TmFunctionImp : public TmFunctionOps {
  friend struct TmObjImpMaker;  // builds it for its interface object (TmObjImpRegistry.cpp)
  friend struct TmFunctionImpTestAccess;   // diagnostics tests reach the records
  friend struct TmFunctionModelTestAccess;  // model tests reach the records
  friend struct TmFunctionBootCfgTestAccess;  // boot configuration tests set the kept images

 public:
  // The direct rows of TmFunctionOps.def.
#define TM_OPS_TABLE "TmFunctionOps.def"
#include "TmOpsImplement.inc"

  ErrorStatus refresh(U32 uFlags) override;
  void PrintMemory(const char* szPrefix) override;

  // ---- Readers ---------------------------------------------------------------
  // Always eOk.
  ErrorStatus GetFunctionInfo(FUNCTION_R_INFO& info);
  // The raw device-access code (VTMAPI_*), not an ErrorStatus.
  U32 GetLinkStatusExInfo(LINK_STATUS_EX& info);
  ErrorStatus GetNICVltnStatsInfo(NDIS_TSLY_STATS_INFO& info);
  ErrorStatus GetVtAdapterInfo(Vt_ADAPTER_INFO_EX& info);
  // The four PCI ids cut to 16 bits; true.
  bool GetDeviceIds(U16* ven_id, U16* dev_id, U16* sub_ven_id, U16* sub_id);
  void GetMoreFunctionInfo(U32* bus_no, U32* device_no);
  eNicType NicType();
  U32 GetHandle();
  U32 GetObjHash();
  // Leaves the text as it is; eOk.
  ErrorStatus GetSwitchName(TslyString& switchName);
  // eNotSupported; nothing touched.
  ErrorStatus GetCustomDiagnosticData(U8* pBuffer, U32 nLen);
  U16 GetTestFlags();
  U16 GetTestCount();
  bool IsInDiag();

  // ---- Children --------------------------------------------------------------
  // eObjectNotThere (p unchanged) when the function has no such device.
  ErrorStatus GetNdisDevice(TmNdisDevicePtr& p);
  ErrorStatus GetISCSIDevice(TmISCSIDevicePtr& p);
  ErrorStatus GetFCoEDevice(TmFCoEDevicePtr& p);
  bool IsChildDevice(const char* sDeviceId);

  // ---- Chip predicates ---------------------------------------------------------
  bool IsK274();
  bool IsK8V47();
  bool IsK8V44();
  bool IsK8V49();
  bool IsZr3();
  bool IsZr4();
  bool IsZr4ArdentAdapter();
  bool IsPollet();
  bool IsPolletWithTslyPhy();
  bool IsiSCSIBooted();
  bool IsSingleFunctionMode();
  bool IsBootDev();

  // ---- Diagnostics (TmFunctionImpDiag.cpp) ---------------------------------------
  // Tests, suspend and resume answer the device-access code unchanged.
  U32 TestControlRegisters();
  U32 TestMIIRegisters();
  U32 TestEEPROM();
  U32 TestInternalMemory();
  U32 TestCPU();
  U32 TestInterrupt();
  U32 TestLoopBackMAC();
  U32 TestLoopBackPhysical();
  U32 TestLEDs(U32 uBlinkDuration);
  U32 SuspendDriver(bool bIsLegacyCableDiag);
  U32 ResumeDriver(bool bIsLegacyCableDiag);
  ErrorStatus InitDiag();
  ErrorStatus UnInitDiag();
  // Sets m_uSupportedTestFlags and m_uSupportedTestCount.
  void InitSupportedTests();
  bool IsCPUTestSupported();
  bool IsMIIRegisterTestSupported(bool bExternalPHY);
  bool IsPHYLoopbackTestSupported(bool bExternalPHY);
  bool IsMACLoopbackTestSupported();
  bool IsEEPROMTestSupported();
  bool IsLEDTestSupported();
  bool IsCableTestSupported();

  // ---- Firmware upgrade and NVRAM dump (TmFunctionFwUpg.cpp) ----------------------
  // eOk, eRebootRequired (code 95) or eFailed; the front end's code in
  // uFwupgReturnCode: 16 for a NIC type other than 4 to 6, 8 while another
  // firmware operation runs or the function is in diagnostics mode.
  ErrorStatus FwUpg(bool bNoReset, bool bForce, const char* szFW, const char* szImage, const char* szSaveImage,
                    U32& uFwupgReturnCode);
  // 0 when the dump was written, otherwise 1 (or eFailed) with the code.
  ErrorStatus GetFirmwareDump(eVtDM_DumpType uFwType, const char* szSaveImage, U32& uFwupgReturnCode);

  // ---- Partitioning, NIV, VLAN table and SR-IOV (TmFunctionConfig.cpp) -------------
  // U32 results are the device-access code unchanged.
  U32 SetVLANTableCfg(Vt_NIC_VLAN_TABLE_CFG& table);
  U32 GetVLANTableCfg(Vt_NIC_VLAN_TABLE_CFG& table);
  U32 SetNicPartCfg(Vt_NIC_PART_CFG& cfg);
  U32 GetNicPartCfg(Vt_NIC_PART_CFG& cfg);
  // eInvalidAdapterType for another NIC type than 6; the write refuses a
  // function whose maker record gives 0 ports (eInvalidParameter).
  ErrorStatus SetK8YXXNicPartCfg(Vt_K8YXX_NIC_PART_CFG& cfg);
  ErrorStatus GetK8YXXNicPartCfg(Vt_K8YXX_NIC_PART_CFG& cfg);
  ErrorStatus SetNivCfg(Vt_NIV_CFG& cfg);
  ErrorStatus GetNivCfg(Vt_NIV_CFG& cfg);
  U32 GetSRIOVSwitchStats(Vt_SRIOV_SWITCH_STATS& stats);
  U32 GetSRIOVSwitchInfo(Vt_SRIOV_SWITCH_INFO& info);
  U32 GetSRIOVVFStats(std::vector<Vt_SRIOV_VF_STATS>& VFStats);
  U32 GetSRIOVVFInfo(std::vector<Vt_SRIOV_VF_INFO>& VFInfo);
  U32 SetSRIOVforSF(U32 uSriov, U32 uNumOfVF);
  U32 GetSRIOVforSF(U32& pSriov, U32& pNumOfVF);

  // ---- Advanced driver parameters (TmFunctionParams.cpp) ---------------------------
  // The cached list unless it is stale (and the caller does not ask for
  // cached values) or empty; eInvalidAdapterType for NIC types other than 4
  // to 6.
  ErrorStatus GetTslyNicParams(std::vector<ADVANCED_PARAM_INFO>& params,
                               std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams, bool bGetCachedParams);
  // Writes each parameter in turn; every attempt marks the cache stale, a
  // failure stops the list. eRebootNeeded when the reset is not deferred on
  // a function that applies parameters at its next reset.
  ErrorStatus SetTslyNicParams(std::vector<ADVANCED_PARAM_INFO>& params, bool bDeferReset,
                               bool bIgnoreNonMatchingParams);

  // ---- Zr4 boot configuration images (TmFunctionBootCfg.cpp) -----------------------
  // Re-read the kept images; a failing length query drops the FCoE image but
  // keeps the last iSCSI image.
  ErrorStatus GetFCoEBootCfg();
  ErrorStatus GetiSCSIBootCfg();
  // The function's port block of the kept image (read first when none is
  // kept); eNotSupported on adapters other than the Zr4 family. A write is
  // checked whole before anything is changed: a refused write leaves the
  // kept image and the adapter as they were.
  ErrorStatus GetFCoEBootCfgInfo(FCOE_BOOT_CFG_INFO& info);
  ErrorStatus SetFCoEBootCfgInfo(const FCOE_BOOT_CFG_INFO& info);
  ErrorStatus GetiSCSIBootCfgInfo(ISCSI_BOOT_CFG_INFO& info);
  ErrorStatus SetiSCSIBootCfgInfo(const ISCSI_BOOT_CFG_INFO& info);

 protected:
  explicit TmFunctionImp(TmFunction* pApiObj);
  ~TmFunctionImp() override;

  // Set-up by the port (through TmFunction).
  ErrorStatus SetNicHandle(U32 uHdl);
  // Id, handle and the two records, then the first full refresh.
  ErrorStatus SetIdAndHandle(const char* sId, U32 uHdl, const Vt_ADAPTER_INFO_EX& adaptInfo,
                             Vt_TSLY_ADAPTER_INFO_EX* pTslyAdaptInfo);

 private:
  void DeleteNdisDevice();
  void DeleteISCSIDevice();
  void DeleteFCoEDevice();
  U32 ChipNumber() const;
  bool IsTessalyType() const;  // NIC type 4, 5 or 6
  bool BootCfgAdapterType(U32& type);  // false without a parent adapter
  bool BootCfgPortBlock(U32 stride, U32& offset);
  ErrorStatus BootCfgBlock(U8* image, U32 length, U32 size, U32 stride, ErrorStatus notFound, U8*& block);
  void FreeFCoEBootCfg();

  U32 m_uHdl;    // the function's own device-access NIC handle
  U32 m_nicHdl;  // the port's first handle (boot configuration, storage children)
  Vt_ADAPTER_INFO_EX m_AdaptEx;
  Vt_TSLY_ADAPTER_INFO_EX mTslyAdapt;  // all zero when the port had none
  Vt_LINK_STATUS_EX m_LinkStatusEx;    // version 0 when the last refresh read failed
  TmNdisDevice* m_pNdisDevice;         // owned, or null
  TmISCSIDevice* m_pISCSIDevice;       // owned, or null
  TmFCoEDevice* m_pFCoEDevice;         // owned, or null
  CCriticalSection m_CS;               // no operation takes it
  U16 m_uSupportedTestFlags;
  U16 m_uSupportedTestCount;
  bool m_bInDiag;
  std::vector<ADVANCED_PARAM_INFO> mAdvParams;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> mVtEnumAdvParams;
  bool mbRefreshCache;
  U8* mpFCoEBootCfgBuffer;   // owned, or null
  U8* mpiSCSIBootCfgBuffer;  // owned, or null
  U32 muFCoEBootCfgLength;   // bytes of the kept images
  U32 muiSCSIBootCfgLength;
};

// NIC type 4, 5 or 6 and PCI device 0x4401 or 0x170C.
bool IsK274(const Vt_ADAPTER_INFO_EX& adapterInfoEx);

#endif
