// First-generation driver information and PCI bus data.
#include "FirstGenDrvInfo.h"

#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "EthtoolOnSocket.h"
#include "PciDev.h"
#include "SysRoot.h"
#include "UpperServices.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <linux/ethtool.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>

namespace {

// A longer line arrives from fgets in pieces, and each piece is then handled as a line of its own.
constexpr size_t kFirstGenDrvInfoLineMax = 1040;
constexpr const char* kOldDriver = "tqmk377";
// Capability steps IsPCIE follows at most: a configuration space holds no
// more than 48 capabilities, so a longer walk is a list that loops.
constexpr int kMaxCapabilitySteps = 48;

// The bound is the size of the whole field, so the name must match completely and not just begin
// with the old driver's name.
bool IsOldDriver(const ADAPTER_INFO* a) { return strncmp(a->driver_name, kOldDriver, sizeof a->driver_name) == 0; }

// Keys and values of the information file and the ifcfg file are compared without regard to letter
// case.
bool Same(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

std::string InfoFilePath(const ADAPTER_INFO* a) {
  return std::string("/proc/net/nicinfo/") + a->service_name + ".info";
}

// Calls each(key, value) for every "key<TAB>value" line of the driver's
// information file; false (errno kept) when it cannot be opened.
bool ForEachInfoLine(const std::string& path, const std::function<void(const char*, char*)>& each) {
  // Both pointers given to the callback lead into the line buffer and are overwritten by the next
  // read, so a callback must copy what it wants to keep.
  FILE* f = fopen(vtdm::RootPath(path).c_str(), "re");
  if (f == nullptr) return false;
  char line[kFirstGenDrvInfoLineMax];
  while (fgets(line, sizeof line, f) != nullptr) {
    char* tab = strchr(line, '\t');
    if (tab == nullptr) continue;
    *tab = '\0';
    char* value = tab + 1;
    // Line ends are removed before the empty test; otherwise a key with nothing behind its tab
    // would pass as having the value "\n".
    size_t n = strlen(value);
    while (n > 0 && (value[n - 1] == '\n' || value[n - 1] == '\r')) value[--n] = '\0';
    if (line[0] == '\0' || value[0] == '\0') continue;
    each(line, value);
  }
  fclose(f);
  return true;
}

// Base 0 lets the text choose the notation: "0x10" gives 16, "16" gives 16 and "010" gives 8. Text
// without a leading number, such as "n/a", gives 0.
uint32_t Number(const char* text) { return static_cast<uint32_t>(strtoul(text, nullptr, 0)); }

// The six parts are written only when all were read, so a malformed address leaves the earlier
// bytes in place.
bool FirstGenDrvInfoParseMac(const char* text, uint8_t* out) {
  unsigned b[6];
  if (sscanf(text, "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6) return false;
  for (int i = 0; i < 6; ++i) out[i] = static_cast<uint8_t>(b[i]);
  return true;
}

// "64-bit PCIX 133MHz": width, bus type, clock.
void ParseBusSpeed(const char* value, Wt3DrvInfoBlock* b) {
  // The width limits leave room for the terminating zero. A word missing from the line stays an
  // empty string and matches none of the known words.
  char width[32] = "", type[32] = "", clock[32] = "";
  sscanf(value, "%31s %31s %31s", width, type, clock);
  b->bus_width = Same(width, "32-bit") ? 1 : Same(width, "64-bit") ? 2 : 0;
  b->Mode = Same(type, "PCI") ? 1 : Same(type, "PCIX") ? 2 : 0;
  // With an unknown bus type the clock words mean nothing, so both clock fields keep their earlier
  // values.
  if (b->Mode == 0) return;
  static const struct {
    const char* word;
    uint8_t code;
  } kClockEx[] = {{"33MHz", 0x80}, {"50MHz", 0x82}, {"66MHz", 0x84}, {"100MHz", 0x86}, {"133MHz", 0x87}};
  // Each code is 0x80, which marks the value as present, plus a clock number in the low five bits.
  // "133MHz" gives 0x87, which FillTSLYAdapterInfo takes apart again as 0x80 and 7.
  for (const auto& c : kClockEx)
    if (Same(clock, c.word)) b->ClockEx = c.code;
  // For PCIX the speed travels in ClockEx alone, so the plain clock code is cleared.
  if (b->Mode == 2) {
    b->clock = 0;
    return;
  }
  b->clock = Same(clock, "33MHz") ? VT_BUS_CLOCK_33 : Same(clock, "66MHZ") ? VT_BUS_CLOCK_66
                                                     : Same(clock, "133MHZ") ? VT_BUS_CLOCK_133 : 0;
}

uint32_t SpeedCode(const char* value) {
  switch (Number(value)) {
    case 10: return VT_SPEED_10M;
    case 100: return VT_SPEED_100M;
    case 1000: return VT_SPEED_1G;
    case 10000: return VT_SPEED_10G;
    default: return VT_SPEED_UNKNOWN;  // "n/a" too
  }
}

void ParseAdvertisement(const char* value, Wt3DrvInfoBlock* b) {
  static const struct {
    const char* word;
    uint32_t code;
  } kWords[] = {{"10half", 3}, {"10full", 4}, {"100half", 5}, {"100full", 6}, {"1000half", 7}, {"1000full", 8}};
  // strtok_r writes zeros into the text it splits, so it works on a copy and leaves the caller's
  // value whole.
  std::string copy(value);
  char* save = nullptr;
  // The last known word wins: "10half 100full" ends as 6 when autonegotiation is off. The result
  // thus depends on the Auto_Negotiate line having been handled before this one.
  for (char* w = strtok_r(&copy[0], " ", &save); w != nullptr; w = strtok_r(nullptr, " ", &save)) {
    for (const auto& k : kWords)
      if (Same(w, k.word)) b->requested_speed = k.code;
    // An advertisement counts only once autonegotiation was reported off.
    if (!b->autoneg_off) b->requested_speed = 0;
  }
}

// The text is stored even if it does not parse. The numbers change only when all three parts are
// present: "3.92.1" sets 3, 92 and 1, while "3.92" leaves the earlier ones.
void ParseDriverVersion(const char* value, ADAPTER_INFO* a, Wt3DrvInfoBlock* b) {
  snprintf(a->adapter.driver_version, sizeof a->adapter.driver_version, "%.39s", value);
  unsigned major = 0, minor = 0, build = 0;
  if (sscanf(value, "%u.%u.%u", &major, &minor, &build) != 3) return;
  a->major_version_number = major;
  a->minor_version_number = minor;
  a->drv_build_ver_num = build;
  b->drv_major_ver = static_cast<uint16_t>(major);
  b->drv_minor_ver = static_cast<uint16_t>(minor);
}

// Handles one line of the file and writes to two records: most values go into the block, while the
// driver version and load state also reach the adapter. Unknown keys are ignored, and fields whose
// keys are absent keep their values. Numbers are cut to the width of their field.
void ParseInfoLine(const char* key, const char* value, ADAPTER_INFO* a, Wt3DrvInfoBlock* b) {
  if (Same(key, "PCI_Bus")) b->pci_bus = static_cast<uint16_t>(Number(value));
  else if (Same(key, "PCI_Slot")) b->pci_slot = static_cast<uint8_t>(Number(value));
  else if (Same(key, "PCI_Function")) b->pci_function = static_cast<uint8_t>(Number(value));
  else if (Same(key, "PCI_Vendor")) b->vendor_id = static_cast<uint16_t>(Number(value));
  else if (Same(key, "PCI_Device_ID")) b->device_id = static_cast<uint16_t>(Number(value));
  else if (Same(key, "PCI_Subsystem_Vendor")) b->subsystem_vendor_id = static_cast<uint16_t>(Number(value));
  else if (Same(key, "PCI_Subsystem_ID")) b->subsystem_id = static_cast<uint16_t>(Number(value));
  else if (Same(key, "PCI_Bus_Speed")) ParseBusSpeed(value, b);
  else if (Same(key, "Memory")) b->mem_base = Number(value);
  else if (Same(key, "IRQ")) b->irq = static_cast<uint8_t>(Number(value));
  else if (Same(key, "Permanent_HWaddr")) FirstGenDrvInfoParseMac(value, b->perm_addr);
  else if (Same(key, "Current_HWaddr")) FirstGenDrvInfoParseMac(value, b->cur_addr);
  else if (Same(key, "Speed")) b->line_speed = SpeedCode(value);
  else if (Same(key, "Duplex")) b->duplex = Same(value, "half") ? 1 : Same(value, "full") ? 2 : 0;
  else if (Same(key, "Link")) b->link = Same(value, "up") ? VT_LINK_UP : VT_LINK_DOWN;
  else if (Same(key, "Driver_Version")) ParseDriverVersion(value, a, b);
  else if (Same(key, "State")) {
    // "up" and "down" both store state 0, so driver_loaded is what tells them apart. A suspended
    // driver still counts as loaded. Any other word changes neither field.
    if (Same(value, "up")) {
      b->drv_state = 0;
      a->adapter.driver_loaded = 1;
    } else if (Same(value, "suspended")) {
      b->drv_state = 5;
      a->adapter.driver_loaded = 1;
    } else if (Same(value, "down")) {
      b->drv_state = 0;
      a->adapter.driver_loaded = 0;
    }
  } else if (Same(key, "Auto_Negotiate")) {
    // Every value except "on" counts as off. Turning it on also clears a requested speed that an
    // earlier line may have set.
    b->autoneg_off = Same(value, "on") ? 0 : 1;
    if (!b->autoneg_off) b->requested_speed = 0;
  } else if (Same(key, "Speed_Advertisement")) {
    ParseAdvertisement(value, b);
  }
}

// The flag decides whether PORT_DA is reported as direct attach or as no known medium;
// RefreshMedia passes false for the driver's answer and true for the link port service's.
uint32_t MediaOfPort(uint32_t port, bool directAttach) {
  switch (port) {
    case PORT_TP: return VT_MEDIA_UTP;
    case PORT_AUI: return VT_MEDIA_AUI;
    case PORT_FIBRE: return VT_MEDIA_FIBER;
    case PORT_BNC: return VT_MEDIA_BNC;
    case PORT_DA: return directAttach ? VT_MEDIA_DA : VT_MEDIA_NONE;
    default: return VT_MEDIA_NONE;
  }
}

// The media type from ETHTOOL_GSET and then the link settings; 1, or 0 when
// the socket or the request failed.
int RefreshMedia(ADAPTER_INFO* a) {
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetDrvInfo() socket() failed! %s", strerror(errno));
    return 0;
  }
  ethtool_cmd cmd;
  memset(&cmd, 0, sizeof cmd);
  cmd.cmd = ETHTOOL_GSET;
  std::string used;
  if (EthtoolOnSocket(sock, a->service_name, &cmd, sizeof cmd, &used) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetDrvInfo() ioctl() %s ETHTOOL_GSET failed! %s ", used.c_str(), strerror(errno));
    return 0;
  }
  // This is the first answer, and it stands unless the optional link port service below gives a
  // better one.
  a->media_type = MediaOfPort(cmd.port, false);
  sockGuard.Reset();
  uint32_t port = 0;
  auto linkPort = Upper().link_port_type;
  // A service that is absent or fails is no error: the medium from ETHTOOL_GSET is kept and the
  // result is still 1.
  if (linkPort != nullptr && linkPort(a, &port) == 0) a->media_type = MediaOfPort(port, true);
  return 1;
}

}  // namespace

// Returns 1 only for the old driver, with its information file readable, the driver loaded and the
// media request answered. A 0 does not mean an untouched block: the last two conditions are tested
// after the block has been written back.
int GetDrvInfo(_ADAPTER_INFO* adapter, void* block, uint32_t size) {
  if (adapter == nullptr || block == nullptr || size < kWt3DrvInfoBlockSize) return 0;
  if (!IsOldDriver(adapter)) return 0;
  // The caller's block may lie at any address: work on an aligned copy.
  Wt3DrvInfoBlock b;
  // The caller's contents are loaded first, so fields the file does not mention survive the round
  // trip.
  memcpy(&b, block, sizeof b);
  const std::string path = InfoFilePath(adapter);
  bool read = ForEachInfoLine(path, [&](const char* key, char* value) { ParseInfoLine(key, value, adapter, &b); });
  if (!read) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetDrvInfo() fopen() %s failed! %d", path.c_str(), errno);
    return 0;
  }
  // The adapter's own function number replaces the one read from the file, so this must follow the
  // parsing.
  b.pci_function = static_cast<uint8_t>(adapter->function_no);
  b.media_type = adapter->media_type;
  memcpy(block, &b, sizeof b);
  // driver_loaded may just have been set by the State line of the file. An unloaded driver is not
  // asked for its media type.
  if (adapter->adapter.driver_loaded == 0) return 0;
  return RefreshMedia(adapter);
}

// Supplies the VLAN and wake-on-LAN settings from the information file. The version must be set by
// the caller beforehand, because it decides what is accepted and filled.
int GetTslyInfo(_ADAPTER_INFO* adapter, Vt_TSLY_ADAPTER_INFO_EX* info) {
  if (adapter == nullptr || info == nullptr || !IsOldDriver(adapter)) return 0;
  if (info->version <= 3) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetTslyInfo() version %d not supported", static_cast<int>(info->version));
    return 0;
  }
  const std::string path = InfoFilePath(adapter);
  bool read = ForEachInfoLine(path, [&](const char* key, char* value) {
    // Only version 4 has its two fields filled. For a higher version the file is still read and
    // the result is 1, but neither field changes.
    if (info->version != 4) return;
    if (Same(key, "VLAN")) info->vlan_cfg = Same(value, "on") ? 1 : 0;
    else if (Same(key, "Wake_On_LAN")) info->wol_cfg = Same(value, "on") ? 1 : 0;
  });
  if (!read) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetTslyInfo() fopen() %s failed! %d", path.c_str(), errno);
    return 0;
  }
  return 1;
}

// Translates a block filled by GetDrvInfo into the public record. PHY data comes from the adapter
// and the chip revision from MapChipRev; the rest comes from the block.
void FillTSLYAdapterInfo(_ADAPTER_INFO* adapter, Vt_TSLY_ADAPTER_INFO* info, const Wt3DrvInfoBlock* b) {
  if (adapter == nullptr || info == nullptr || b == nullptr) return;
  // The record is cleared first, so fields without a source here read as zero and not as the
  // caller's old data.
  memset(info, 0, sizeof *info);
  info->bus_no = b->pci_bus;
  info->device_no = b->pci_slot;
  info->function_no = b->pci_function;
  info->vendor_id = b->vendor_id;
  info->device_id = b->device_id;
  info->subsystem_vendor_id = b->subsystem_vendor_id;
  info->subsystem_id = b->subsystem_id;
  info->mem_base_low = b->mem_base;
  info->mem_base_high = b->mem_base_high;
  info->mode = b->Mode;
  LogMsg(VTMAPI_LOG_INFO, "FillTSLYAdapterInfo() pWt3Info->Mode 0x%08lX, pWt3Info->ClockEx 0x%08lX",
         static_cast<unsigned long>(b->Mode), static_cast<unsigned long>(b->ClockEx));
  // With bit 0x80 set, the low five bits of ClockEx give the speed: 0x86 & 0x1F is 6, so 100 MHz.
  // Without that bit, or in another mode, the plain clock code is used.
  if (b->Mode == VT_BUS_MODE_PCIX && (b->ClockEx & 0x80) != 0) {
    switch (b->ClockEx & 0x1F) {
      case 0: info->clock = VT_BUS_CLOCK_33; break;
      case 2: info->clock = VT_BUS_CLOCK_50; break;
      case 4: info->clock = VT_BUS_CLOCK_66; break;
      case 6: info->clock = VT_BUS_CLOCK_100; break;
      case 7: info->clock = VT_BUS_CLOCK_133; break;
      default: info->clock = 0; break;
    }
  } else {
    info->clock = b->clock;
  }
  info->bus_size = b->bus_width;
  info->phy_id = adapter->phy_id;
  info->phy_addr = adapter->phy_addr;
  info->irq = b->irq;
  info->chip_rev = MapChipRev(adapter);
  // The permanent address goes to mac_address; the address currently in use goes to node_address
  // further down.
  memcpy(info->mac_address, b->perm_addr, sizeof b->perm_addr);
  info->mapped_mem_base = b->mapped_mem_base;
  info->media_type = b->media_type;
  info->line_speed = b->line_speed;
  info->duplex_mode = b->duplex;
  info->link_status = b->link;
  memcpy(info->node_address, b->cur_addr, sizeof b->cur_addr);
  info->drv_major_ver = b->drv_major_ver;
  info->drv_minor_ver = b->drv_minor_ver;
  info->drv_state = b->drv_state;
}

// Every path returns 0, so the result does not show whether the bus fields were filled. They
// change only when a complete configuration space is available.
int GetK377PciBusInfo(_ADAPTER_INFO* adapter, Vt_TSLY_ADAPTER_INFO* info) {
  if (adapter == nullptr || info == nullptr) return 0;
  const pci_dev* dev = GetPciCfgInfo(adapter);
  if (dev == nullptr || dev->config_size != sizeof dev->config) return 0;
  constexpr uint32_t kMiscStatus = 0x70;
  constexpr uint32_t kClockControl = 0x74;
  uint32_t status;
  // The configuration space is a byte array, so the word is copied out rather than read through a
  // cast pointer.
  memcpy(&status, dev->config + kMiscStatus, sizeof status);
  LogMsg(VTMAPI_LOG_DEBUG, "GetK377PciBusInfo: uOffset of pcicfg_misc_status = 0x%x\r\n", kMiscStatus);
  LogMsg(VTMAPI_LOG_INFO, "GetK377PciBusInfo: uVal of pcicfg_misc_status = 0x%x\r\n", status);
  info->bus_size = (status & 0x10) != 0 ? VT_BUS_SIZE_32 : VT_BUS_SIZE_64;
  // A set bit 0x04 means plain PCI, where bit 0x08 alone picks the clock. A status of 0x1C
  // therefore gives 32 bits, PCI and 66 MHz, and the clock register is never read.
  if ((status & 0x04) != 0) {
    info->mode = VT_BUS_MODE_PCI;
    info->clock = (status & 0x08) != 0 ? VT_BUS_CLOCK_66 : VT_BUS_CLOCK_33;
    return 0;
  }
  info->mode = VT_BUS_MODE_PCIX;
  uint32_t clock;
  memcpy(&clock, dev->config + kClockControl, sizeof clock);
  LogMsg(VTMAPI_LOG_DEBUG, "GetK377PciBusInfo: uOffset of pcicfg_pci_clock_control_bits = 0x%x\r\n", kClockControl);
  LogMsg(VTMAPI_LOG_INFO, "GetK377PciBusInfo: uVal of pcicfg_pci_clock_control_bits = 0x%x\r\n", clock);
  // Only the low five bits count: 0x27 gives 7, so 133 MHz. Zero and unlisted codes become 33 MHz,
  // whereas FillTSLYAdapterInfo turns unlisted codes into 0.
  switch (clock & 0x1F) {
    case 2: info->clock = VT_BUS_CLOCK_50; break;
    case 4: info->clock = VT_BUS_CLOCK_66; break;
    case 6: info->clock = VT_BUS_CLOCK_100; break;
    case 7: info->clock = VT_BUS_CLOCK_133; break;
    default: info->clock = VT_BUS_CLOCK_33; break;
  }
  return 0;
}

// Sets wol_cfg alone. If the socket or the request fails, the field keeps its value, so the
// caller's preset acts as the default.
void GetInfoExFromEthtool(_ADAPTER_INFO* adapter, Vt_TSLY_ADAPTER_INFO_EX* info) {
  if (adapter == nullptr || info == nullptr) return;
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetInfoExFromEthtool() socket() failed! %s", strerror(errno));
    return;
  }
  ethtool_wolinfo wol;
  memset(&wol, 0, sizeof wol);
  wol.cmd = ETHTOOL_GWOL;
  std::string used;
  if (EthtoolOnSocket(sock, adapter->service_name, &wol, sizeof wol, &used) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetInfoExFromEthtool() ioctl() %s ETHTOOL_GWOLfailed! %s ", used.c_str(),
           strerror(errno));
    sockGuard.Reset();
    return;
  }
  sockGuard.Reset();
  // Wake-on-LAN counts as configured when the NIC supports some mode and at least one of the low
  // seven option bits is on. Magic packet wake, 0x20, gives 1; no option bits give 0.
  info->wol_cfg = wol.supported != 0 && (wol.wolopts & 0x7F) != 0 ? 1 : 0;
}

int IsPCIE(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return 0;
  const uint32_t type = adapter->adapter.nic_type;
  // These families are answered by type alone, without touching the configuration space.
  if (type == VT_NIC_K8V47 || type == VT_NIC_K8YXX) return 1;
  // In this family the two listed devices of vendor 0x1E6B are the exceptions; every other one
  // counts as PCI Express.
  if (type == VT_NIC_K373)
    return adapter->vendor_id == 0x1E6B && (adapter->device_id == 0x164a || adapter->device_id == 0x16aa) ? 0 : 1;
  const pci_dev* dev = GetPciCfgInfo(adapter);
  if (dev == nullptr) return 0;
  // The smaller of the reported and the stored size limits the walk, so it never reads beyond the
  // bytes held.
  const uint32_t size = dev->config_size < sizeof dev->config ? dev->config_size : sizeof dev->config;
  constexpr uint32_t kCapPointer = 0x34;
  uint32_t offset = dev->config[kCapPointer];
  LogMsg(VTMAPI_LOG_INFO, "IsPCIE: uVal of 0x%x = 0x%x\r\n", kCapPointer, offset);
  // A zero offset ends the list, and the size test keeps each four-byte read inside the data. The
  // step limit ends a list that points back to itself.
  for (int step = 0; offset != 0 && offset + 4 <= size && step < kMaxCapabilitySteps; ++step) {
    uint32_t word;
    memcpy(&word, dev->config + offset, sizeof word);
    LogMsg(VTMAPI_LOG_INFO, "IsPCIE: uVal of 0x%x = 0x%x\r\n", offset, word);
    // The low byte is the capability's identifier, 0x10 being PCI Express, and the next byte is
    // the offset of the following one. A word of 0x00025005 is capability 0x05, and the walk goes
    // on at 0x50.
    if ((word & 0xFF) == 0x10) return 1;
    offset = (word >> 8) & 0xFF;
  }
  return 0;
}

// Looks for the interface's ifcfg file in two places; the second is tried only when the first
// cannot be opened. With neither file, or without a BOOTPROTO line, the answer is 0.
int IsDHCP(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return 0;
  std::string first = std::string("/etc/sysconfig/network-scripts/ifcfg-") + adapter->service_name;
  FILE* f = fopen(vtdm::RootPath(first).c_str(), "re");
  if (f == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsDHCP() fopen() %s failed! %d", first.c_str(), errno);
    LogMsg(VTMAPI_LOG_DEBUG, "Could be SuSe. Try again.");
    std::string second = std::string("/etc/sysconfig/network/ifcfg-") + adapter->service_name;
    f = fopen(vtdm::RootPath(second).c_str(), "re");
    if (f == nullptr) {
      LogMsg(VTMAPI_LOG_DEBUG, "IsDHCP() fopen() %s failed! %d", second.c_str(), errno);
      return 0;
    }
  }
  char line[kFirstGenDrvInfoLineMax];
  int answer = 0;
  while (fgets(line, sizeof line, f) != nullptr) {
    char* eq = strchr(line, '=');
    if (eq == nullptr) continue;
    *eq = '\0';
    // The whole text before the equals sign must be the key, so a commented line such as
    // "#BOOTPROTO=dhcp" is passed over.
    if (!Same(line, "BOOTPROTO")) continue;
    char* value = eq + 1;
    size_t n = strlen(value);
    while (n > 0 && (value[n - 1] == '\n' || value[n - 1] == '\r')) value[--n] = '\0';
    // The value may be bare or in either kind of quotes, in any letter case: 'dhcp' gives 1, while
    // static or dhcp4 gives 0.
    answer = Same(value, "\"DHCP\"") || Same(value, "DHCP") || Same(value, "'DHCP'") ? 1 : 0;
    // The first BOOTPROTO line decides; later ones are not read.
    break;
  }
  fclose(f);
  return answer;
}
