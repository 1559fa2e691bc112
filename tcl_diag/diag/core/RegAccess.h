// Register and memory access of the device access core.
//
// Every register, device-memory and register-window access reaches the
// adapter by whichever road is open on the host, in a fixed order:
//   1. a page of the PCI memory window (BAR) mapped through "/dev/mem";
//   2. for the Morvik driver "kzx2x" only: its debugfs "tests" node;
//   3. for reads only: the configuration-space register window (address at
//      0x78, data at 0x80);
//   4. for "kzx2x" only: the ethtool EEPROM request carrying the magic
//      0xcafecafe, which newer drivers take as a register access;
//   5. for the first-generation family without ethtool access: the driver's
//      private ioctl (SIOCDEVPRIVATE + 7).
// All of them go through the driver seam (DriverSeam.h).
//
// Boolean routines answer 1 for success and 0 for failure; status routines 0
// or a device-access status (VtmapiStatus.h).
//
// Window bounds: the region sizes are those discovery recorded (bar_size for
// the register window, bar_size2 for the second window, indexes into the BAR
// size table). A request whose offset and length do not lie inside a known
// region is refused before any access, by every road. When the region's size
// is not known the window is never mapped: the register routines go on to
// their other roads, the second-window routines fail.
#ifndef VTDM_CORE_REG_ACCESS_H
#define VTDM_CORE_REG_ACCESS_H

#include <cstdint>

struct _ADAPTER_INFO;
struct ifreq;

// Opens the function's configuration space ("/sys/bus/pci/devices/.../config",
// else "/proc/bus/pci/..") through the driver seam; a handle >= 0 (close it
// with vtdm::GetDriver().Close) or a negative value.
int open_device(uint32_t domain, uint32_t bus, uint32_t device, uint32_t function, int flags);
// 4 bytes at offset: 0, or 105 on a failed read.
uint32_t vt_read_pci_config(int handle, uint32_t offset, void* value4);
// 4 bytes at offset: 0, or 99 on a failed write.
uint32_t vt_write_pci_config(int handle, uint32_t offset, uint32_t value);

// The first-generation private ioctl and its sub-commands (union offset 0;
// the offset at union offset 8, the value at union offset 12).
constexpr unsigned long kWt3PrivateIoctl = 0x89F7;  // SIOCDEVPRIVATE + 7
constexpr uint32_t kWt3PrivRegRead = 8;
constexpr uint32_t kWt3PrivRegWrite = 9;
constexpr uint32_t kWt3PrivMemRead = 10;
constexpr uint32_t kWt3PrivMemWrite = 11;

// Magic of the ethtool EEPROM request that newer kzx2x drivers take as a
// register access.
constexpr uint32_t kRegEthtoolMagic = 0xCAFECAFE;

// Decided by the first probe of the process and kept (0 unknown):
// zr3_new_driver 1 new, 2 old (ethtool register request not understood);
// zr3_debugfs_flag 1 the kzx2x tests node opens, 2 it does not.
extern uint32_t zr3_new_driver;
extern uint32_t zr3_debugfs_flag;

// Register read and write with the fallbacks above.
int ReadTqmReg(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);
int WriteTqmReg(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t value);
// The second window (the APE registers); no fallbacks. length is a multiple
// of 4 (the write refuses another); the transfer stays inside one page.
int ReadTqmBAR1(_ADAPTER_INFO* adapter, uint32_t offset, void* buffer, uint32_t length);
int WriteTqmBAR1(_ADAPTER_INFO* adapter, uint32_t offset, const void* buffer, uint32_t length);

// The kzx2x debugfs road: 0, 5 (no out pointer), 28 (node failure), 29 (not
// kzx2x, or its node is known to be absent).
uint32_t zr3_reg_read_dbgfs(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);
uint32_t zr3_reg_write_dbgfs(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t value);
// Probes the tests node of a kzx2x adapter (sets zr3_debugfs_flag); 0 or 28.
uint32_t kzx2x_reg_dbgfs_support(_ADAPTER_INFO* adapter);
// The configuration-space window read: 0, 106 (cannot open), or the status of
// the configuration-space access.
uint32_t reg_zr3iread(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);
// One ethtool register request (offset word = offset >> 2, length 4): 0, 1
// (allocation failure), 28 (socket or ioctl failure). data holds 4 bytes.
uint32_t os_if_send_reg_ethtool_cmd(const char* ifname, uint32_t magic, uint32_t offset, uint8_t* data,
                                    uint8_t read);
// 1 when the kzx2x driver takes the ethtool register request (probed once).
int check_new_ethtool_interface(_ADAPTER_INFO* adapter);
// Up to 1024 bytes of "/sys/class/net/<if>/device/config": 0, or 1 when it
// cannot be opened or read.
uint32_t vt_read_pci_config_space(_ADAPTER_INFO* adapter, uint8_t* buffer);

// ReadTqmReg / WriteTqmReg when ethtool access is possible, else 0.
int EthtoolRegRd(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);
int EthtoolRegWr(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t value);
int EthtoolMemRd(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);
int EthtoolMemWr(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t value);
// First generation: ReadTqmReg / WriteTqmReg when ethtool access is possible,
// else the private ioctl.
int Wt3RegRd(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);
int Wt3RegWr(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t value);
int Wt3MemRd(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);
int Wt3MemWr(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t value);
int Wt3PciCfgRd(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);

// An ioctl on the adapter's cached socket (diag_fd, opened on first use and
// kept in the record) with the "p" + name retry on EOPNOTSUPP: 0, 15 (no
// miniport driver), 28 (with *error the errno).
uint32_t DoNicIOCTL(_ADAPTER_INFO* adapter, unsigned long request, struct ifreq* ifr, int* error);

// Writes the miscellaneous local-control register (0x6808): 0, or 99.
uint32_t util_write_LocalCtrl(_ADAPTER_INFO* adapter, uint32_t value);
// internal_ram_size by ASIC revision for the maker's first-generation chips
// (others keep theirs); always 1.
int GetInternalMemSize(_ADAPTER_INFO* adapter);
// count bytes from hexadecimal text (an optional 0x first); the output is
// zeroed first, so bytes the text does not cover stay 0.
void ConvertStrArrToHex(uint8_t* out, const char* text, uint32_t count);

#endif
