// The maker's chip-level records of the device-access API: the basic record
// Vt_TSLY_ADAPTER_INFO and the extended record Vt_TSLY_ADAPTER_INFO_EX that
// embeds it, with their code sets. Plain records of fixed layout that the
// device access core fills and the API hands out unchanged.
#ifndef VTDM_CORE_VTMAPI_TSLY_TYPES_H
#define VTDM_CORE_VTMAPI_TSLY_TYPES_H

#include "SysfsReaders.h"  // Vt_INTERRUPT_INFO

#include <cstddef>
#include <cstdint>

// Line-speed codes (line_speed, MaxSpeed).
constexpr uint32_t VT_SPEED_UNKNOWN = 0;
constexpr uint32_t VT_SPEED_10M = 1;
constexpr uint32_t VT_SPEED_100M = 2;
constexpr uint32_t VT_SPEED_1G = 3;
constexpr uint32_t VT_SPEED_10G = 5;
constexpr uint32_t VT_SPEED_20G = 6;
constexpr uint32_t VT_SPEED_25G = 7;
constexpr uint32_t VT_SPEED_40G = 8;
constexpr uint32_t VT_SPEED_50G = 9;
constexpr uint32_t VT_SPEED_100G = 10;

// Link status codes.
constexpr uint32_t VT_LINK_UP = 4;
constexpr uint32_t VT_LINK_DOWN = 5;

// Duplex codes.
constexpr uint32_t VT_DUPLEX_UNKNOWN = 0;
constexpr uint32_t VT_DUPLEX_HALF = 1;
constexpr uint32_t VT_DUPLEX_FULL = 2;

// Media type codes (media_type); 0xFFFFFFFF: none.
constexpr uint32_t VT_MEDIA_UNKNOWN = 0;
constexpr uint32_t VT_MEDIA_UTP = 1;
constexpr uint32_t VT_MEDIA_BNC = 2;
constexpr uint32_t VT_MEDIA_AUI = 3;
constexpr uint32_t VT_MEDIA_FIBER = 4;
constexpr uint32_t VT_MEDIA_DA = 9;
constexpr uint32_t VT_MEDIA_NONE = 0xFFFFFFFF;

// Bus mode, clock and size codes of Vt_TSLY_ADAPTER_INFO.
constexpr uint32_t VT_BUS_MODE_PCI = 1;
constexpr uint32_t VT_BUS_MODE_PCIX = 2;
constexpr uint32_t VT_BUS_MODE_PCIE = 3;
constexpr uint32_t VT_BUS_CLOCK_33 = 1;
constexpr uint32_t VT_BUS_CLOCK_66 = 2;
constexpr uint32_t VT_BUS_CLOCK_133 = 3;
constexpr uint32_t VT_BUS_CLOCK_100 = 4;
constexpr uint32_t VT_BUS_CLOCK_50 = 5;
constexpr uint32_t VT_BUS_SIZE_32 = 1;
constexpr uint32_t VT_BUS_SIZE_64 = 2;

typedef struct Vt_TSLY_ADAPTER_INFO {
  uint32_t bus_no;
  uint32_t device_no;
  uint32_t function_no;
  uint32_t vendor_id;
  uint32_t device_id;
  uint32_t subsystem_vendor_id;
  uint32_t subsystem_id;
  uint32_t mem_base_low;
  uint32_t mem_base_high;
  uint32_t mode;      // bus mode (VT_BUS_MODE_*)
  uint32_t clock;     // bus clock (VT_BUS_CLOCK_*)
  uint32_t bus_size;  // VT_BUS_SIZE_*
  uint32_t phy_id;
  uint32_t phy_addr;
  uint32_t irq;
  uint32_t chip_rev;
  uint8_t mac_address[8];  // permanent address, 6 bytes used
  uint32_t mapped_mem_base;
  uint32_t media_type;
  uint32_t line_speed;  // line-speed code
  uint32_t duplex_mode;
  uint32_t link_status;
  uint8_t node_address[8];  // current address, 6 bytes used
  uint32_t drv_major_ver;
  uint32_t drv_minor_ver;
  uint32_t drv_state;
} Vt_TSLY_ADAPTER_INFO;

typedef struct Vt_TSLY_ADAPTER_INFO_EX {
  uint32_t version;  // set by the caller: 1 to 13
  Vt_TSLY_ADAPTER_INFO tsly_info;
  uint32_t SupportedFlags;
  uint32_t RequestedMediaType;
  uint32_t DisableAutoNeg;
  uint32_t DualMACCtrlReg;
  uint32_t MaxSpeed;  // line-speed code of the maximum speed
  uint32_t line_speed_Kbps;
  uint32_t drv_build_ver;
  uint32_t vlan_cfg;
  uint32_t wol_cfg;
  uint32_t bond_id;
  uint32_t nvram_size;
  uint32_t port_id;
  uint32_t mf_mode;
  uint32_t function_per_port;
  uint32_t flow_ctrl;
  uint32_t pcie_width;
  uint32_t pcie_speed;
  Vt_INTERRUPT_INFO intr_info;
  uint8_t iscsi_mac_addr[8];
  uint32_t physical_link_up;
  uint8_t vendor_name[16];
  uint8_t model_num[16];
  uint8_t serial_num[16];
  uint8_t revision_num[4];
  uint8_t mfg_date[6];
  uint32_t ext_phy_config;
  uint32_t ext_phy_config2;
  uint8_t fcoe_mac_addr[8];
  uint8_t fcoe_wwn_port_name[8];
  uint8_t fcoe_wwn_node_name[8];
  uint32_t phy_link_speed_mbps;
  uint32_t uMaxPhyPorts;
  uint32_t port_default_cfg;
  uint32_t virtualization_caps;
  uint32_t virtualization_props;
} Vt_TSLY_ADAPTER_INFO_EX;

static_assert(sizeof(Vt_TSLY_ADAPTER_INFO) == 112, "Vt_TSLY_ADAPTER_INFO is 112 bytes");
static_assert(offsetof(Vt_TSLY_ADAPTER_INFO, mac_address) == 64 &&
                  offsetof(Vt_TSLY_ADAPTER_INFO, node_address) == 92,
              "Vt_TSLY_ADAPTER_INFO layout");
static_assert(offsetof(Vt_TSLY_ADAPTER_INFO_EX, tsly_info) == 4 &&
                  offsetof(Vt_TSLY_ADAPTER_INFO_EX, intr_info) == 184 &&
                  offsetof(Vt_TSLY_ADAPTER_INFO_EX, ext_phy_config) == 280 &&
                  offsetof(Vt_TSLY_ADAPTER_INFO_EX, virtualization_props) == 328,
              "Vt_TSLY_ADAPTER_INFO_EX layout");
static_assert(sizeof(Vt_TSLY_ADAPTER_INFO_EX) == 332, "Vt_TSLY_ADAPTER_INFO_EX is 332 bytes");

#endif
