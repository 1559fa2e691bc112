// The handle of one adapter of a connected host: what commands and displays
// hold. Every operation hands its arguments to the adapter's implementation
// object (PhysicalAdapterImp) and answers 132, false, 0 or an empty text when
// the handle has none.
#ifndef VTDM_CLI_MODEL_PHYSICAL_ADAPTER_H
#define VTDM_CLI_MODEL_PHYSICAL_ADAPTER_H

#include "AdvancedParam.h"
#include "DataObject.h"
#include "HostApi.h"
#include "ModelRecords.h"

#include <list>
#include <vector>

class PhysicalAdapterImp;

// The adapter information record the displays print.
struct PhysicalAdapterInfo {
  TslyStringT<char> description;
  TslyStringT<char> title;
  TslyStringT<char> busType;
  TslyStringT<char> bridge;
  TslyStringT<char> pcieWidth;
  TslyStringT<char> pcieSpeed;
  TslyStringT<char> busSpeed;
  TslyStringT<char> busWidth;
  int32_t slotNumber = -1;
  TslyStringT<char> asicVersion;
  TslyStringT<char> bootcodeVersion;
  TslyStringT<char> firmwareVersion;
  TslyStringT<char> familyFirmwareVersion;
  TslyStringT<char> mgmtFirmwareVersion;
  uint32_t vendorId = 0, deviceId = 0, subVendorId = 0, subDeviceId = 0;
  TslyStringT<char> iscsiBootVersion;
  TslyStringT<char> extPhyFwVersion;
  int32_t valid = 0;
  TslyStringT<char> fcoeBootVersion;
  TslyStringT<char> pxeVersion;
  TslyStringT<char> rqkVersion;
  TslyStringT<char> efiX64Version, efiX86Version, efiIpfVersion, efiEbcVersion;
  TslyStringT<char> mbiVersion, hwInitVersion, mfgKitVersion, mfgKitTime, pldmVersion;
};

class PhysicalAdapter : public DataObject {
 public:
  PhysicalAdapter();
  ~PhysicalAdapter() override;

  // The host builds an adapter through this form, with the adapter's name.
  uint32_t ReInit(uint32_t flags, const TslyStringT<char>& name, bool unused);
  using DataObject::ReInit;

  uint32_t UpdateLiveData(bool withPorts);
  uint32_t GetAdapterInfo(PhysicalAdapterInfo& out);
  uint32_t GetAdapterEntry(GAM_AdapterEntry& out);
  uint32_t GetDisplayName(TslyStringT<char>& out);
  uint32_t GetBusDevice(TslyStringT<char>& out);
  uint32_t GetVPDList(std::vector<TslyStringT<char>>& out);
  uint32_t GetLinkStatus(LinkStatusExInfo& out);
  // The extended link status as last read by UpdateLiveData; its
  // return_code carries the adapter's temperature reading. 30 when not valid.
  uint32_t GetLinkStatusEx(LinkStatusExInfo& out) { return GetLinkStatus(out); }
  // Whether the adapter has the feature of the code (1 iSCSI management,
  // 3 FCoE, 4 iSCSI, 10 boot-agent capability, 12 NIC partitioning, 16 NIV,
  // 20 SR-IOV, 21 per-port EEE, 25 PHY-dependent capability, ...).
  bool IsThisFeatureSupported(uint32_t code);
  uint32_t GetAdvConfig(std::vector<AdvancedParamInfo>& out);
  uint32_t SaveAdvConfig(std::vector<AdvancedParamInfo>& params, uint32_t* count, bool unused);

  bool IsMFMode();
  bool IsDriverVersionAbove63();
  bool IsUnknownAdapter();
  bool IsMorvikAdapter();
  bool IsZv2Adapter();
  bool IsZVIIIAdapter();
  bool IsK8YXXAdapter();
  bool IsZr2Adapter();
  bool IsZr3Adapter();
  bool IsZr4Adapter();
  bool IsZr2OrLaterAdapter();
  bool IsK372Adapter();
  bool IsK373Adapter();
  bool IsK375Adapter();
  bool IsArdentAdapter();
  bool IsChipNum168A();
  bool IsChipNum168AEx();
  bool IsK8W77Adapter();
  bool IsChipNum168D();
  bool IsZvIIAdapter();
  bool IsK8V47Adapter();
  bool IsK8V44Adapter();
  bool IsHaldenAdapter();
  bool IsArdentEOpenAdapter();
  bool Is1GPortAdapter();
  bool IsKLAdapter();
  bool IsKLPAdapter();
  bool IsCorrinKLPAdapter();
  bool IsJWAdapter();
  bool IsZr4STAVROAdapter();
  bool IsZr4CorrinAdapter();
  // A KL adapter whose top speed is 50 or 10 Gb/s.
  bool IsKL50GAdapter();
  bool IsKL10GAdapter();
  // The mode-support byte of an Ardent edition; 0 for other adapters.
  uint32_t GetArdentModeSupport();
  // Whether the partitioning configuration in force keeps FCoE off: 0; the
  // partition read's status or 30 while no configuration is known.
  uint32_t IsFCoEPrevented(bool& out);
  // The protocol bits (0x2 NIC, 0x4 iSCSI, 0x8 FCoE, 0x10 RoCE, 0x20
  // iWARP) of a partition of the configuration in force; 0 without one.
  uint32_t GetFunctionProtocolFlags(uint32_t index);
  bool IsSameChipFamily(PhysicalAdapter* other);
  bool FindChildByHandle(uint32_t handle, DataObject** out);
  bool FindChildByName(const TslyStringT<char>& name, DataObject** out);

  uint32_t GetChipFamily();
  uint32_t GetMaxPhyPorts();
  uint32_t GetMFMode();
  uint32_t GetOEMMode();
  uint32_t GetIscsiBootFlags();

  std::list<DataObject*>& GetPorts();

  // ---- NIC partitioning configuration ----
  // The adapter's partition configuration (Zr2/Zr3 generation and the other
  // non-Zr4 adapters) and the Zr4 generation's; 0, 126 without an adapter
  // entry, 32 without the feature, 30 when no configuration is known.
  uint32_t GetNicPartitionCfg(MultiFunctionCfg& out);
  uint32_t GetK8YXXNicPartCfg(MultiFunctionCfgForZr4& out);
  // Checks and writes a configuration; 0, 268 (after a restart), 127
  // without an entry, a rule's code, or the write's status. The record may
  // come back adjusted (VF counts).
  uint32_t SetNicPartitionCfg(MultiFunctionCfg& cfg, bool allowFix);
  uint32_t SetNicPartitionCfgForZr4(MultiFunctionCfgForZr4& cfg, bool allowFix);
  uint32_t GetVNTAGCfg(MultiFunctionCfg& out);
  uint32_t SetVNTAGCfg(MultiFunctionCfg& cfg);
  // The configuration in force; false when none is known.
  bool GetActiveMFCfg(MultiFunctionCfg& out, uint32_t& partStatus, uint32_t& nivStatus);
  bool GetActiveMFCfgForZr4(MultiFunctionCfgForZr4& out, uint32_t& status, uint32_t& third);
  // The VLAN table of a partitioned adapter, through the first function of
  // its first port (PhysicalAdapterVlan.cpp). Read: 0, 3007 when there is no
  // such function or the read fails. Write (Version set to 1): 0, 268 after
  // a restart, 31 when the host has no table, 127 other failures, 3008
  // without a function.
  uint32_t GetVLANCfg(GAM_NIC_VLAN_TABLE_CFG& out);
  uint32_t SetVLANCfg(GAM_NIC_VLAN_TABLE_CFG table);
  // ---- end of NIC partitioning configuration ----

  // Appends, in order, the adapters of the list of this adapter's chip family.
  void GetAdaptersOfSameFamily(const std::list<PhysicalAdapter*>& adapters, std::list<PhysicalAdapter*>& out);

 private:
  PhysicalAdapterImp* Imp() const;
};

#endif
