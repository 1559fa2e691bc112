// One descriptor per chip family: what the family has (facts, filled in the
// core) and how its chip support serves it (hooks). The layers above the core
// fill the hooks when the library starts (VtmapiInitializeEx registers them
// before the core builds its lists), so the core and the link layer reach
// chip support only through the descriptor of an adapter's family.
//
// A hook left null means the family does not serve that operation: the
// caller answers the operation's own "not served" status.
#ifndef VTDM_CORE_CHIP_FAMILY_H
#define VTDM_CORE_CHIP_FAMILY_H

#include "VtmapiTypes.h"

#include <cstdint>

struct _ADAPTER_INFO;
struct pci_dev;
struct Vt_DCB_NVRAM_CFG;
struct Vt_RES_CFG;
struct Vt_TSLY_ADAPTER_INFO_EX;
struct Vt_SRIOV_SWITCH_STATS;
struct Vt_SRIOV_SWITCH_INFO;
struct Vt_SRIOV_VF_STATS;
struct Vt_SRIOV_VF_INFO;

// Slots of the family's port link data and RoCE counters (the statistics
// records' order).
constexpr uint32_t kFamilyLinkDataSlots = 23;
constexpr uint32_t kFamilyRoceStatSlots = 24;

// What a family has, as facts its callers test (ChipFamily::Serves) instead
// of naming NIC types. Which family has which is the descriptor table's
// (core/ChipFamily.cpp).
enum ChipFamilyFact : uint32_t {
  // The chip-revision predicates (ChipPredicates.h), the bond ids and the
  // internal memory sizes of the ASIC revisions.
  kFamilyRevisionPredicates = 1u << 0,
  // ASF and the management processors: the ASF table, the OTP keys, the
  // management firmware entries.
  kFamilyAsf = 1u << 1,
  // Without the driver's ethtool, the PHY is reached through the chip's own
  // registers and the diagnostics lock is keyed by the driver's info file.
  kFamilyChipRegisterAccess = 1u << 2,
  // The firmware information record of VtmapiGetFirmwareInfo.
  kFamilyFirmwareInfo = 1u << 3,
  // The port is told by the dual-MAC control register.
  kFamilyDualMacPorts = 1u << 4,
  // Discovery names the maker as the manufacturer, whatever the product
  // table says.
  kFamilyMakerNamed = 1u << 5,
  // The multi-function mode is read with the permanent MAC address; the OEM
  // boards that share one MAC between ports.
  kFamilyMultiFunction = 1u << 6,
  // VLAN table, NIC partitions, FLR and NIV of the switch-dependent mode;
  // LLDP and the DCBX writes.
  kFamilySwitchDependent = 1u << 7,
  // DCBX reads, the SR-IOV switch, FCoE boot configuration and the FCoE boot
  // protocol.
  kFamilyDcbxSriovFcoe = 1u << 8,
  // NVRAM blocks and images through the driver's secure NVRAM access by
  // interface name; raw NVRAM access by handle only.
  kFamilySecureNvm = 1u << 9,
  // iSCSI and FCoE served by PCI functions of their own (storage functions),
  // with their link state in sysfs and iSER children.
  kFamilyStorageFunctions = 1u << 10,
  // The NVRAM configuration options and their configuration method.
  kFamilyNvmCfgOptions = 1u << 11,
  // The RDMA status, MTU and advanced parameters.
  kFamilyRdma = 1u << 12,
  // 25/50/100G ports: board speed tables, the physical link speed of the
  // record, the speed kept while autonegotiating, the own parameter list
  // restored at start-up.
  kFamilyMultiSpeedPorts = 1u << 13,
  // Decoded SFP data and the OEM inventory report.
  kFamilySfpReport = 1u << 14,
  // The adapter's own NIC partition configuration (per port, KLP variants).
  kFamilyPortPartitions = 1u << 15,
  // The NVRAM directory of the Morvik and Zr4 engine, with its extended
  // directory; without it, the second generation's directory.
  kFamilyExtendedNvmDirectory = 1u << 16,
};

struct ChipFamilyHooks {
  // Refreshes adapter.permanent_mac_addr (and what the family reads with it);
  // 0 or a failure status. Not served: 36.
  uint32_t (*perm_mac)(_ADAPTER_INFO* adapter);
  // Boot agent (RBX) parameters from NVRAM; 0 or a failure status.
  uint32_t (*rbx_config)(const _ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);
  const char* rbx_config_name;  // the reader's name, for the caller's log
  // Refreshes the port identity, speed capabilities and physical link speed;
  // 0, or non-zero when the port cannot be identified.
  int (*update_adapter_info)(_ADAPTER_INFO* adapter);
  // One 32-bit chip register; 0 with the value, else non-zero.
  uint32_t (*reg_read)(const _ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);
  // FEC mode and error counts, port link data (kFamilyLinkDataSlots) and RoCE
  // counters (kFamilyRoceStatSlots) for the statistics; 0, else non-zero.
  uint32_t (*fec_data)(_ADAPTER_INFO* adapter, uint32_t* mode, uint32_t* corrected, uint32_t* uncorrected);
  uint32_t (*link_data)(_ADAPTER_INFO* adapter, uint64_t* slots);
  uint32_t (*roce_stats)(const _ADAPTER_INFO* adapter, uint64_t* slots);
  // FEC type code through the driver's debugfs node; 0, 5, or 28 on a node
  // failure.
  uint32_t (*fec_mode_get)(const _ADAPTER_INFO* adapter, uint32_t* fec);
  uint32_t (*fec_mode_set)(const _ADAPTER_INFO* adapter, uint32_t fec);
  // RDMA status (0 disabled, 1 RoCE, 2 iWARP) and active RDMA MTU; 0, else
  // non-zero.
  int (*roce_status)(const _ADAPTER_INFO* adapter, uint32_t* status);
  int (*roce_mtu)(const _ADAPTER_INFO* adapter, uint32_t* mtu);
  // The "RDMAMode" and "RDMACurrMTU" advanced parameters (getter conventions
  // of the parameter code). Not served: 36.
  int (*rdma_mode_get)(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
  int (*rdma_mtu_get)(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
  // DCB NVRAM configuration, SR-IOV of the storage function and resource
  // configuration for the api's entry points: each gives back the status of
  // the routine that served the adapter and, in *routine, that routine's name
  // for the caller's log (null when no routine ran: the status is the answer
  // as it is). Not served: 36.
  uint32_t (*dcb_nvram_get)(_ADAPTER_INFO* adapter, Vt_DCB_NVRAM_CFG* cfg, const char** routine);
  uint32_t (*dcb_nvram_set)(_ADAPTER_INFO* adapter, Vt_DCB_NVRAM_CFG* cfg, const char** routine);
  uint32_t (*sriov_sf_get)(_ADAPTER_INFO* adapter, uint32_t* sriov, uint32_t* vfs, const char** routine);
  uint32_t (*sriov_sf_set)(_ADAPTER_INFO* adapter, uint32_t sriov, uint32_t vfs, const char** routine);
  uint32_t (*res_cfg_get)(_ADAPTER_INFO* adapter, Vt_RES_CFG* cfg, const char** routine);
  uint32_t (*res_cfg_set)(_ADAPTER_INFO* adapter, Vt_RES_CFG* cfg, const char** routine);
  // Refreshes the live record and the extended NIC record before the api
  // fills the latter (the api's own routine). Not served: 36.
  void (*tsly_refresh)(_ADAPTER_INFO* adapter, Vt_TSLY_ADAPTER_INFO_EX* info);
  // Extended VPD and boot agent parameters as the api's entry points read
  // and write them (a Zr4 KLP device through its own routines). Not served:
  // the caller's "not supported NIC".
  uint32_t (*ext_vpd_get)(_ADAPTER_INFO* adapter, uint8_t* buffer, uint32_t* length);
  uint32_t (*ext_vpd_set)(_ADAPTER_INFO* adapter, const uint8_t* image, uint32_t length);
  uint32_t (*rbx_get)(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);
  uint32_t (*rbx_set)(_ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);
  // The SR-IOV switch and its virtual functions, filled together for a
  // family that has the switch; *routine as for the DCB NVRAM hooks.
  uint32_t (*sriov_switch_stats)(_ADAPTER_INFO* adapter, Vt_SRIOV_SWITCH_STATS* stats, const char** routine);
  uint32_t (*sriov_switch_info)(_ADAPTER_INFO* adapter, Vt_SRIOV_SWITCH_INFO* info, const char** routine);
  uint32_t (*sriov_vf_stats)(_ADAPTER_INFO* adapter, Vt_SRIOV_SWITCH_STATS* switchStats, uint32_t count,
                             Vt_SRIOV_VF_STATS* vfStats, const char** routine);
  uint32_t (*sriov_vf_info)(_ADAPTER_INFO* adapter, uint32_t* count, Vt_SRIOV_VF_INFO* info, const char** routine);
  // Where the port's iSCSI boot configuration block lies and how long it is
  // (the api's own routine): 0, or the status that says why the port has
  // none. Not served: the caller's "not supported NIC".
  uint32_t (*iscsi_cfg_block)(_ADAPTER_INFO* adapter, uint32_t* offset, uint32_t* size);
};

struct ChipFamily {
  const char* name;   // "" for a NIC type of no family
  uint32_t nic_type;  // VT_NIC_*
  uint32_t facts;     // ChipFamilyFact bits
  // Facts of the family the core decodes itself. The chip id that selects
  // the family's parameter list (null: the family has none); the largest
  // EEPROM access for a request of length bytes (null: 0); the chip revision
  // decoded from chip_rev_id (null: chip_rev_id as it is); the family's
  // chip identification at discovery (null: nothing to read).
  uint32_t (*param_chip_id)(const _ADAPTER_INFO* adapter);
  uint32_t (*eeprom_max_access)(_ADAPTER_INFO* adapter, uint32_t length);
  uint32_t (*chip_rev)(_ADAPTER_INFO* adapter);
  void (*identify)(_ADAPTER_INFO* adapter, const pci_dev* dev);
  ChipFamilyHooks hooks;

  bool Serves(ChipFamilyFact fact) const { return (facts & fact) != 0; }
};

// The family of a NIC type; a descriptor without facts or hooks for a type of
// no family (storage children, unsupported and unknown types). Never null.
const ChipFamily* FamilyOf(uint32_t nic_type);
const ChipFamily* FamilyOf(const _ADAPTER_INFO* adapter);

// The hooks of a family, for the layers that fill them at start-up; null for
// a NIC type of no family.
ChipFamilyHooks* FamilyHooksOf(uint32_t nic_type);

#endif
