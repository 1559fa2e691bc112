// The implementation object of a physical port: its PCI function children,
// the host records that describe it (the adapter entry, its first function's
// record, its own record, its link status), the port information record
// derived from them, and the port-level advanced driver parameters.
#ifndef VTDM_CLI_MODEL_PHYSICAL_PORT_IMP_H
#define VTDM_CLI_MODEL_PHYSICAL_PORT_IMP_H

#include "DataObject.h"
#include "HostApi.h"
#include "ModelRecords.h"
#include "PhysicalPort.h"
#include "PortDiagRun.h"
#include "PortBootRecords.h"

#include <list>
#include <vector>

class Function;

class PhysicalPortImp : public DataObjectImp {
 public:
  explicit PhysicalPortImp(DataObject* owner);
  ~PhysicalPortImp() override;

  uint32_t ReInit(uint32_t flags, bool noRefresh) override;

  uint32_t UpdateLiveData(bool deep);
  uint32_t GetPortInfo(PhysicalPortInfo& out);
  bool HasPortInfo() const { return mPortInfo.Valid != 0; }
  uint32_t GetLinkStatus(LinkStatusExInfo& out);
  uint32_t GetName(TslyStringT<char>& out);
  uint32_t GetFullName(TslyStringT<char>& out);
  uint16_t GetPortInfoNumber();
  // The host API's port record as last read.
  const GAM_PortInfo& PortRecord() const { return mPortRecord; }
  int32_t GetPortNumber() const { return mPortNumber; }
  int32_t GetPhysicalType();
  bool Is1GOnly();
  std::list<DataObject*>& GetFunctions() { return mFunctions; }
  uint32_t GetFunctionCount() { return static_cast<uint32_t>(mFunctions.size()); }
  uint32_t GetBDF(TslyStringT<char>& out);
  uint32_t GetMACAddress(TslyStringT<char>& out);
  bool GetNdisByHandle(uint32_t handle, DataObject** out);
  bool GetNdisByName(const TslyStringT<char>& name, DataObject** out);
  uint32_t GetLLDPInfo(GAM_LLDPInfo& out);
  uint32_t GetDCBXText(TslyStringT<char>& out);
  // Not offered on this platform: 32, the caller's record untouched.
  uint32_t GetEEEInfo(void*) { return kModelNotOnThisOS; }
  uint32_t GetEEEMode(uint32_t*) { return kModelNotOnThisOS; }
  uint32_t SetEEEMode(uint32_t) { return kModelNotOnThisOS; }
  uint32_t GetFLRConfig(uint32_t*) { return kModelNotOnThisOS; }
  uint32_t SetFLRConfig(uint32_t) { return kModelNotOnThisOS; }
  uint32_t GetTrelmoVifProfiles(void*) { return kModelNotOnThisOS; }
  bool IsPhyDiagSupported() { return false; }

  // ---- DCBX, port statistics and feature tests (PhysicalPortDcbx.cpp,
  // PhysicalPortFeatures.cpp) ----
  uint32_t RefreshDCBXInfo();
  uint32_t GetDCBXCfg(DcbxCfgRecord& out);
  uint32_t GetDCBXInfo(DcbxInfo& out);
  uint32_t GetDCBXMode(uint32_t& out);
  // Writes the configuration, or the default one when reset is set; 48 when
  // the host refuses it, 268 when it takes effect after a reboot.
  uint32_t SetDCBXCfg(bool reset, DcbxCfgRecord cfg);
  static void FillDefaultDCBXConfig(GAM_DCBX_CFG_PARAMS& out);
  uint32_t GetDCBXStatistics(DcbxStatistics& current, DcbxStatistics& baseline);
  uint32_t ClearStatistics();
  uint32_t ResetStatistics();
  uint32_t GetTSLYStatistics(NicCustomStats& current, NicCustomStats& baseline);
  bool IsThisFeatureSupported(uint32_t code);
  bool IsNparSupported() { return IsThisFeatureSupported(kFeatureNpar); }
  bool IsMacLoopbackSupported();
  bool IsBriskAnRestricted();
  // ---- end of DCBX, port statistics and feature tests ----

  // ---- Self tests and cable analysis (PhysicalPortDiag.cpp) ----
  // The function the tests are sent through: of the functions whose record
  // can be read and whose driver is loaded, the lowest-numbered; null when
  // there is none.
  DataObject* GetDiagFunction();
  bool HasDiagFunction() { return GetDiagFunction() != nullptr; }
  uint32_t GetSupportedTestFlags(uint32_t handle);
  uint16_t GetFunctionTestFlags() { return mFuncInfo.SupportedTestFlags; }
  uint32_t GetSupportedDiagTests(const TslyStringT<char>& key);
  uint32_t StartDiagThread(const TslyStringT<char>& key, uint32_t mask, uint32_t blink, int32_t loops);
  uint32_t GetDiagStatus(const TslyStringT<char>& key, DiagCountMap& passes, DiagCountMap& failures,
                         bool& finished);
  uint32_t GetDiagResults(const TslyStringT<char>& key, DiagResultMap& out);
  uint32_t StopDiag(const TslyStringT<char>& key);
  uint32_t DeleteDiagThread(const TslyStringT<char>& key);
  bool IsCableDiagSupported();
  // The cable analysis has no implementation in this build: on a host that
  // is not of OS kind 0 the calls answer 32, else 0 without any effect.
  uint32_t StartCableDiag(const TslyStringT<char>& key);
  uint32_t GetCableDiagStatus(const TslyStringT<char>& key, bool* finished, uint32_t* code);
  uint32_t GetCableDiagResults(const TslyStringT<char>& key, std::list<float>* lengths,
                               std::list<uint32_t>* statuses, uint32_t* code);
  // ---- end of self tests and cable analysis ----

  // Tests of the adapter above the port.
  bool IsUnknownAdapter();
  bool IsMorvikAdapter();
  bool IsZv2Adapter();
  bool IsZVIIIAdapter();
  bool IsK8YXXAdapter();
  bool IsZr2Adapter();
  bool IsZr2OrLaterAdapter();
  bool IsZr3Adapter();
  bool IsZr4Adapter();
  bool IsK372Adapter();
  bool IsK373Adapter();
  bool IsK375Adapter();
  bool IsChip168AAdapter();
  bool IsChip168AAdapter2() { return IsChip168AAdapter(); }
  bool IsDriverVersionAbove63();
  // The port's own link status and record: the driver loaded, the
  // supported flags' bit 0x1000, and an external PHY of type 9 or 10 with
  // a second PHY configuration of 0x00 or 0xFF.
  bool IsDriverLoadedFlag() const { return mLinkStatus.valid != 0 && mLinkStatus.driver_loaded == 1; }
  bool IsLinkFlag1000() const { return mLinkStatus.valid != 0 && (mLinkStatus.SupportedFlags & 0x1000) != 0; }
  bool IsExtPhyType9or10() const;

  // ---- boot configurations (PhysicalPortBoot.cpp, PhysicalPortBootConvert.cpp) ----
  uint32_t GetRBXBootCfg(RbxBootCfgRecord& out);
  uint32_t SetRBXBootCfg(RbxBootCfgRecord cfg);
  uint32_t GetISCSIBootCfg(ISCSI_BOOT_CFG_INFO& out);
  uint32_t SetIscsiBootCfg(ISCSI_BOOT_CFG_INFO cfg);
  // 147 when CHAP is on and a boot target's secret is the initiator's.
  uint32_t CheckIscsiChapSecrets(const ISCSI_BOOT_CFG_INFO& cfg);
  void ConvertIscsiBootCfg(ISCSI_BOOT_CFG_INFO& model, GAM_ISCSI_BOOT_CFG_INFO& host, bool toModel);
  uint32_t GetFCOEBootCfg(FCOE_BOOT_CFG_INFO& out);
  uint32_t SetFCOEBootCfg(FCOE_BOOT_CFG_INFO cfg);
  void ConvertFCoEBootCfg(FCOE_BOOT_CFG_INFO& model, GAM_FCOE_BOOT_CFG_INFO& host, bool toModel);
  bool IsBootLinkSpeedSupported(uint32_t code);
  bool HasFixedSpeedPhy();
  bool HasSecondPhyConfig();
  bool HasSinglePhyConfig();
  bool IsPortInfoFlagSet() { return (mPortInfo.Reserved1 >> 24) != 0; }
  bool IsPortInfoFlag1000Set() { return (mPortInfo.Reserved1 >> 24) == 1; }
  bool IsOemPciIdSet1();
  bool IsOemPciIdSet2();
  uint32_t GetPreventFcoeFlag(bool& out);
  uint32_t GetFunctionPartitionFlags(DataObject* function);
  uint32_t GetDiagTestNames(const TslyStringT<char>&) { return kModelOk; }

  // Advanced parameters shown at port level.
  std::vector<GAM_ADVANCED_PARAM_INFO> ReadPortAdvancedParams(uint32_t handle, uint32_t* count,
                                                              GAM_STATUS* status);
  uint32_t RefreshAdvParams();
  uint32_t GetAdvConfig(std::vector<AdvancedParamInfo>& out);
  uint32_t SaveAdvConfig(std::vector<AdvancedParamInfo>& params, uint32_t count, bool noRefresh);
  uint32_t GetParamEnum(uint32_t handle, const TslyStringT<char>& name, std::vector<AdvancedParamEnumValue>& out);
  uint32_t ConvertAdvParam(uint32_t handle, AdvancedParamInfo& model, GAM_ADVANCED_PARAM_INFO& host, bool toModel);

  // The host API call that writes a port's parameters; tests put a double of
  // the host in its place for answers the real road never gives.
  typedef GAM_STATUS (*SetAdvancedParamsCall)(uint32_t handle, uint32_t count, GAM_ADVANCED_PARAM_INFO** params,
                                              uint8_t deferReset, uint8_t ignoreNonMatching);
  static SetAdvancedParamsCall sSetAdvancedParams;

 private:
  void ClearFunctions();
  void SortFunctions();
  uint32_t UpdatePortInfo();
  void UpdateInterruptInfo();
  void UpdateMemoryAddress();
  void UpdateFunctionsPerPort();
  void UpdateLinkState();
  void UpdateSpeedDuplex();
  void UpdateBusDevice();
  void UpdateTransceiverData();
  bool LinkStatusValid() const;
  bool AdapterTest(bool (*test)(const GAM_AdapterEntry&));

  // The first function (in list order) not in multi-function mode; null
  // when every function is.
  Function* FirstSingleFunction();
  // The device through which the iSCSI or FCoE boot configuration is read
  // and written (0: none), and the host's handle those calls name.
  enum class BootDevice { kIscsi, kFcoe };
  uint32_t BootDeviceHandle(BootDevice kind);
  uint32_t HostHandle() const;
  // An Ardent part in multi-function mode offers no iSCSI or FCoE boot
  // configuration.
  bool ArdentMultiFunctionExcluded(bool fcoe);
  // Forgets the boot configurations read (a full re-initialisation); the
  // option ROM's is read again but keeps its valid word until then.
  void ForgetBootCfgs();
  bool IscsiBootOffered();
  bool FcoeBootOffered();
  bool ArdentUpperPort();
  RbxBootCfgRecord mRbxBootCfg = {};
  bool mRbxBootCfgRead = false;
  ISCSI_BOOT_CFG_INFO mIscsiBootCfg;
  bool mIscsiBootCfgRead = false;
  FCOE_BOOT_CFG_INFO mFcoeBootCfg;
  bool mFcoeBootCfgRead = false;

  // Forgets the DCBX caches (a full re-initialisation).
  void ForgetDcbx();
  // Reads the DCBX state (with the port counters it carries) when it was not
  // read since the port was built or its live data renewed: building or
  // renewing a port no longer reads it, a view that shows it does.
  void ReadDcbxOnce();
  bool mDcbxRead = false;
  // Takes the counter snapshot from the DCBX information when it has none.
  void TakeDcbxSnapshot();
  DcbxStatistics mDcbxStats;
  DcbxStatistics mDcbxStatsBase;
  DcbxCfgRecord mDcbxCfg;
  uint32_t mDcbxMode = 0;
  DcbxInfo mDcbxInfo = {};
  PortDiagRuns mDiagRuns;

  bool mAdvParamsRead = false;
  std::list<DataObject*> mFunctions;
  PhysicalPortInfo mPortInfo;
  TslyStringT<char> mName;
  LinkStatusExInfo mLinkStatus;
  uint32_t mReInitDone = 0;
  int32_t mPortNumber = -1;
  TslyStringT<char> mDcbxText;
  std::vector<GAM_ADVANCED_PARAM_INFO> mAdvParams;
  GAM_AdapterEntry mAdapterEntry;
  GAM_FunctionInfo mFuncInfo;
  GAM_PortInfo mPortRecord;
};

#endif
