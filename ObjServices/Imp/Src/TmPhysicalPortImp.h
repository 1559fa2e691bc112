// One physical port of an adapter: the device-access handles and records of
// the PCI functions on it (sorted by PCI location), the function objects it
// builds from them, the port information record with its media class and
// BriskAN rules, the transceiver pages, and the link-settings parameters that
// a Zr4 port keeps in NVRAM configuration options (TmPhysicalPortLinkSettings.cpp,
// the Gannet edition's set in TmPhysicalPortGannet.cpp).
#ifndef VTDM_OBJIMP_TMPHYSICALPORTIMP_H
#define VTDM_OBJIMP_TMPHYSICALPORTIMP_H

#include "TmAdvParams.h"
#include "TmObjPtrs.h"
#include "TmPhysicalPortTypes.h"
#include "TmPhysicalPort.h"  // TmPhysicalPortOps

#include "TslyString.h"
#include "VtmapiApi.h"  // Vt_ADAPTER_INFO_EX, Vt_TSLY_ADAPTER_INFO_EX

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class TmPhysicalAdapterImp;

// The neighbour's Chassis ID and Port ID as text, from the 65 words of their
// LLDP TLVs (four TLV bytes a word, the first in the most significant byte);
// empty for a TLV of another type or an unknown subtype.
TslyString GetRemoteChassisID(U32* chassis_id);
TslyString GetRemotePortID(U32* port_id);

// Asks a port's functions in turn for their operational DCBX record: the
// first that answers 0 fills r and sets *answered; otherwise the last code
// (0 for a port without functions), logged with the operation's name.
U32 AskFunctionsForDcbx(const std::vector<U32>& handles, struct Vt_DCBX_PARAMS& r, bool* answered,
                        const char* op);

class TmPhysicalPortImp : public TmPhysicalPortOps {
  friend struct TmObjImpMaker;  // builds it for its interface object (TmObjImpRegistry.cpp)
  friend class TmPhysicalAdapterImp;
  friend struct TmPhysicalPortImpTestAccess;  // tests reach the records and steps

 public:
  // The direct rows of TmPhysicalPortOps.def.
#define TM_OPS_TABLE "TmPhysicalPortOps.def"
#include "TmOpsImplement.inc"

  // Bit 0, or 0xFFFFFFFF, rebuilds the functions and the port information;
  // any value re-derives the boot-device flag.
  ErrorStatus refresh(U32 uFlags) override;
  void PrintMemory(const char* szPrefix) override;

  // eFailed on a port without functions.
  ErrorStatus GetPhyPortInfo(PHYSICAL_PORT_R_INFO& info);
  // eFailed (info untouched) while the port's record is not valid.
  ErrorStatus GetPhyPortTransceiverInfo(PHYSICAL_PORT_TRANSCEIVER_INFO& info);
  ErrorStatus GetPhyPortDMIData(PHYSICAL_PORT_DMI_DATA& data);

  // ---- DCBX and LLDP (TmPhysicalPortDcbx.cpp) ----
  ErrorStatus GetPhyPortDCBXConfig(PHYSICAL_PORT_DCBX_CFG_PARAMS& info);
  ErrorStatus GetPhyPortCurrentDCBXConfig(PHYSICAL_PORT_DCBX_CFG_PARAMS& info);
  ErrorStatus SetPhyPortDCBXConfig(const PHYSICAL_PORT_DCBX_CFG_PARAMS& info, bool bDeferReset);
  ErrorStatus GetPhyPortDCBXInfo(PHYSICAL_PORT_DCBX_INFO& info);
  ErrorStatus GetPhyPortLLDPConfig(PHYSICAL_PORT_LLDP_CFG_PARAMS& info);
  ErrorStatus GetPhyPortCurrentLLDPConfig(PHYSICAL_PORT_LLDP_CFG_PARAMS& info);
  ErrorStatus SetPhyPortLLDPConfig(const PHYSICAL_PORT_LLDP_CFG_PARAMS& info, bool bDeferReset);
  ErrorStatus GetPhyPortLLDPInfo(PHYSICAL_PORT_LLDP_INFO& info);

  // ---- Statistics, boot agent and QoS (TmPhysicalPortBoot.cpp) ----
  ErrorStatus GetPhyPortStatsInfo(PHYSICAL_PORT_STATS_R_INFO& info);
  // Not served on this platform: eNotSupported.
  ErrorStatus GetQoSDCBXParamsBuffer(U8* pBuffer, U32* nLen);
  ErrorStatus GetQoSDCBXParams(QOS_DCBX_PARAMS& params);
  // eFailed without a function or with info.valid 0; eInvalidSettings (nothing
  // written) for a setting above its bound.
  ErrorStatus SetBootCfgInfo(const RBX_BOOT_CFG_INFO& info);
  // A non-zero info.prevent_fcoe selects the function whose settings are read.
  ErrorStatus GetBootCfgInfo(RBX_BOOT_CFG_INFO& info);
  // Changes only the boot protocol of the function Adapt describes.
  ErrorStatus SetZr4BootProtocol(Vt_ADAPTER_INFO_EX& Adapt, U32& BootProtocol);
  // The port's first function handle (0 without one).
  U32 GetHandleForRbxParams(RBX_BOOT_CFG_INFO& info);
  ErrorStatus GetFunction(const char* sId, TmFunctionPtr& pFunc);
  ErrorStatus GetFunction(U16 nIndex, TmFunctionPtr& pFunction);
  U32 GetFunctionCount();
  // 0 undetermined, 1 copper, 2 fibre or backplane.
  U32 GetMediaType();
  bool is10GBaseTKestrelAdapter();
  // Some function of the port is a boot device.
  bool IsBootDev();

  // ---- Link settings (TmPhysicalPortLinkSettings.cpp, TmPhysicalPortGannet.cpp) ----
  ErrorStatus GetLinkSettingsAdvancedParams(std::vector<ADVANCED_PARAM_INFO>& vParams,
                                            std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& vVtEnumParams,
                                            bool bGetNvram);
  ErrorStatus SetLinkSettingsAdvancedParams(std::vector<ADVANCED_PARAM_INFO>& params,
                                            bool bDeferReset, bool bIgnoreNonMatchingParams);
  // Appends the seven parameters (four to VtEnumParams); does not empty the lists.
  ErrorStatus GetLinkSettingsParams(std::vector<ADVANCED_PARAM_INFO>& params,
                                    std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams,
                                    bool bGetNvram);
  ErrorStatus GetLinkSettingsParamsForArdentGannet(
      std::vector<ADVANCED_PARAM_INFO>& params,
      std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams, bool bGetNvram);
  ErrorStatus SetLinkSettingsParamsForArdentGannet(std::vector<ADVANCED_PARAM_INFO>& params,
                                                   bool bDeferReset,
                                                   bool bIgnoreNonMatchingParams);
  // Always true: options go through the device-access NVRAM entry points.
  bool UseVTMAPIInterfaceForNVMCfgParams();

  // ---- Diagnostics thread (TmPhysicalPortDiag.cpp) ----
  // The record shared with the client; copies are taken under m_DiagLock.
  ErrorStatus ClearDiagPortInfo();
  ErrorStatus SetDiagPortInfo(DIAG_PORT_INFO& diagPortInfo);
  // eFailed while the record holds no request.
  ErrorStatus GetDiagPortInfo(DIAG_PORT_INFO& DiagPortInfo);
  // The thread's id (low 32 bits of its handle), 0 when it cannot be made.
  U32 StartDiagThread();
  // Tells the thread to stop, waits for it and clears the record; 0.
  U32 StopDiagThread();
  static void* DiagThreadProc(void* lpParam);

 protected:
  explicit TmPhysicalPortImp(TmPhysicalPort* pApiObj);
  ~TmPhysicalPortImp() override;

  // Called once by the adapter right after it created the port: the id, the
  // functions' handles and records and the port number, then a full refresh.
  ErrorStatus SetIdAndHandles(const char* sId, const std::vector<U32>& uHdls, U32 uPortNumber,
                              const std::vector<Vt_ADAPTER_INFO_EX>& adaptInfos,
                              const std::vector<Vt_TSLY_ADAPTER_INFO_EX>& tslyAdaptInfos);
  ErrorStatus initPhyPortInfo(const Vt_ADAPTER_INFO_EX& adapterInfoEx,
                              const Vt_TSLY_ADAPTER_INFO_EX* pTslyAdaptInfoEx);
  void initLinkSettingsParams();
  void initLinkSettingsParamsForArdentGannet();

 private:
  void DeleteFunctions();
  // The function of this port with the handle, or none.
  bool FindFunction(U32 uObjHandle, TmFunctionPtr& pFunc);
  // Joins every thread this port started.
  void JoinDiagThreads();
  // Hands out a function through a counted pointer.
  static void HandOut(TmFunction* pFound, TmFunctionPtr& pFunc);
  // The first records copied into the firmware front end's selected device;
  // false on a port without an adapter or maker record.
  bool SelectFirstRecords();
  // The FEC force-mode choices for the current NVM speed S.
  void RebuildFecForceModeList(U32 uNvmSpeed);
  // Adapter kind from the first record's flags (0 on a port without records).
  U32 AdapterKind() const;
  bool IsArdentGannet() const;

  std::vector<U32> muHdls;
  std::vector<Vt_ADAPTER_INFO_EX> mAdapterInfos;
  std::vector<Vt_TSLY_ADAPTER_INFO_EX> mTslyAdapterInfos;
  std::vector<TmFunction*> mFunctions;  // owned
  PHYSICAL_PORT_R_INFO m_info;
  PHYSICAL_PORT_TRANSCEIVER_INFO m_TransceiverInfo;
  U32 m_uNicType;
  std::atomic<U32> m_nDiagTimerDuration;     // diagnostics idle budget in seconds
  std::atomic<U32> m_nDiagProcessingStatus;  // diagnostics processing status
  std::mutex m_DiagLock;                     // guards m_DiagInfo
  DIAG_PORT_INFO m_DiagInfo;
  std::thread m_hThread;
  std::atomic<bool> m_bDiagThreadRunning;
  // Threads that ended by themselves before a new one started; joined when
  // the port stops its diagnostics.
  std::vector<std::thread> m_hEndedThreads;
  bool m_bIsBootDev;
  std::vector<U32> mNVMSpeedEnumPossibleValues;
  std::vector<TslyString> mNVMSpeedEnumValueDescriptions;
  std::vector<U32> mFECForceModeEnumPossibleValues;
  std::vector<TslyString> mFECForceModeEnumValueDescriptions;
  std::vector<U32> mFECAnModeEnumPossibleValues;
  std::vector<TslyString> mFECAnModeEnumValueDescriptions;
  std::vector<U32> mDCBXModeEnumPossibleValues;
  std::vector<TslyString> mDCBXModeEnumValueDescriptions;
  U32 m_nSpeedCapMask;
};

// Sorts the three lists in step, ascending by bus, device and function of the
// adapter records; equal keys keep their order.
void SortHandlesAndInfos(std::vector<U32>& uHdls, std::vector<Vt_ADAPTER_INFO_EX>& adaptInfos,
                         std::vector<Vt_TSLY_ADAPTER_INFO_EX>& tslyAdaptInfos);

// The port's line-speed code from a link status: its code, else the code of
// its rate in Kbit/s, else (a rate without a code) the PHY speed in Mbit/s.
U32 PortLinkSpeedCode(U32 linkSpeedCode, U32 lineSpeedKbps, U32 phyLinkSpeedMbps);

// The Gannet edition of the Zr4 adapter made for Ardent (vendor 0x1E6C,
// device 0x1656, 0x165C, 0x165E or 0x1664, subsystem 0x1E6E/0x245).
bool IsArdentGannetRecord(const Vt_ADAPTER_INFO_EX& adapterInfoEx);

// Writes one link setting by name through the firmware front end on its
// selected NIC, without a reset ("NVM", "FECForceMode", "FECAnMode", "RoCE",
// "BriskAn"); false for any other name or a failed write.
bool SetNvmByOptionNumber(char* pParam, char* pNewVal, Vt_ADAPTER_INFO_EX& AdapterInfos);

#endif
