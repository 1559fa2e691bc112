// The device-access adapter record, the library's single state record `tmapi`
// with its four adapter lists, and the list operations.
//
// One record per managed function: every network interface, every iSCSI or
// FCoE child found beside one, and every Zr4 storage function. A NIC handle is
// a small number given out from 1 in discovery order; a refresh keeps it for
// as long as the function's service name stays the same (ReAssignHandle).
//
// None of the list operations takes the library lock: their callers hold it
// (VtmapiLock.h). Lookups copy the whole record so that the caller can work on
// the copy after leaving the lock.
#ifndef VTDM_CORE_ADAPTER_INFO_H
#define VTDM_CORE_ADAPTER_INFO_H

#include "VtmapiTypes.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct ifi_info;  // IfiInfo.h
struct LIST;      // TslyList.h: the PCI device list holds pci_dev records (PciDev.h)

typedef struct _ADAPTER_INFO {
  struct _ADAPTER_INFO* next;  // next record of the same list
  struct _ADAPTER_INFO* prev;  // previous record of the same list
  uint32_t handle;             // NIC handle; always equal to adapter.handle
  // Interface name (eth2); "iscsi_<if>" / "fcoe_<if>" for children; the SCSI
  // host name (host7) for a Zr4 storage function.
  char service_name[520];
  int32_t diag_fd;  // datagram socket held in diagnostics mode, else -1
  uint32_t flags;   // VTMAPI_NO_MINIPORT ... VTMAPI_VTMK8YXX_KLPDEVICE
  Vt_ADAPTER_INFO adapter;
  uint32_t vendor_id;
  uint32_t device_id;
  uint32_t subsystem_vendor_id;
  uint32_t subsystem_id;
  char manufacturer[80];
  // The PCI location block (ten words, reported in this order).
  uint32_t revision;
  uint32_t bus_no;
  uint32_t device_no;
  uint32_t function_no;
  uint32_t ui_number;      // slot number
  uint32_t mem_base_low;   // BAR0, low four bits cleared
  uint32_t mem_base_high;  // BAR1, low four bits cleared
  uint32_t irq;
  uint32_t phy_id;
  uint32_t phy_addr;
  uint32_t chip_rev_id;  // raw chip revision word
  uint32_t media_type;
  uint32_t line_speed;  // link speed code
  uint32_t link_status;
  int32_t diag_sem;  // diagnostics semaphore set held, else -1
  char driver_name[32];
  uint32_t driver_size;
  char driver_interface_type[16];
  uint32_t driver_interface_version_major;
  uint32_t driver_interface_version_minor;
  uint32_t internal_ram_size;
  uint32_t bus_type;  // 1 not a device of the maker's families, 2 a PCI function of one
  uint32_t duplex_mode;
  uint32_t supported_flags;
  uint32_t dual_mac_ctrl_reg;
  char firmware_ver_desc[32];
  uint64_t max_speed;
  uint32_t line_speed_Kbps;
  uint32_t major_version_number;
  uint32_t minor_version_number;
  uint32_t drv_build_ver_num;
  uint32_t mtu;
  uint32_t arch_type;  // 2 for the second-generation and Morvik families
  uint32_t autoneg;
  uint32_t requested_media_type;
  struct _ADAPTER_INFO* iscsi_child;  // not owning
  struct _ADAPTER_INFO* fcoe_child;   // not owning
  struct _ADAPTER_INFO* l2_adapter;   // a child's network record; not owning
  uint32_t bar_size;  // index into the BAR size table
  uint32_t flow_ctrl;
  uint32_t bond_id;
  uint32_t pcie_width;
  uint32_t pcie_speed;
  Vt_IP_UNICAST_ADDRESS ipv6;
  uint32_t nvram_size;
  uint64_t pci_base_addr;
  uint64_t pci_base_addr2;
  uint32_t nvram_state;
  struct _ADAPTER_INFO* partner;  // other port of a dual-port first-generation device
  uint32_t nvram_flags;
  uint32_t port_id;
  uint32_t mem_base_low2;   // BAR2, low four bits cleared
  uint32_t mem_base_high2;  // BAR3, low four bits cleared
  uint32_t bar_size2;
  uint32_t domain_no;
  uint32_t conn_down_state;  // 0 up, 1 taken down by ifdown, 2 through NetworkManager
  uint8_t iscsi_mac_addr[6];
  char ext_phy_fw_ver[16];
  Vt_IP_ADAPTER_GATEWAY_ADDRESS gateway_v6;
  uint32_t ipv6_flags;
  uint32_t mf_mode;
  uint32_t function_per_port;
  uint64_t max_xmit_link_speed;
  uint64_t max_rcv_link_speed;
  uint64_t xmit_link_speed;
  uint64_t rcv_link_speed;
  uint32_t ext_phy_config;
  uint32_t port_default_cfg;
  void* mii_ctx;  // valid only during a register request
  uint32_t path_id;
  uint32_t pf_id;
  uint32_t uMaxPhyPorts;
  uint32_t ext_phy_config2;
  char fcoe_host_name[520];
  uint8_t fcoe_mac_addr[6];
  uint8_t fcoe_wwn_port_name[8];
  uint8_t fcoe_wwn_node_name[8];
  char con_uuid[64];
  uint32_t phy_link_speed_mbps;
  uint32_t virtualization_caps;
  uint32_t virtualization_props;
  uint32_t curr_temperature;
  uint32_t speed_cap_mask;
  uint32_t oem_mode;
  uint32_t is_incompatible;
  uint32_t brisk_an_capability;
  uint32_t brisk_an_state;
  uint32_t drvr_speed;
  uint32_t mfw_speed;
  uint32_t fec_an_mode;
  uint32_t fec_an_mode_type;
  uint32_t fec_force_mode;
  uint32_t fec_force_mode_type;
  uint32_t transceiver_type;
  uint32_t sys_lockdown_state;
  uint32_t sys_lockdown_capability;
  uint32_t port_shut_down_mode;
  uint32_t speed_cap_mask_hi;  // valid when flags has VTMAPI_VTMK8YXX_KLPDEVICE
} ADAPTER_INFO, *PADAPTER_INFO;

static_assert(std::is_trivially_copyable<ADAPTER_INFO>::value, "adapter records are copied whole");

// One configuration-file pair; both texts live in one block owned by the library.
typedef struct VTMAPI_PARAM {
  char* key;
  char* value;
} VTMAPI_PARAM;

// The library's state: one static instance, zero at start except lock_id (-1).
typedef struct TMAPI {
  ADAPTER_INFO* phy_list;  // network functions and Zr4 storage functions
  ADAPTER_INFO* phy_list_tail;
  ADAPTER_INFO* aux_list;  // nothing fills it; lookups search it after phy_list
  ADAPTER_INFO* aux_list_tail;
  ADAPTER_INFO* iscsi_list;  // iSCSI (and iSER) children
  ADAPTER_INFO* iscsi_list_tail;
  ADAPTER_INFO* fcoe_list;  // FCoE children
  ADAPTER_INFO* fcoe_list_tail;
  int32_t lock_id;  // library lock (System V semaphore), -1 when none
  uint32_t debug_level;  // LogMsg mask
  uint32_t param_count;
  VTMAPI_PARAM* params;  // configuration table (Vtmapi.h InitializeParams)
  struct ifi_info* ifi_list;  // interface inventory
  struct LIST* pci_dev_list;  // PCI functions (pci_dev records)
  uint32_t handle_count;      // next handle to give out
  uint32_t refcnt;            // initialisation count
  uint32_t iscsi_mode;        // 0 none, 1 "tqmk37x", 2 "kzx2i" transport
  uint8_t* ibft_loc;          // heap copy of the iSCSI boot firmware table, or null
} TMAPI;

extern TMAPI tmapi;

// A new zeroed record with the initial values (ids, revision, bus, device,
// slot, irq, media type, bond id all ones; function 0; nic_type 3; diag_fd and
// diag_sem -1; one function per port), or null when memory is exhausted.
ADAPTER_INFO* AllocateAdapter(void);
// Closes diag_fd when it is not -1, gives back and closes the diagnostics set
// when diag_sem is not -1, and frees the record; 1 (also for null).
int FreeAdapter(ADAPTER_INFO* adapter);
// Frees every record from first along next; 1.
int FreeAdapterList(ADAPTER_INFO* first);
// Links the record at the tail; 0 when an argument is null, else 1.
int AppendAdapterList(ADAPTER_INFO* adapter, ADAPTER_INFO** head, ADAPTER_INFO** tail);
// Unlinks and returns the first record; null for an empty list or a null argument.
ADAPTER_INFO* PopAdapterList(ADAPTER_INFO** head, ADAPTER_INFO** tail);
// Unlinks (without freeing) the first record with the handle; null when none.
ADAPTER_INFO* RemoveAdapterFromList(uint32_t handle, ADAPTER_INFO** head, ADAPTER_INFO** tail);
// The live record with the handle, copied whole into dest; null when none
// matches or dest is null.
ADAPTER_INFO* FindAdapter(uint32_t handle, ADAPTER_INFO* first, ADAPTER_INFO* dest);
// As FindAdapter, by service name ignoring case.
ADAPTER_INFO* FindAdapterByService(const char* name, ADAPTER_INFO* first, ADAPTER_INFO* dest);
// Gives the freshly built lists of tmapi their handles after a refresh: a record
// keeps the handle of the old record of the same list with the same service
// name (ignoring case); the others get handles above every handle in use.
void ReAssignHandle(ADAPTER_INFO* old_phy, ADAPTER_INFO* old_aux, ADAPTER_INFO* old_iscsi,
                    ADAPTER_INFO* old_fcoe);

// Discovery's handle rule: the record takes tmapi.handle_count as handle and
// adapter.handle, and the counter moves on. Network interfaces and Zr4 storage
// functions pass skip_zero 1 (the value after 0xFFFFFFFF is 1); children 0.
void TakeNextHandle(ADAPTER_INFO* adapter, int skip_zero);

// The region sizes that bar_size and bar_size2 index: 0, then 64 KiB
// doubling up to 1 GiB.
constexpr size_t kBarSizeTableSize = 16;
extern const uint64_t bar_size_table[kBarSizeTableSize];

#endif
