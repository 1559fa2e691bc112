// The handle of a PCI function: what commands and displays hold. Every
// operation forwards to the function's FunctionImp; a handle without one
// answers 132, false, 0 (-1 for the function number) or an empty text.
#ifndef VTDM_CLI_MODEL_FUNCTION_H
#define VTDM_CLI_MODEL_FUNCTION_H

#include "DataObject.h"
#include "FunctionImp.h"

class Function : public DataObject {
 public:
  typedef TslyStringT<char> Text;

  Function();
  ~Function() override;

  // The kind follows the host for a requested kind of 4, 5 or 6: 4 under a
  // Windows host, 5 under a Linux host, 0 otherwise (and for other requests).
  // The creating port calls it once the parent is set.
  void SetType(int requested);
  // Whether a handle of any class is a PCI function (kind 4 or 5).
  static bool IsFunctionKind(const DataObject* object);

  uint32_t ReInit(uint32_t flags, bool noRefresh) override;
  uint32_t UpdateLiveData(bool refreshChildren);
  uint32_t GetFunctionInfo(FUNCTION_INFO& out);
  uint32_t GetLinkStatus(BasicLinkStatus& out);
  uint32_t GetLinkStatusEx(ShortLinkStatus& out);
  uint32_t GetTitle(Text& out);
  uint32_t GetBDF(Text& out);
  uint32_t GetMACAddress(Text& out);
  uint32_t GetIscsiMACAddress(Text& out);
  uint32_t GetFCoEMACAddress(Text& out);
  uint32_t GetBDFValues(uint32_t& bus, uint32_t& device, uint32_t& function);
  uint32_t GetDevice(uint32_t& device);
  uint32_t GetPortNumber(uint32_t& port);
  uint32_t GetDriverInterfaceVersion(DriverInterfaceVersion& out);
  uint32_t GetNDIS(Ndis*& out);
  uint32_t GetISCSI(iSCSI*& out);
  uint32_t GetFCoE(FCoE*& out);
  uint32_t GetTSLYStatistics(NicCustomStats& current, NicCustomStats& baseline, uint32_t kind);
  uint32_t GetOffloadStatistics(OffloadStatistics& out);
  uint32_t ClearResetCounter(uint32_t kind);
  uint32_t ResetStatistics(uint32_t kind);
  uint32_t GetFlowControl();

#define FUNCTION_KIND_TEST(name, test) bool name();
  FUNCTION_ADAPTER_KIND_TESTS(FUNCTION_KIND_TEST)
#undef FUNCTION_KIND_TEST
  bool IsMFMode();
  bool IsBootDev();
  bool IsISCSIBootDevHBA();
  bool IsISCSIBootDevNDIS();
  bool IsFcoeBootDev();
  bool IsDriverVersionAbove63();
  bool IsWolCapHidden();
  bool HasNoL4Support();
  bool IsCableDiagSupported();
  bool IsThisFeatureSupported(uint32_t code);
  uint32_t IsNparEnabled(bool& out);
  uint32_t GetChipFamily();  // 0 without an implementation
  bool Is100GAdapter();
  bool Is40GAdapter();
  bool GetNdisByHandle(uint32_t handle, Ndis*& out);
  bool GetNdisByName(Text name, Ndis*& out);

  int32_t GetFunctionNumber();  // -1 without an implementation

  // Advanced driver parameters of the function (FunctionAdvParams.cpp).
  uint32_t GetAdvConfig(std::vector<AdvancedParamInfo>& out);
  uint32_t SaveAdvConfig(const std::vector<AdvancedParamInfo>& params, uint32_t& count, bool noRefresh);
  bool IsChassisSwSpeedDuplex();

  // Offload resource configuration of the function and its TOE chimney
  // and TOE RSS states (FunctionResource.cpp).
  uint32_t GetResourceCfg(RESOURCE_CFG& out);
  uint32_t SetResourceCfg(const RESOURCE_CFG& config);
  uint32_t CommitVbdResCfgChanges();
  uint32_t GetToeChimney(uint8_t& out);
  uint32_t SetToeChimney(int value);
  uint32_t GetToeRss(uint8_t& out);
  uint32_t SetToeRss(uint8_t value);

  // SR-IOV of the function (FunctionSriov.cpp).
  uint32_t GetSriovSetting(uint8_t& supported, uint8_t& enabled, uint32_t& vfCount);
  uint32_t GetSriovForSF();
  uint32_t SetSriovForSF(int enable, int vfCount);
  uint32_t GetSriovSwitchInfo(GAM_SRIOV_SWITCH_INFO& out);
  uint32_t GetSriovSwitchStats(SriovSwitchStats& current, SriovSwitchStats& baseline);
  uint32_t GetSriovVFInfo(std::vector<SriovVFInfo>& out);
  uint32_t GetSriovVFStats(std::vector<SriovVFStats>& current, std::vector<SriovVFStats>& baseline);
  // The adapter's firmware upgrade from a multi-image package: the
  // upgrade's return code; 132 without an implementation.
  int32_t UpgradeFirmware(Text path);
  // The advanced parameter "max_chains_per_vf" (FunctionMaxChains.cpp):
  // Windows hosts only (32 elsewhere), 31 without the parameter; the read
  // keeps the value, the write answers its status.
  uint32_t GetMaxChainsPerVF(uint32_t& out);
  uint32_t SetMaxChainsPerVF(uint32_t value);
  // The function as a partition of its adapter (FunctionImp.h).
  bool GetAdapterMFCfg(MultiFunctionCfg& out);
  bool GetAdapterZr4MFCfg(MultiFunctionCfgForZr4& out);
  bool GetPartitionBandwidth(uint8_t& minimum, uint16_t& maximum);
  bool IsNparSupportedAt10G();
  bool IsTeamedTOECapable();

 private:
  FunctionImp* Imp() const { return static_cast<FunctionImp*>(GetImp()); }
};

#endif
