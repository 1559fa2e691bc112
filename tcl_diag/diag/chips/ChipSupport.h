// Chip support of the four families: the services the device access core
// and the link layer call (ASF and family predicates, storage-child data,
// boot agent parameters, permanent MAC and multi-function mode, Zr4 register,
// configuration-space, port, FEC and RDMA access, the RDMA advanced
// parameters), and the device-access services they rely on (enumeration
// lists, permanent MAC by family, diagnostics mode by handle, BIOS memory).
//
// Everything reaches the adapters through the driver seam (DriverSeam.h);
// register offsets and the layouts of the configuration blocks are in
// ChipLayout.h.
#ifndef VTDM_CHIPS_CHIP_SUPPORT_H
#define VTDM_CHIPS_CHIP_SUPPORT_H

#include "VtmapiTypes.h"

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;
struct PARAM_ENUM_MAP;

// Boot protocols of Vt_RBX_PARAMS::boot_prot (VtmapiTypes.h).
constexpr uint32_t kRbxBootProtIscsi = 4;
constexpr uint32_t kRbxBootProtFcoe = 5;

// --- First and second generation --------------------------------------------

// 1 when ASF management is possible for the adapter (first generation of
// the maker's vendor id, supported driver, an ASF-capable part), else 0.
int IsASFPossible(const _ADAPTER_INFO* adapter);

// Fills an iSCSI (nic_type 103) or FCoE (105) child from its network record
// (l2_adapter) and the storage driver's version; non-zero (always succeeds).
int GetDevInfoFromEnum(_ADAPTER_INFO* child);

// Boot agent parameters of a second-generation port from NVRAM; 0, 54 for a
// block version other than 1 to 3, or the NVRAM read's status.
uint32_t GetK373RbxCfg(const _ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);

// --- Morvik -----------------------------------------------------------------

// 1 for a Morvik record (nic_type 5) of vendor 0x1E6C with subsystem id 0xEC
// or 0x22ED, else 0.
int IsVeltrinZV2(const _ADAPTER_INFO* adapter);

// Boot agent parameters of a Morvik port from NVRAM; 0, 54, or the NVRAM
// read's status.
uint32_t GetK8V47RbxCfg(const _ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);

// For nic_type 5: refreshes mf_mode and the iSCSI and FCoE MAC addresses
// from the port's shared-memory data, and the permanent MAC text; 0, 36 for
// another NIC type, or a failure status.
uint32_t GetK8V47PermMacAddr(_ADAPTER_INFO* adapter);

// --- Zr4 --------------------------------------------------------------------

// One 32-bit register (through the mapped BAR, else the core driver's
// debugfs register interface); 0 with the value, else non-zero.
uint32_t reg_read(const _ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);

// Identifies the Zr4 port of the record (path_id, pf_id, uMaxPhyPorts,
// port_id, is_incompatible) and refreshes speed_cap_mask and
// phy_link_speed_mbps; 0, or non-zero when the port cannot be identified
// (the record then keeps its previous values).
int UpdateK8YxxAdapterInfo(_ADAPTER_INFO* adapter);

// Opens the function's configuration space ("/sys/bus/pci/devices/.../config",
// else "/proc/bus/pci/..") through the driver seam; a handle >= 0 (close it
// with vtdm::GetDriver().Close) or a negative value.
int open_device(uint32_t domain, uint32_t bus, uint32_t device, uint32_t function, int flags);
// 4 bytes at offset: 0, or 105 on a failed read.
uint32_t vt_read_pci_config(int handle, uint32_t offset, void* value4);
// 4 bytes at offset: 0, or 99 on a failed write.
uint32_t vt_write_pci_config(int handle, uint32_t offset, uint32_t value);

// Boot agent parameters of a Zr4 port (a storage function is mapped to its
// NIC function first); 0, 1 when the physical-port count is 0, 5 when a
// storage function has no NIC function, 54 for an unsupported block version,
// or the register read's status.
uint32_t GetK8YXXRbxCfg(const _ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);

// FEC type code through the debugfs node's "tests" file (1 off, 2 Fire-code,
// 4 Reed-Solomon, 8 automatic, 16 none); 0, 5 without fec, 28 on a node failure.
uint32_t vt_get_fec_mode_dbgfs(const _ADAPTER_INFO* adapter, uint32_t* fec);
// 0, or 28 when the node cannot be opened or written.
uint32_t vt_set_fec_mode_dbgfs(const _ADAPTER_INFO* adapter, uint32_t fec);

// RDMA status of the adapter's interface (0 disabled, 1 RoCE, 2 iWARP) and
// its active RDMA MTU in bytes; 0 with 0 when the host has no RDMA interface.
int get_current_roce_status(const _ADAPTER_INFO* adapter, uint32_t* status);
int get_current_roce_mtu(const _ADAPTER_INFO* adapter, uint32_t* mtu);

// The "RDMAMode" and "RDMACurrMTU" advanced parameters (getter and setter
// conventions of the parameter code); 36 for a NIC type other than 6. The
// setters change nothing and answer 0.
int GetRoCECurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int SetRoCECurVal(_ADAPTER_INFO* adapter, const char* value);
int GetRoCECurMtuVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int SetRoCECurMtuVal(_ADAPTER_INFO* adapter, const char* value);

// --- Device-access services -------------------------------------------------
// GetNicParamEnumInfo and GetPermMacAddr belong to the device-access API
// (api/VtmapiApi.h); they are declared here too for the core and link callers.

// Formats an enumeration table (rows before the one named "Invalid") into an
// enumeration list: value text and name text, each terminated, then one more
// terminator. *length always becomes the needed size; 3 when a list buffer
// was given and *length was smaller, else 0.
uint32_t GetNicParamEnumInfo(const PARAM_ENUM_MAP* table, char* list, uint32_t* length);

// The NIC's permanent MAC text into adapter.permanent_mac_addr by family;
// 0, 36 for a NIC without a reader, or the family routine's status.
uint32_t GetPermMacAddr(_ADAPTER_INFO* adapter);

// Diagnostics mode by NIC handle and copies of BIOS memory belong to the
// device-access API (api/VtmapiService.h); declared here too for the core's
// callers.
uint32_t VtmapiInitDiag(uint32_t handle);
uint32_t VtmapiUnInitDiag(uint32_t handle);
uint32_t VtmapiGetBIOS(uint64_t address, uint8_t* buffer, uint32_t length);

#endif
