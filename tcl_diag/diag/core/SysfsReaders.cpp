// sysfs and procfs readers, interface flags, the NIC-enabled test and the
// storage functions' link state.
#include "SysfsReaders.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "DriverSeam.h"
#include "IfiInfo.h"
#include "InventoryFiles.h"
#include "PciDev.h"
#include "StorageChildren.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool IsDotEntry(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

// Reads the next entry; false at the end of the listing or on an error (*err).
bool NextEntry(DIR* dir, dirent** entry, int* err) {
  // readdir returns null both at the end and on failure, and only errno tells them apart. It must
  // be zero beforehand, or an older error would be taken for a failed listing.
  errno = 0;
  *entry = readdir(dir);
  if (*entry == nullptr) {
    *err = errno;
    return false;
  }
  return true;
}

// The list is handed to the caller once its head exists. If opendir or the head allocation fails,
// *list is untouched; if a node cannot be added, the list is freed and *list is null. A readdir
// error returns its number but leaves the entries read so far in *list, which the caller still has
// to free.
int Enumerate(const char* path, const char* prefix, unsigned char entryType, LIST** list, const char* openText) {
  DIR* dir = opendir(vtdm::RootPath(path).c_str());
  if (dir == nullptr) {
    int e = errno;
    LogMsg(VTMAPI_LOG_DEBUG, openText, e);
    return e;
  }
  LIST* head = static_cast<LIST*>(AllocBuffer(sizeof(LIST)));
  if (head == nullptr || InitList(head) != 0) {
    FreeBuffer(head);
    LogMsg(VTMAPI_LOG_INFO, "EnumerateDirectories: pDirList out of memory\r\n");
    closedir(dir);
    return -1;
  }
  *list = head;
  size_t prefixLen = prefix != nullptr ? strlen(prefix) : 0;
  int err = 0;
  dirent* entry = nullptr;
  while (NextEntry(dir, &entry, &err)) {
    // The type must match exactly: a symbolic link to a directory is DT_LNK and is skipped when
    // DT_DIR is asked for.
    if (IsDotEntry(entry->d_name) || entry->d_type != entryType) continue;
    if (prefix != nullptr && strncasecmp(entry->d_name, prefix, prefixLen) != 0) continue;
    // The whole array is passed to AddNode, not just the text, so it is zeroed to give the bytes
    // after the name a defined value.
    char name[kDirEntryNameLen] = {0};
    vtinv::CopyText(name, sizeof name, entry->d_name);
    if (AddNode(head, name, sizeof name) != 0) {
      LogMsg(VTMAPI_LOG_INFO, "EnumerateDirectories: pDir out of memory\r\n");
      FreeList(head);
      *list = nullptr;
      closedir(dir);
      return -1;
    }
  }
  closedir(dir);
  return err;
}

// Reads the PCI configuration space of the adapter's function through the
// driver seam; the number of bytes read (at most len), or -1.
ssize_t ReadConfig(const ADAPTER_INFO* a, uint8_t* buf, size_t len) {
  // Domain 0, bus 3, device 2 and function 1 give "/sys/bus/pci/devices/0000:03:02.1/config". The
  // read may return fewer bytes than len, so callers have to check the count.
  char path[128];
  snprintf(path, sizeof path, "/sys/bus/pci/devices/%04x:%02x:%02x.%d/config", a->domain_no, a->bus_no,
           a->device_no, static_cast<int>(a->function_no));
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle hGuard = vtdm::OpenNode(path, O_RDONLY);
  const int h = hGuard.Get();
  if (h < 0) return -1;
  ssize_t n = drv.Pread(h, buf, len, 0);
  return n;
}

// Configuration space is little-endian, and joining single bytes works on any host and at any
// alignment: 01 50 03 00 gives 0x00035001. The caller makes sure that offset + 3 is inside the
// bytes.
uint32_t Word(const uint8_t* config, size_t offset) {
  return static_cast<uint32_t>(config[offset]) | static_cast<uint32_t>(config[offset + 1]) << 8 |
         static_cast<uint32_t>(config[offset + 2]) << 16 | static_cast<uint32_t>(config[offset + 3]) << 24;
}

// Walks a capability list of the 256 configuration bytes: calls visit(id,
// pointer, first word) per capability until it returns false. A pointer that
// would read past the bytes, or a list longer than the bytes can hold, ends
// the walk.
template <typename Visit>
void WalkCapabilities(const uint8_t* config, uint32_t start, Visit visit) {
  uint32_t ptr = start;
  // Entries are four-byte aligned in a valid list, so 256 bytes hold at most 64 of them; the step
  // limit ends a list that points back to itself. The word 0x00035001 is capability 0x01 with the
  // next one at 0x50, and a next pointer of 0 ends the list.
  for (int steps = 0; ptr != 0 && ptr < 256 && steps < 64; ++steps) {
    if (ptr > 256 - 4) return;
    uint32_t word = Word(config, ptr);
    if (!visit(word & 0xFF, ptr, word)) return;
    ptr = (word >> 8) & 0xFF;
  }
}

// These types are the gate for the power-state test, the interface-based enabled test and the
// decoding of MSI and MSI-X.
bool IsLegacyFamily(uint32_t nicType) { return nicType == VT_NIC_K377 || nicType == VT_NIC_K373 || nicType == VT_NIC_K8V47; }

// True when the interface name stands in an interrupt line as an action name
// of its own or as the start of one ("eth1", "eth1-TxRx-0"), not as the start
// of a longer interface name ("eth10").
bool LineNamesInterface(const char* line, const char* ifname) {
  size_t n = strlen(ifname);
  if (n == 0) return false;
  // The search goes on one character after a rejected match, since the name may appear again. In
  // "eth10, eth1" the first hit for "eth1" fails on the following '0' and the second is accepted.
  // The start of the line counts as a blank.
  for (const char* p = strstr(line, ifname); p != nullptr; p = strstr(p + 1, ifname)) {
    char before = p == line ? ' ' : p[-1];
    char after = p[n];
    bool startOk = before == ' ' || before == '\t' || before == ',';
    bool endOk = after == '\0' || after == ' ' || after == '\t' || after == '\n' || after == ',' || after == '-';
    if (startOk && endOk) return true;
  }
  return false;
}

}  // namespace

// The entry taken is the first in readdir order, which is not sorted. The loop stops there with
// err still 0, so a caller that must tell "none found" from success should preset name.
int ReadDir(const char* path, char* name, size_t size) {
  if (path == nullptr) return -1;
  DIR* dir = opendir(vtdm::RootPath(path).c_str());
  if (dir == nullptr) return errno;
  int err = 0;
  dirent* entry = nullptr;
  while (NextEntry(dir, &entry, &err)) {
    if (IsDotEntry(entry->d_name) || entry->d_type != DT_DIR) continue;
    if (name != nullptr && size > 0) vtinv::CopyText(name, size, entry->d_name);
    break;
  }
  closedir(dir);
  return err;
}

int EnumerateDirectories(const char* path, unsigned char entryType, LIST** list) {
  if (path == nullptr || list == nullptr) return -1;
  return Enumerate(path, nullptr, entryType, list, "EnumerateDirectories(): opendir failed error: %d\r\n");
}

// A null prefix is refused here, because Enumerate would take it as no filter. An empty prefix
// passes and matches every name.
int EnumerateDirectories(const char* path, const char* prefix, unsigned char entryType, LIST** list) {
  if (path == nullptr || prefix == nullptr || list == nullptr) return -1;
  return Enumerate(path, prefix, entryType, list, "EnumerateDirectories: opendir failed error: %d\r\n");
}

void FreeDirList(LIST* list) {
  if (list != nullptr) FreeList(list);
}

// 0 also covers an unknown state: another NIC type, a short configuration read or no power
// management capability. Linux gives unprivileged readers only the first 64 bytes, so the full 256
// usually need root.
int IsDeviceInD0State(const _ADAPTER_INFO* adapter) {
  if (adapter == nullptr || !IsLegacyFamily(adapter->adapter.nic_type)) return 0;
  uint8_t config[256];
  if (ReadConfig(adapter, config, sizeof config) < static_cast<ssize_t>(sizeof config)) return 0;
  int inD0 = 0;
  WalkCapabilities(config, config[0x34], [&](uint32_t id, uint32_t ptr, uint32_t) {
    if (id != 0x01) return true;
    // The low two bits of the control word at offset 4 hold the power state: 0x2008 gives 0, which
    // is D0, and 0x2103 gives 3, which is not. The walk ends at this capability either way.
    if (ptr + 8 <= sizeof config) inD0 = (Word(config, ptr + 4) & 0x3) == 0 ? 1 : 0;
    return false;
  });
  return inD0;
}

// A missing file leaves buf as it was, and nothing is terminated. Callers that want text zero the
// buffer and pass one byte less than its size, as the link-state code below does.
void ReadFileData(const char* dir, const char* file, char* buf, size_t len) {
  if (dir == nullptr || file == nullptr || buf == nullptr || len == 0) return;
  char path[256];
  snprintf(path, sizeof path, "%s/%s", dir, file);
  FILE* f = fopen(vtdm::RootPath(path).c_str(), "re");
  if (f == nullptr) return;
  size_t n = fread(buf, 1, len, f);
  (void)n;
  fclose(f);
}

// The host directory follows from the flags, with FCoE tested before iSCSI, and service_name must
// hold the host name. A record with neither flag keeps its old link values.
void UpdateK8YXXStorageLinkStateAndSpeed(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr || !FamilyOf(adapter)->Serves(kFamilyStorageFunctions)) return;
  std::string dir;
  if (adapter->flags & VTMAPI_FCOE_FUNC)
    dir = vtinv::Format("/sys/class/fc_host/%s", adapter->service_name);
  else if (adapter->flags & VTMAPI_ISCSI_FUNC)
    dir = vtinv::Format("/sys/class/scsi_host/%s", adapter->service_name);
  else
    return;
  char state[256];
  memset(state, 0, sizeof state);
  ReadFileData(dir.c_str(), "port_state", state, sizeof state - 1);
  // Only the first six characters are compared, because the file's text ends in a newline. A
  // missing file leaves the text empty and so gives 5, the same as any state other than "Online".
  adapter->link_status = strncmp(state, "Online", 6) == 0 ? 4 : 5;

  static const struct {
    const char* text;
    uint32_t code, kbps, mbps;
  } kSpeeds[] = {
      {"10 Gbit", 5, 10000000, 10000},   {"20 Gbit", 6, 20000000, 20000},   {"25 Gbit", 7, 25000000, 25000},
      {"40 Gbit", 8, 40000000, 40000},   {"50 Gbit", 9, 50000000, 50000},   {"100 Gbit", 10, 100000000, 100000},
  };
  char speed[256];
  memset(speed, 0, sizeof speed);
  ReadFileData(dir.c_str(), "speed", speed, sizeof speed - 1);
  // The three speeds are cleared first, so a missing file or a speed outside the table reports 0
  // and not the value of an earlier call.
  adapter->line_speed = 0;
  adapter->line_speed_Kbps = 0;
  adapter->phy_link_speed_mbps = 0;
  for (const auto& s : kSpeeds) {
    // The blank in each text keeps the prefixes apart: "100 Gbit" does not match "10 Gbit". A file
    // with "25 Gbit" sets code 7, 25000000 Kbps and 25000 Mbps.
    if (strncmp(speed, s.text, strlen(s.text)) == 0) {
      adapter->line_speed = s.code;
      adapter->line_speed_Kbps = s.kbps;
      adapter->phy_link_speed_mbps = s.mbps;
      break;
    }
  }
}

namespace {

// Reads the flags of an interface into r (name set); 0 or -1.
int SysfsReadersReadFlags(int sock, const char* ifname, ifreq* r, const char* caller) {
  memset(r, 0, sizeof *r);
  if (ifname != nullptr) vtinv::CopyText(r->ifr_name, IFNAMSIZ, ifname);
  return Ioctl(sock, SIOCGIFFLAGS, r, caller) < 0 ? -1 : 0;
}

// The current flags are read first because SIOCSIFFLAGS replaces the whole set, and the same
// request then carries the name back. Clearing 0x1 in 0x1043 writes 0x1042, with the other bits
// kept. If the read fails, nothing is written.
int ChangeFlags(int sock, const char* ifname, uint16_t flags, bool set, const char* caller) {
  ifreq r;
  if (SysfsReadersReadFlags(sock, ifname, &r, caller) != 0) return -1;
  if (set)
    r.ifr_flags = static_cast<short>(r.ifr_flags | flags);
  else
    r.ifr_flags = static_cast<short>(r.ifr_flags & ~flags);
  return Ioctl(sock, SIOCSIFFLAGS, &r, caller) < 0 ? -1 : 0;
}

}  // namespace

int ClrIfFlags(int sock, const char* ifname, uint16_t flags) {
  return ChangeFlags(sock, ifname, flags, false, "ClrIfFlags");
}

int SetIfFlags(int sock, const char* ifname, uint16_t flags) {
  return ChangeFlags(sock, ifname, flags, true, "SetIfFlags");
}

// The output is zeroed before the request, so a failed call cannot leave old flags behind. The
// kernel's signed short is converted to unsigned, which keeps the top bit from spreading when a
// caller widens the value.
int GetIfFlags(int sock, const char* ifname, uint16_t* flags) {
  if (flags == nullptr) return -1;
  *flags = 0;
  ifreq r;
  if (SysfsReadersReadFlags(sock, ifname, &r, "GetIfFlags") != 0) return -1;
  *flags = static_cast<uint16_t>(r.ifr_flags);
  return 0;
}

int IsNICEnabled(const _ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return 0;
  uint32_t type = adapter->adapter.nic_type;
  if (IsLegacyFamily(type)) {
    // The result of the lookup is not checked; up starts at 0, so a lookup that writes nothing
    // counts as not enabled.
    uint32_t up = 0;
    GetIfconfigInfo(adapter->service_name, &up);
    return up ? 1 : 0;
  }
  // The storage readers take the live record; they only read it here.
  if (type == VT_NIC_ISCSI) return IscsiDevBound(const_cast<ADAPTER_INFO*>(adapter)) ? 1 : 0;
  if (type == VT_NIC_FCOE) return FcoeDeviceOnLine(const_cast<ADAPTER_INFO*>(adapter)) ? 1 : 0;
  return 0;
}

int GetVFBusDeviceFunction(const char* linkPath, uint8_t* bus, uint8_t* device, uint8_t* function) {
  if (linkPath == nullptr || bus == nullptr || device == nullptr || function == nullptr) return 8;
  LogMsg(VTMAPI_LOG_INFO, "GetVFBusDeviceFunction():dirPath : %s\r\n", linkPath);
  char buf[128];
  // readlink adds no terminator, so one byte is held back for the one written below.
  ssize_t n = readlink(vtdm::RootPath(linkPath).c_str(), buf, sizeof buf - 1);
  if (n < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetVFBusDeviceFunction(): readlink failed: %d\r\n", errno);
    return 8;
  }
  buf[n] = '\0';
  LogMsg(VTMAPI_LOG_INFO, "GetVFBusDeviceFunction():buf : %s\r\n", buf);
  // "../0000:03:02.1": skip the "../" and the four-digit domain with its colon.
  const char* p = n >= 8 ? buf + 8 : buf + n;
  unsigned v[3];
  int got = sscanf(p, "%x:%x.%x", &v[0], &v[1], &v[2]);
  *bus = got >= 1 ? static_cast<uint8_t>(v[0]) : 255;
  *device = got >= 2 ? static_cast<uint8_t>(v[1]) : 255;
  *function = got >= 3 ? static_cast<uint8_t>(v[2]) : 255;
  return 0;
}

// The file is read until a read comes up short, as procfs files report no useful size in advance.
// On each failure path the buffer is released, *out stays null and 0 is returned.
int readProcInterruptsFile(char** out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  FILE* f = fopen(vtdm::RootPath("/proc/interrupts").c_str(), "re");
  if (f == nullptr) {
    int e = errno;
    LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: failed to open /proc/interrupts, errno = %d, errmsg = %s", e, strerror(e));
    return 0;
  }
  size_t size = 1024, used = 0;
  char* buf = static_cast<char*>(malloc(size));
  for (;;) {
    if (buf == nullptr) {
      LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: failed to allocate buffer");
      fclose(f);
      return 0;
    }
    size_t n = fread(buf + used, 1, size - used, f);
    used += n;
    LogMsg(VTMAPI_LOG_INFO, "bufSize = %d, readCnt = %d\n", static_cast<int>(size), static_cast<int>(n));
    if (ferror(f)) {
      LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: read error");
      free(buf);
      fclose(f);
      return 0;
    }
    // A full buffer may mean more data, so it is doubled and read again. A file of exactly 1024
    // bytes grows the buffer to 2048, the next read returns 0, and the loop ends with room for the
    // terminator.
    if (used < size) break;  // end of the file
    // The buffer doubles, so a long file costs a few reads and copies, not
    // one per 512 bytes.
    char* grown = static_cast<char*>(realloc(buf, size * 2));
    // A failed realloc leaves the old block allocated, so it is freed here. The null pointer is
    // then reported at the top of the loop.
    if (grown == nullptr) free(buf);
    buf = grown;
    size *= 2;
  }
  fclose(f);
  LogMsg(VTMAPI_LOG_INFO, "ExecCmdString: bufSize = %d from fread()\n", static_cast<int>(used));
  buf[used] = '\0';  // used < size here
  *out = buf;
  return 1;
}

// The line-based answer is filled in first and replaced only when the walk finds an enabled MSI or
// MSI-X capability. The walk continues after either one, so if both were enabled the later in the
// list would decide. Types outside the legacy family keep the line-based answer.
uint32_t GetMsiInfo(const _ADAPTER_INFO* adapter, Vt_INTERRUPT_INFO* info) {
  if (adapter == nullptr || info == nullptr) return 98;
  memset(info, 0, sizeof *info);
  pci_dev* dev = GetPciCfgInfo(adapter);
  if (dev == nullptr) return 98;
  const uint8_t* config = dev->config;
  uint32_t w3c = Word(config, 0x3C);
  LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: uVal of 0x%x = 0x%x\r\n", 0x3C, w3c);
  info->IntType = 0;
  info->Charactristic.LineBased.IntPin = static_cast<uint8_t>(w3c >> 8);
  info->Charactristic.LineBased.IntLine = static_cast<uint8_t>(w3c);

  uint32_t start = Word(config, 0x34);
  LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: uVal of 0x%x = 0x%x\r\n", 0x34, start);
  // Without the full 256 bytes the list cannot be walked, so the line-based answer stands and the
  // call still succeeds.
  if (dev->config_size < 256 || start >= 256) return 0;
  uint32_t type = adapter->adapter.nic_type;
  uint32_t status = 0;
  WalkCapabilities(config, start, [&](uint32_t id, uint32_t ptr, uint32_t word) {
    LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: uVal of 0x%x = 0x%x\r\n", ptr, word);
    switch (id) {
      case 0x05:  // MSI
        // The control half sits in the upper 16 bits of the word, so bit 16 is the enable bit.
        if (IsLegacyFamily(type) && (word & (1u << 16))) {
          info->IntType = 1;
          info->Charactristic.Msi.MsiVersion = 1;
          // Both counts are stored as powers of two: a field of 2 means 4 enabled messages, and a
          // field of 3 means 8 supported ones.
          info->Charactristic.Msi.NumOfEnabledMsgs = 1u << ((word >> 20) & 0x7);
          info->Charactristic.Msi.NumOfCapableMsgs = 1u << ((word >> 17) & 0x7);
          // The data word is read at offset 12, after a 64-bit address, and the last byte used is
          // ptr + 15. The capability must therefore start at 240 or lower, or the address and data
          // stay 0.
          if (type == VT_NIC_K377 && ptr + 16 <= 256) {
            uint32_t lo = Word(config, ptr + 4), hi = Word(config, ptr + 8), data = Word(config, ptr + 12);
            LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: uVal1 of 0x%x = 0x%x\r\n", ptr + 4, lo);
            LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: uVal1 of 0x%x = 0x%x\r\n", ptr + 8, hi);
            LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: uVal1 of 0x%x = 0x%x\r\n", ptr + 12, data);
            info->Charactristic.Msi.MsgAddressLow = lo;
            info->Charactristic.Msi.MsgAddressHigh = hi;
            info->Charactristic.Msi.MsgData = static_cast<uint16_t>(data);
          }
        }
        return true;
      case 0x11:  // MSI-X
        // Here the enable bit is the top bit of the control half, bit 31 of the word.
        if (IsLegacyFamily(type) && (word & (1u << 31))) {
          info->IntType = 1;
          info->Charactristic.Msi.MsiVersion = 2;
          // The table size is stored less one: a field of 16 means 17 vectors.
          info->Charactristic.Msi.NumOfCapableMsgs = ((word >> 16) & 0x7FF) + 1;
          char* text = nullptr;
          // MSI-X has no enabled count in its capability, so it is taken from the interrupt table.
          // If that cannot be read, the walk stops with 98, and info keeps the version and the
          // supported count already set.
          if (!readProcInterruptsFile(&text)) {
            LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: failed to read /proc/interrupts");
            status = 98;
            return false;
          }
          uint32_t count = 0;
          // strtok cuts the text in place, which is fine because the buffer belongs to this call
          // and is freed after the loop.
          for (char* line = strtok(text, "\n"); line != nullptr; line = strtok(nullptr, "\n")) {
            // Each vector has its own line, so "eth1-TxRx-0" and "eth1-TxRx-1" count as 2 for
            // eth1, while a line for eth10 is left out.
            if (strstr(line, "PCI-MSI-X") == nullptr || !LineNamesInterface(line, adapter->service_name)) continue;
            ++count;
            LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: pStr = %s, NumOfEnabledMsgs = %d", line, static_cast<int>(count));
          }
          free(text);
          info->Charactristic.Msi.NumOfEnabledMsgs = count;
        }
        return true;
      case 0x01: LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: Power Management Capability\r\n"); return true;
      case 0x03: LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: VPD Capability\r\n"); return true;
      case 0x09: LogMsg(VTMAPI_LOG_INFO, "GetMsiInfo: Vendor Specific Capability\r\n"); return true;
      default: return true;
    }
  });
  return status;
}
