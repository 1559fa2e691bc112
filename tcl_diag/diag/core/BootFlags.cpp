// The iSCSI/FCoE boot bits of an adapter's supported_flags, from the iSCSI
// boot firmware table found at library start or, when physical memory cannot
// be read, from the port's boot agent parameters.
#include "DriverInfo.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "DriverSeam.h"
#include "VtmapiLog.h"

#include <cstring>
#include <fcntl.h>

namespace {

// Layout of the table (iSCSI Boot Firmware Table): the control structure at
// offset 48, its NIC 0 and NIC 1 offsets at control offsets 10 and 14; a NIC
// structure's MAC address at its offset 90.
constexpr size_t kControlOffset = 48;
constexpr size_t kControlNic0 = 10, kControlNic1 = 14;
constexpr size_t kNicMacOffset = 90;

uint16_t BootFlagsLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t BootFlagsLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void BootFlagsFromAgent(ADAPTER_INFO* a) {
  Vt_RBX_PARAMS rbx;
  memset(&rbx, 0, sizeof rbx);
  rbx.version = 3;
  const ChipFamily* family = FamilyOf(a);
  if (family->hooks.rbx_config != nullptr) {
    uint32_t st = family->hooks.rbx_config(a, &rbx);
    if (st != 0)
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetRBXParams() %s() failed (%lu)\r\n",
             family->hooks.rbx_config_name != nullptr ? family->hooks.rbx_config_name : family->name,
             static_cast<unsigned long>(st));
  }
  if (rbx.boot_prot == 4) a->supported_flags |= kBootFlagBootPort | kBootFlagIscsi;
  else if (rbx.boot_prot == 5) a->supported_flags |= kBootFlagBootPort | kBootFlagFcoe;
}

// Logs a NIC structure of the table and answers whether it names the port's
// iSCSI MAC address.
bool NicMatches(const ADAPTER_INFO* a, const uint8_t* table, uint32_t len, size_t offset, int index) {
  if (offset == 0) return false;
  if (offset + kNicMacOffset + 6 > len) return false;  // outside the table: malformed
  const uint8_t* s = table + offset;
  LogMsg(VTMAPI_LOG_INFO, index == 0 ? "NIC0: Structure ID = 0x%x, Version = 0x%x, Length = 0x%x, Index = 0x%x\n"
                                     : "NIC1: Structure ID = 0x%x, Version = 0x%x, Length = 0x%x, Index = 0x%x\n",
         s[0], s[1], BootFlagsLe16(s + 2), s[4]);
  const uint8_t* m = s + kNicMacOffset;
  LogMsg(VTMAPI_LOG_INFO,
         index == 0 ? "NIC0: MAC address = 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x\n"
                    : "NIC1: MAC address = 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x\n",
         m[0], m[1], m[2], m[3], m[4], m[5]);
  return memcmp(m, a->iscsi_mac_addr, 6) == 0;
}

}  // namespace

void SetIscsiBootFlagsForDevice(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return;
  vtdm::DriverHandle mem = vtdm::OpenNode("/dev/mem", O_RDONLY);
  if (!mem && tmapi.ibft_loc == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "SetIscsiBootFlagsForDevice: /dev/mem access not allowed\n");
    adapter->supported_flags &= kBootFlagsMask;
    BootFlagsFromAgent(adapter);
    LogMsg(VTMAPI_LOG_INFO, "SetIscsiBootFlagsForDevice: /dev/mem access not allowed RETURN\n");
    return;
  }
  mem.Reset();
  LogMsg(VTMAPI_LOG_INFO, "SetIscsiBootFlagsForDevice: /dev/mem access allowed\n");
  const uint8_t* mac = adapter->iscsi_mac_addr;
  LogMsg(VTMAPI_LOG_INFO,
         "SetIscsiBootFlagsForDevice: Adapter iSCSI MAC address = 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x, "
         "0x%2.2x\n",
         mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  adapter->supported_flags &= kBootFlagsMask;
  const uint8_t* t = tmapi.ibft_loc;
  if (t == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "Unable to locate iBFT region\n");
    return;
  }
  uint32_t len = BootFlagsLe32(t + 4);  // the copy is as long as the table says
  LogMsg(VTMAPI_LOG_INFO, "locate ibft_loc = 0x%x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(t)));
  LogMsg(VTMAPI_LOG_INFO, "signature = 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x\n", t[0], t[1], t[2], t[3]);
  LogMsg(VTMAPI_LOG_INFO, "Length = 0x%x, Revision = 0x%x\n", len, t[8]);
  if (len < kControlOffset + kControlNic1 + 2) return;  // no control structure: malformed
  const uint8_t* c = t + kControlOffset;
  LogMsg(VTMAPI_LOG_INFO, "Control: Structure ID = 0x%x, Version = 0x%x, Length = 0x%x, Index = 0x%x\n", c[0], c[1],
         BootFlagsLe16(c + 2), c[4]);
  uint16_t nic0 = BootFlagsLe16(c + kControlNic0), nic1 = BootFlagsLe16(c + kControlNic1);
  LogMsg(VTMAPI_LOG_INFO, "nic0_offset = 0x%x, nic1_offset = 0x%x\n", nic0, nic1);
  bool bootPort = NicMatches(adapter, t, len, nic0, 0);
  if (NicMatches(adapter, t, len, nic1, 1)) bootPort = true;
  if (!bootPort) return;
  adapter->supported_flags |= kBootFlagBootPort;
  if (memcmp(t, "iBFT", 4) == 0) adapter->supported_flags |= kBootFlagIscsi;
  else if (memcmp(t, "BIFT", 4) == 0) adapter->supported_flags |= kBootFlagBift;
  else if (memcmp(t, "fBFT", 4) == 0) adapter->supported_flags |= kBootFlagFcoe;
}
