// Chip support of the four families: boot agent parameters, permanent MAC
// and multi-function mode, Zr4 register, port, FEC and RDMA access, the RDMA
// advanced parameters. The core and the link layer reach them through the
// family descriptors (ChipFamily.h), whose hooks RegisterChipFamilies fills.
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

// Fills the hooks of every family's descriptor (called when the library
// starts).
void RegisterChipFamilies();

// Boot protocols of Vt_RBX_PARAMS::boot_prot (VtmapiTypes.h).
constexpr uint32_t kRbxBootProtIscsi = 4;
constexpr uint32_t kRbxBootProtFcoe = 5;

// --- First and second generation --------------------------------------------

// Boot agent parameters of a second-generation port from NVRAM; 0, 54 for a
// block version other than 1 to 3, or the NVRAM read's status.
uint32_t GetK373RbxCfg(const _ADAPTER_INFO* adapter, Vt_RBX_PARAMS* params);

// --- Morvik -----------------------------------------------------------------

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

// Boot agent parameters of a Zr4 port (a storage function is mapped to its
// NIC function first); 0, 1 when the physical-port count is 0, 5 when a
// storage function has no NIC function, 54 for an unsupported block version,
// or the register read's status.
// A non-zero prevent_fcoe (a PCI location, domain << 16 | bus << 8 | device
// << 3 | function) gives that Zr4 function's own boot protocol in boot_prot
// (5 when no Zr4 function is there); the Zr4 write takes the same selector.
// A port number beyond the mirror's four blocks: 5.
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

// The "RDMAMode" and "RDMACurrMTU" advanced parameters (getter conventions
// of the parameter code); 36 for a NIC type other than 6.
int GetRoCECurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
int GetRoCECurMtuVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length);
// Their setters: the RDMA mode and MTU are the RDMA driver's, so a value
// given here changes nothing; 0.
int SetRoCECurVal(_ADAPTER_INFO* adapter, const char* value);
int SetRoCECurMtuVal(_ADAPTER_INFO* adapter, const char* value);

#endif
