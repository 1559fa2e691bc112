// The implementation object of an adapter: its port children and what the
// host reports about it (the adapter entry, its first function's record,
// firmware versions, VPD, bus texts, link status, adapter-level advanced
// driver parameters).
#ifndef VTDM_CLI_MODEL_PHYSICAL_ADAPTER_IMP_H
#define VTDM_CLI_MODEL_PHYSICAL_ADAPTER_IMP_H

#include "DataObject.h"
#include "PhysicalAdapter.h"

#include <list>
#include <vector>

// The firmware version texts one adapter family reports. version is non-zero
// once filled (9 for AdapterType 4, 8 for 5, 1 for 6).
struct AdapterFirmwareSet {
  uint32_t version;
  uint32_t rbxVendorFlags;
  uint32_t iscsiBootFlags;
  char bootcode[16];
  char bootcode2[16];
  char pxe[64];  // 16 characters on AdapterType 4 and 5
  char ump[16];
  char ipmi[16];
  char iscsiBoot[16];
  char ncsi[16];
  char storm[4][16];  // TSTORM, CSTORM, XSTORM, USTORM
  char fcoeBoot[16];
  char extPhyFw[16];
  char fcode[16];
  char efiX86[16];
  char efiEbc[16];
  char efiX64[16];
  char efiIpf[16];
  char rqk[16];
  char mbi[16];
  char hwInit[16];
  char mfgKit[16];
  char mfgTime[16];
  char pldm[16];
};

class PhysicalAdapterImp : public DataObjectImp {
 public:
  explicit PhysicalAdapterImp(DataObject* owner);
  ~PhysicalAdapterImp() override;

  uint32_t ReInit(uint32_t flags, const TslyStringT<char>& name, bool unused);
  using DataObjectImp::ReInit;
  uint32_t UpdateLiveData(bool withPorts);
  std::list<DataObject*>& GetPorts() { return mPorts; }
  bool FindChildByHandle(uint32_t handle, DataObject** out);
  bool FindChildByName(const TslyStringT<char>& name, DataObject** out);
  uint32_t GetAdapterEntry(GAM_AdapterEntry& out);

  uint32_t GetAdapterInfo(PhysicalAdapterInfo& out);
  uint32_t GetDisplayName(TslyStringT<char>& out);
  uint32_t GetBusDevice(TslyStringT<char>& out);
  uint32_t GetVPDList(std::vector<TslyStringT<char>>& out);
  uint32_t GetLinkStatus(LinkStatusExInfo& out);
  uint32_t GetChipFamily();
  uint32_t GetMaxPhyPorts();
  uint32_t GetMFMode();
  bool IsMFMode();
  bool IsThisFeatureSupported(uint32_t code);
  uint32_t GetOEMMode();
  uint32_t GetIscsiBootFlags();
  bool IsDriverVersionAbove63();
  bool IsSameChipFamily(PhysicalAdapter* other);

  bool IsUnknownAdapter();
  bool IsMorvikAdapter();
  bool IsZVIIIAdapter();
  bool IsK8YXXAdapter();
  bool IsZv2Adapter();
  bool IsZr2Adapter();
  bool IsZr3Adapter();
  bool IsZr4Adapter();
  bool IsZr2OrLaterAdapter();
  bool IsK372Adapter();
  bool IsK373Adapter();
  bool IsK375Adapter();
  bool IsArdentAdapter();
  bool IsChipNum168A();
  bool IsChipNum168D();
  bool IsZvIIAdapter();
  bool IsK8V47Adapter();
  bool IsK8V44Adapter();
  bool IsHaldenAdapter();
  bool IsArdentEOpenAdapter();
  bool Is1GPortAdapter();
  bool IsKLAdapter();
  bool IsKLPAdapter();
  bool IsJWAdapter();
  bool IsCorrinKLPAdapter();
  bool IsZr4STAVROAdapter();
  bool IsZr4CorrinAdapter();
  bool IsChannelZr4Adapter();
  bool IsKL100GAdapter();
  bool IsKL50GAdapter();
  bool IsKL10GAdapter();
  // The mode-support byte of an Ardent edition of the Morvik family; 0
  // for every other adapter.
  uint32_t GetArdentModeSupport();
  // Whether the first function runs the driver a Windows 8 host brings.
  bool IsWin8InboxDriver();
  // The information record with the entry's description and title.
  void CopyAdapterInfo(PhysicalAdapterInfo& out);

  uint32_t GetAdvConfig(std::vector<AdvancedParamInfo>& out);
  uint32_t SaveAdvConfig(std::vector<AdvancedParamInfo>& params, uint32_t* count);
  uint32_t RefreshAdvParams();
  uint32_t GetParamEnum(uint32_t handle, const TslyStringT<char>& name, std::vector<AdvancedParamEnumValue>& out);

  // The VPD as alternating label and value texts.
  uint32_t GetVPDInfo(std::vector<TslyStringT<char>>& out);
  static TslyStringT<char> GetVPDLabel(const TslyStringT<char>& keyword);

  // NIC partitioning: the configurations of both generations, read once and
  // kept until a write (PhysicalAdapterImpPartition.cpp).
  uint32_t GetNicPartitionCfg(MultiFunctionCfg& out);
  uint32_t SetNicPartitionCfg(MultiFunctionCfg& cfg, bool allowFix);
  uint32_t GetK8YXXNicPartCfg(MultiFunctionCfgForZr4& out);
  uint32_t SetNicPartitionCfgForZr4(MultiFunctionCfgForZr4& cfg, bool allowFix);
  uint32_t GetVNTAGCfg(MultiFunctionCfg& out);
  uint32_t SetVNTAGCfg(MultiFunctionCfg& cfg);
  bool GetActiveMFCfg(MultiFunctionCfg& out, uint32_t& partStatus, uint32_t& nivStatus);
  bool GetActiveMFCfgForZr4(MultiFunctionCfgForZr4& out, uint32_t& status, uint32_t& third);
  // Whether the configuration in force keeps FCoE off, decided once: 0; the
  // partition read's status or 30 while no configuration is known.
  uint32_t IsFCoEPrevented(bool& out);
  // The protocol bits of the function's partition in the configuration in
  // force (16 functions on a Zr4 adapter, 8 elsewhere); 0 without one.
  uint32_t GetFunctionProtocolFlags(uint32_t index);
  uint32_t ValidateNPAR(MultiFunctionCfg& cfg, bool allowFix);
  uint32_t ValidateNPAR(MultiFunctionCfgForZr4& cfg, bool allowFix);
  // The VLAN table (PhysicalAdapterVlan.cpp).
  uint32_t GetVLANCfg(GAM_NIC_VLAN_TABLE_CFG& out);
  uint32_t SetVLANCfg(GAM_NIC_VLAN_TABLE_CFG table);
  const GAM_AdapterEntry& AdapterEntry() const { return mAdapterEntry; }

 private:
  void DeletePorts();
  bool IsSriovSupported(const OSVersionInfo& system);
  uint32_t GAMAPI_getFuncInfo();
  uint32_t GAMAPI_getFwInfo();
  uint32_t GAMAPI_getNicPartCfg(VtDM_NIC_PART_CFG& rec);
  uint32_t GAMAPI_setNicPartCfg(VtDM_NIC_PART_CFG& rec);
  uint32_t GAMAPI_getNicPartCfgForZr4(VtDM_K8YXX_NIC_PART_CFG& rec);
  uint32_t GAMAPI_setNicPartCfgForZr4(VtDM_K8YXX_NIC_PART_CFG& rec);
  uint32_t GAMAPI_getNivCfg(GAM_NIV_CFG& rec);
  uint32_t GAMAPI_setNivCfg(GAM_NIV_CFG& rec);
  uint32_t GAMAPI_getVLANCfg(GAM_NIC_VLAN_TABLE_CFG& rec);
  uint32_t GAMAPI_setVLANCfg(GAM_NIC_VLAN_TABLE_CFG& rec);
  uint32_t FirstFunctionHandle();
  void NormaliseVfCounts(MultiFunctionCfg& cfg);
  void NormaliseVfCounts(MultiFunctionCfgForZr4& cfg);
  bool PortHasNparPort(uint32_t number);
  AdapterFirmwareSet* SetOfType(uint32_t adapterType);
  uint32_t FillAdapterInfo();
  uint32_t RefreshAdapterInfo();
  uint32_t RefreshBusInfo();
  uint32_t RefreshVPD();
  std::vector<GAM_ADVANCED_PARAM_INFO> GAMAPI_GetAdvancedParams(uint32_t handle, uint32_t* count, GAM_STATUS* status);
  uint32_t CopyAdvParam(uint32_t handle, AdvancedParamInfo& model, GAM_ADVANCED_PARAM_INFO& host, bool toModel);
  bool HasEntry() const { return mAdapterEntry.Version != 0; }
  bool IsWindowsHost() const;
  bool LinkStatusValid() const { return mLinkStatus.valid != 0; }

  void UpdateBusTypeText();
  void UpdateBridgeText();
  void UpdatePcieWidthText();
  void UpdatePcieSpeedText();
  void UpdateSlotNumber();
  void UpdateBusSpeedText();
  void UpdateBusWidthText();
  void UpdateAsicVersionText();
  void UpdateBootcodeText();
  void UpdateMgmtFwText();

  std::list<DataObject*> mPorts;
  GAM_AdapterEntry mAdapterEntry;
  GAM_FunctionInfo mFuncInfo;
  std::vector<TslyStringT<char>> mVPDList;
  PhysicalAdapterInfo mAdapterInfo;
  TslyStringT<char> mName;
  LinkStatusExInfo mLinkStatus;
  AdapterFirmwareSet mFwInfoK373;
  AdapterFirmwareSet mFwInfoK8V47;
  AdapterFirmwareSet mFwInfoK8YXX;
  bool mAdapterInfoLoaded = false;
  uint32_t mChildrenBuilt = 0;
  std::vector<GAM_ADVANCED_PARAM_INFO> mAdvParams;
  MultiFunctionCfg mNicPartCfg{};
  MultiFunctionCfg mVNTAGCfg{};
  MultiFunctionCfg mActiveMFCfg{};
  MultiFunctionCfgForZr4 mNicPartCfgForZr4{};
  MultiFunctionCfgForZr4 mActiveMFCfgForZr4{};
  bool mNicPartLoaded = false;
  bool mVNTAGLoaded = false;
  // 0 not yet known, 1 FCoE prevented, 2 not.
  uint32_t mPreventFCoEState = 0;
};

#endif
