// The implementation behind a Function handle: one PCI function of a
// physical port. It caches the function's host API records (its adapter's
// entry, its information record, extended link status and maker
// statistics), derives the model's records from them and builds the NIC
// device below it.
#ifndef VTDM_CLI_MODEL_FUNCTION_IMP_H
#define VTDM_CLI_MODEL_FUNCTION_IMP_H

#include <cstdint>
#include <vector>

#include "AdvancedParam.h"
#include "DataObject.h"
#include "FunctionResource.h"
#include "HostApi.h"
#include "ModelRecords.h"
#include "TslyString.h"

class Ndis;
class iSCSI;
class FCoE;

// The adapter-kind tests of a function: (its test, the utility's test it
// applies to the adapter entry).
#define FUNCTION_ADAPTER_KIND_TESTS(X)                                                        \
  X(IsUnknownAdapter, IsUnknownAdapter) X(IsMorvikAdapter, IsMorvikAdapter)                 \
  X(IsZv2Adapter, IsZv2Adapter) X(IsZVIIIAdapter, GAMAPI_IsZVIII)                          \
  X(IsK8YXXAdapter, IsK8YXXAdapter) X(IsK372Adapter, IsK372Adapter)                        \
  X(IsK373Adapter, IsK373Adapter) X(IsK375Adapter, IsK375Adapter)                          \
  X(IsK8V47Adapter, IsK8V47Adapter) X(IsK8V44Adapter, IsK8V44Adapter)                      \
  X(IsZr2Adapter, IsZr2Adapter) X(IsZr3Adapter, IsZr3Adapter) X(IsZr4Adapter, IsZr4Adapter) \
  X(IsZr2OrLaterAdapter, IsZr2OrLaterAdapter) X(IsBridgedWexaAdapter, IsBridgedWexaAdapter) \
  X(IsZr4CorrinAdapter, GAMAPI_IsZr4CorrinAdapter) X(IsMorvikModelE4F7, IsMorvikModelE4F7)

// The function's information as displays read it.
struct FUNCTION_INFO {
  uint32_t FunctionNumber = 0;
  TslyStringT<char> DriverVersion;
  TslyStringT<char> DriverDate;
  TslyStringT<char> DriverName;
  uint32_t DriverLoaded = 0;
  uint32_t LinkSpeed = 0;  // 0xFFFFFFFF while the link is not known to be up
  TslyStringT<char> MacAddress;
  TslyStringT<char> PhysicalMacAddress;
  TslyStringT<char> IscsiMacAddress;
  TslyStringT<char> FcoeMacAddress;
  TslyStringT<char> FcoeNodeWwn;
  TslyStringT<char> FcoePortWwn;
  std::vector<TslyStringT<char>> IPv4Addresses;
  std::vector<TslyStringT<char>> IPv6Addresses;
  uint32_t SupportedFlags = 0;
  uint32_t Valid = 0;
};

// The short link status: valid word, driver loaded, DHCP, MTU.
struct ShortLinkStatus {
  uint32_t Version;
  uint32_t DriverLoaded;
  uint32_t DhcpEnabled;
  uint32_t Mtu;
};

// The seven words of the link status in the host API's order.
struct BasicLinkStatus {
  uint32_t LinkState;
  uint32_t LocalRxState;
  uint32_t RemoteRxState;
  uint32_t AutoNegotiationMode;
  uint32_t RequestedMediaType;
  uint32_t DuplexMode;
  uint32_t LinkSpeed;
};

struct OffloadStatistics {
  uint32_t Valid;
  uint32_t OffloadTCPConnections;
  uint64_t Unfilled[9];
};

struct DriverInterfaceVersion {
  uint32_t Major;
  uint32_t Minor;
  uint32_t DeviceID;
};

class FunctionImp : public DataObjectImp {
 public:
  typedef TslyStringT<char> Text;

  // Child bits of the ReInit flags.
  enum : uint32_t { kReInitIscsi = 0x10, kReInitFcoe = 0x20, kReInitNdis = 0x40 };
  // Statistics kinds.
  enum : uint32_t { kStatsFunction = 0, kStatsPort = 1, kStatsBoth = 2 };

  explicit FunctionImp(DataObject* owner);
  ~FunctionImp() override;

  uint32_t ReInit(uint32_t flags, bool noRefresh) override;
  uint32_t UpdateLiveData(bool refreshChildren);
  void UpdateMACAddresses();
  // Reads the function's counters when they were not read since the live
  // data was last renewed: building or renewing a function no longer reads
  // them, a view or command that uses them does.
  void ReadStatisticsOnce();
  bool m_StatsRead = false;

  uint32_t GetFunctionInfo(FUNCTION_INFO& out);
  uint32_t GetNDIS(Ndis*& out);
  // The storage children (FunctionStorage.cpp): null and 30 when none.
  uint32_t GetISCSI(iSCSI*& out);
  uint32_t GetFCoE(FCoE*& out);
  bool GetNdisByHandle(uint32_t handle, Ndis*& out);
  bool GetNdisByName(const Text& name, Ndis*& out);
  uint32_t GetDevice(uint32_t& device);
  uint32_t GetBDF(Text& out);
  uint32_t GetBDF(uint32_t& bus, uint32_t& device, uint32_t& function);
  uint32_t GetFunctionNumber();
  uint32_t GetPortNumber(uint32_t& port);
  uint32_t GetTitle(Text& out);
  uint32_t GetMACAddress(Text& out);
  uint32_t GetIscsiMACAddress(Text& out);
  uint32_t GetFCoEMACAddress(Text& out);
  uint32_t GetLinkStatus(BasicLinkStatus& out);
  uint32_t GetLinkStatusEx(ShortLinkStatus& out);
  uint32_t GetFlowControl();
  uint32_t GetDriverInterfaceVersion(DriverInterfaceVersion& out);
  uint32_t GetOffloadStatistics(OffloadStatistics& out);
  uint32_t GetTSLYStatistics(NicCustomStats& current, NicCustomStats& baseline, uint32_t kind);
  uint32_t ResetStatistics(uint32_t kind);
  uint32_t ClearResetCounter(uint32_t kind);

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
  bool Is100GAdapter();
  bool Is40GAdapter();
  bool IsCableDiagSupported();
  // The capability test of the function for a feature code (FunctionFeatures.cpp).
  bool IsThisFeatureSupported(uint32_t code);
  // Whether the adapter above the port has NIC partitioning active; 30
  // without a parent port or adapter.
  uint32_t IsNparEnabled(bool& out);
  // The chip-family class of the adapter above the function's port; 0
  // without a port or an adapter.
  uint32_t GetChipFamily();

  // Advanced driver parameters (FunctionAdvParams.cpp): read when not
  // loaded, written back as a whole list; the chassis-switch flag follows
  // the last read.
  uint32_t RefreshAdvParams();
  uint32_t GetAdvConfig(std::vector<AdvancedParamInfo>& out);
  uint32_t SaveAdvConfig(const std::vector<AdvancedParamInfo>& params, uint32_t& count, bool noRefresh);
  bool IsChassisSwSpeedDuplex() const { return m_ChassisSwSpeedDuplex; }

  // The adapter's firmware upgrade from a multi-image package through this
  // function, forced, saving into "current.bin" in a private folder of the
  // upgrade (FunctionFwUpg.cpp). The package is the file the administrator
  // names, at that path (relative to the working folder), on either road.
  // The upgrade's return code (0 success, 95 success with a reboot needed,
  // 63 no such package, 13 a package that cannot be read, 10 when the
  // upgrade's folder cannot be made).
  int32_t UpgradeFirmware(Text path);

  // SR-IOV services (FunctionSriov.cpp): every record is read on first use
  // and served from the cache until ReInit (or, for the switch and VF
  // records, UpdateLiveData) clears its loaded flag; a failed read is
  // reported once and then answers the cached data.
  uint32_t GetSriovForSF();
  uint32_t GetSriovSetting(uint8_t& supported, uint8_t& enabled, uint32_t& vfCount);
  uint32_t SetSriovForSF(int enable, int vfCount);
  uint32_t GetSriovSwitchInfo(GAM_SRIOV_SWITCH_INFO& out);
  uint32_t GetSriovSwitchStats(SriovSwitchStats& current, SriovSwitchStats& baseline);
  uint32_t GetSriovVFInfo(std::vector<SriovVFInfo>& out);
  uint32_t GetSriovVFStats(std::vector<SriovVFStats>& current, std::vector<SriovVFStats>& baseline);

  // Offload resource configuration (FunctionResource.cpp): read on first
  // use (32 on adapters of types other than 4 to 6, 30 when unreadable),
  // kept as pending by SetResourceCfg, sent by CommitVbdResCfgChanges when
  // it differs (56 when refused, 268 when it waits for a reboot). The TOE
  // chimney and RSS states are a Windows host's (32 elsewhere).
  uint32_t GetResourceCfg(RESOURCE_CFG& out);
  uint32_t SetResourceCfg(const RESOURCE_CFG& config);
  uint32_t CommitVbdResCfgChanges();
  uint32_t GetToeChimney(uint8_t& out);
  uint32_t SetToeChimney(int value);
  uint32_t GetToeRss(uint8_t& out);
  uint32_t SetToeRss(uint8_t value);

  // The advanced parameter "max_chains_per_vf" (FunctionMaxChains.cpp):
  // Windows hosts only (32 elsewhere). The read keeps the value (16 and 31
  // without the parameter); the write answers 0 at once for the kept value,
  // 31 without the parameter, else the parameter write's status.
  uint32_t GetMaxChainsPerVF(uint32_t& out);
  uint32_t SetMaxChainsPerVF(uint32_t value);

  // The function as a partition (FunctionPartition.cpp). The configuration
  // in force of the adapter, its Zr4 form, and the partition's bandwidth:
  // false unless the function is numbered below 8, runs in multi-function
  // mode below a port of an adapter, and the configuration is known.
  bool GetAdapterMFCfg(MultiFunctionCfg& out);
  bool GetAdapterZr4MFCfg(MultiFunctionCfgForZr4& out);
  bool GetPartitionBandwidth(uint8_t& minimum, uint16_t& maximum);
  // Partitioning offered and a link of 10 Gb/s or faster.
  bool IsNparSupportedAt10G();
  // A team member on a host before Windows Vista whose chimney is on and
  // whose resource configuration was read.
  bool IsTeamedTOECapable();

  // The records a NIC device below reads of its function.
  const GAM_FunctionInfo& FunctionRecord() const { return m_FunctionRecord; }

 private:
  void FillBasicInfo();
  void BuildFunctionInfo();
  void ApplyToGroups(uint32_t kind, uint64_t* to, const uint64_t* from);
  void ForgetSriovRecords();
  int IsSriovFeatureSupported();
  void BaselineSriov(bool clear);

  Ndis* m_Ndis = nullptr;
  iSCSI* m_Iscsi = nullptr;
  FCoE* m_FCoE = nullptr;
  // Rebuilds the storage children the flags name: 0, or 10 when a handle
  // list could not be read.
  uint32_t BuildStorageChildren(uint32_t flags, uint32_t status);
  void DeleteStorageChildren();
  GAM_AdapterEntry m_AdapterEntry;
  GAM_FunctionInfo m_FunctionRecord;
  GAM_LINK_STATUS_EX_INFO m_LinkRecord;
  GAM_NIC_VLTN_STATS_INFO m_VltnStats;
  FUNCTION_INFO m_Info;
  LinkStatusExInfo m_LinkStatus;
  NicCustomStats m_Stats;
  NicCustomStats m_StatsBaseline;
  OffloadStatistics m_Offload;
  int m_ChimneyState = 4;
  // Advanced driver parameters.
  std::vector<GAM_ADVANCED_PARAM_INFO> m_AdvParams;
  bool m_AdvParamsLoaded = false;
  bool m_ChassisSwSpeedDuplex = false;
  // SR-IOV.
  uint8_t m_SriovSupported = 0;
  uint8_t m_SriovEnabled = 0;
  uint32_t m_SriovVFCount = 0;
  bool m_SriovSettingLoaded = false;
  GAM_SRIOV_SWITCH_INFO m_SwitchInfo;
  bool m_SwitchInfoLoaded = false;
  std::vector<SriovVFInfo> m_VFInfo;
  bool m_VFInfoLoaded = false;
  SriovSwitchStats m_SwitchStats;
  SriovSwitchStats m_SwitchStatsBaseline;
  bool m_SwitchStatsLoaded = false;
  std::vector<SriovVFStats> m_VFStats;
  std::vector<SriovVFStats> m_VFStatsBaseline;
  bool m_VFStatsLoaded = false;
  // Resource configuration.
  uint32_t ResourceAdapterType();
  RESOURCE_CFG m_ResCurrent = {};
  RESOURCE_CFG m_ResPending = {};
  GAM_RESOURCE_CONFIG_PARAMS m_ResLast = {};
  bool m_ResPendingChanged = false;
  bool m_ToeRssRead = false;
  bool m_ToeRssRequested = false;
  uint8_t m_ChimneyRead = 0;
  int m_ChimneyRequested = 0;
  uint32_t m_MaxChainsPerVF = 0;
  bool m_MaxChainsLoaded = false;
};

#endif
