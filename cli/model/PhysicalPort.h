// The handle of one physical port of an adapter of a connected host: what
// commands and displays hold. Every operation hands its arguments to the
// port's implementation object (PhysicalPortImp) and answers 132, false, 0 or
// an empty text when the handle has none.
#ifndef VTDM_CLI_MODEL_PHYSICAL_PORT_H
#define VTDM_CLI_MODEL_PHYSICAL_PORT_H

#include "DataObject.h"
#include "AdvancedParam.h"
#include "HostApi.h"
#include "ModelRecords.h"
#include "PortDiagRun.h"
#include "PortBootRecords.h"

#include <list>
#include <vector>

class PhysicalPortImp;

// The port information record the displays print.
struct PhysicalPortInfo {
  int32_t LinkState = 0;  // 0 unknown, 1 up, 2 down
  int32_t Speed = -1;     // Mb/s
  int32_t BusNumber = -1;
  int32_t DeviceNumber = -1;
  int32_t Irq = -1;
  bool IrqValid = false;
  int32_t Msi = -1;
  bool MsiValid = false;
  int32_t FunctionsPerPort = -1;
  TslyStringT<char> MemoryAddress;
  int32_t Duplex = -1;  // 2 full, 1 half
  int32_t PhysicalMediaType = -1;
  TslyStringT<char> TransceiverVendor;
  TslyStringT<char> TransceiverModel;
  TslyStringT<char> TransceiverSerial;
  TslyStringT<char> TransceiverRevision;
  TslyStringT<char> TransceiverMfgDate;
  uint8_t DmiA0[256] = {};
  uint8_t DmiA2[256] = {};
  uint32_t DmiVersion = 0;
  uint32_t Reserved0 = 0, Reserved1 = 0, Reserved2 = 0;
  uint8_t SysLockdownCapability = 0, SysLockdownState = 0, PortShutDownMode = 0;
  uint64_t PortSpeedCaps = 0;
  uint32_t Valid = 0;
};

// ---- DCBX and port statistics ----
// The DCBX and PFC frame counters of a port (a snapshot or its baseline).
struct DcbxStatistics {
  uint32_t DcbxFramesSent = 0;
  uint32_t DcbxFramesReceived = 0;
  uint64_t PfcFramesSent = 0;
  uint64_t PfcFramesReceived = 0;
  uint32_t Valid = 0;
};

// The configured DCBX parameters of a port: the host record's version (1
// once read, 0 otherwise), the parameters, and whether they were read.
struct DcbxCfgRecord {
  uint32_t Version = 0;
  DcbxConfig Config = {};
  uint32_t Valid = 0;
};

// A port's Energy Efficient Ethernet state (what GetEEEInfo fills).
struct EeeInfo {
  uint32_t Enabled = 0;
  uint32_t Active = 0;
  uint64_t ModeCount = 0;
  uint64_t RxLpiCount = 0;
  uint64_t TxLpiCount = 0;
  uint32_t ControlPolicy = 0;  // 0 maximum power saving, 1 optimal, 2 maximum performance
  uint32_t PhyCapable = 0;
};

// The option ROM's boot settings of a port and the port's valid word (1 once
// read).
struct RbxBootCfgRecord {
  RbxBootConfig Config;
  uint32_t Valid;
};

class PhysicalPort : public DataObject {
 public:
  PhysicalPort();
  ~PhysicalPort() override;

  uint32_t GetRestartStatus() override;
  uint32_t ReInit(uint32_t flags, bool noRefresh) override;

  uint32_t UpdateLiveData(bool deep);
  uint32_t GetPortInfo(PhysicalPortInfo& out);
  // Whether the port's record was read, which GetPortInfo answers; the live
  // data is not read again for it.
  bool HasPortInfo();
  uint32_t GetLinkStatus(LinkStatusExInfo& out);
  uint32_t GetName(TslyStringT<char>& out);
  uint32_t GetBDF(TslyStringT<char>& out);
  uint32_t GetMACAddress(TslyStringT<char>& out);
  uint32_t GetFullName(TslyStringT<char>& out);
  uint32_t GetAdvConfig(std::vector<AdvancedParamInfo>& out);
  uint32_t SaveAdvConfig(std::vector<AdvancedParamInfo>& params, uint32_t* count, bool noRefresh);
  uint32_t GetEEEMode(uint32_t* out);
  uint32_t GetEEEInfo(void* out);
  uint32_t GetFLRConfig(uint32_t* out);
  uint32_t SetEEEMode(uint32_t value);
  uint32_t SetFLRConfig(uint32_t value);
  uint32_t GetDCBXText(TslyStringT<char>& out);
  uint32_t GetLLDPInfo(GAM_LLDPInfo& out);
  uint32_t GetTrelmoVifProfiles(void* out);

  bool Is1GOnly();
  bool IsPhyDiagSupported();
  bool IsDriverVersionAbove63();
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
  bool IsChipNum168A();
  bool IsChipNum168AEx();
  bool GetNdisByHandle(uint32_t handle, DataObject** out);
  bool GetNdisByName(const TslyStringT<char>& name, DataObject** out);

  // ---- DCBX, port statistics and feature tests ----
  uint32_t GetDCBXCfg(DcbxCfgRecord& out);
  uint32_t GetDCBXInfo(DcbxInfo& out);
  uint32_t GetDCBXMode(uint32_t& out);
  uint32_t SetDCBXCfg(bool reset, DcbxCfgRecord cfg);
  uint32_t GetDCBXInfoText(TslyStringT<char>& out);
  uint32_t GetDCBXStatistics(DcbxStatistics& current, DcbxStatistics& baseline);
  // Zeroes the port's statistics baseline (and that of its custom counters'
  // function); ResetStatistics takes the current counters as baseline.
  uint32_t ClearStatistics();
  uint32_t ResetStatistics();
  // The maker-specific counters of the port's first function not in
  // multi-function mode; 32 when the port has none.
  uint32_t GetTSLYStatistics(NicCustomStats& current, NicCustomStats& baseline);
  bool IsThisFeatureSupported(uint32_t code);
  bool IsNparSupported();
  bool IsMacLoopbackSupported();
  // The boards on which branded auto-negotiation is switched off.
  bool IsBriskAnRestricted();
  // ---- end of DCBX, port statistics and feature tests ----

  // ---- Self tests and cable analysis, runs kept under a caller's key ----
  bool HasDiagFunction();
  // The first function's supported-test flags (0 on an unknown adapter);
  // the handle is not used.
  uint32_t GetSupportedTestFlags(uint32_t handle);
  uint32_t GetSupportedDiagTests(const TslyStringT<char>& key);
  uint32_t StartDiagThread(const TslyStringT<char>& key, uint32_t mask, uint32_t blink, int32_t loops);
  uint32_t GetDiagStatus(const TslyStringT<char>& key, DiagCountMap& passes, DiagCountMap& failures,
                         bool& finished);
  uint32_t GetDiagResults(const TslyStringT<char>& key, DiagResultMap& out);
  uint32_t StopDiag(const TslyStringT<char>& key);
  uint32_t DeleteDiagThread(const TslyStringT<char>& key);
  bool IsCableDiagSupported();
  uint32_t StartCableDiag(const TslyStringT<char>& key);
  uint32_t GetCableDiagStatus(const TslyStringT<char>& key, bool* finished, uint32_t* code);
  uint32_t GetCableDiagResults(const TslyStringT<char>& key, std::list<float>* lengths,
                               std::list<uint32_t>* statuses, uint32_t* code);
  // ---- end of self tests and cable analysis ----
  // ---- boot configurations ----
  uint32_t GetRBXBootCfg(RbxBootCfgRecord& out);
  uint32_t SetRBXBootCfg(RbxBootCfgRecord cfg);
  uint32_t GetISCSIBootCfg(ISCSI_BOOT_CFG_INFO& out);
  uint32_t SetIscsiBootCfg(const ISCSI_BOOT_CFG_INFO& cfg);
  uint32_t GetFCOEBootCfg(FCOE_BOOT_CFG_INFO& out);
  uint32_t SetFCOEBootCfg(const FCOE_BOOT_CFG_INFO& cfg);
  bool IsBootLinkSpeedSupported(uint32_t code);
  // Whether the port's media runs at one speed only (a Zr3 or Zr4 port
  // configured so, or a fixed-speed PHY), and whether a second media word
  // of a Morvik port overrides that.
  bool HasFixedSpeedPhy();
  bool HasSecondPhyConfig();
  bool IsSpeedLockedMedia() { return HasFixedSpeedPhy(); }
  bool HasSpeedMediaOverride() { return HasSecondPhyConfig(); }
  // A PHY of one configuration only: the records read and no second one.
  bool HasSinglePhyConfig();
  // The port information's 1G-only byte (the top byte of Reserved1): set
  // at all, and set to 1.
  bool IsPortInfoFlagSet();
  bool IsPortInfoFlag1000Set();
  // The two fixed PCI-id sets of the adapter entry.
  bool IsOemPciIdSet1();
  bool IsOemPciIdSet2();
  // Whether FCoE is kept off on the adapter above (it must be the port's
  // direct parent): the adapter's status; 30 without one.
  uint32_t GetPreventFcoeFlag(bool& out);
  // The protocol bits of the function's partition in the adapter's active
  // configuration; 0 unless the port record is read, its port number is
  // below 4 and the function's PCI number below 8.
  uint32_t GetFunctionPartitionFlags(DataObject* function);
  // The names of the self tests: 0 (the key is not used).
  uint32_t GetDiagTestNames(const TslyStringT<char>& key);
  // Boot tests built from the port's own operations; false when a step
  // fails: an option ROM that boots with protocol 4, and an iSCSI boot
  // configuration whose HBA mode is not 1, or not 0.
  bool IsRBXBootProtocol4();
  bool IsIscsiBootHBAModeOff();
  bool IsIscsiBootHBAModeOn();

  int32_t GetPortNumber();
  uint16_t GetPortInfoNumber();
  int32_t GetPhysicalType();
  uint32_t GetFunctionCount();

  std::list<DataObject*>& GetFunctions();

  // The order in which an adapter keeps its ports: by port number.
  static bool ComparePortNumbers(DataObject* a, DataObject* b);

 private:
  PhysicalPortImp* Imp() const;
};

#endif
