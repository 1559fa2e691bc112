// Driver information: adapter records from the interface inventory, filled
// from the driver's ethtool and interface requests.
#include "DriverInfo.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "Discovery.h"
#include "DiscoveryCache.h"
#include "DriverSeam.h"
#include "EthtoolOnSocket.h"
#include "IfiInfo.h"
#include "InventoryFiles.h"
#include "OsUtil.h"
#include "PlainNumbers.h"
#include "SysfsReaders.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <linux/ethtool.h>
#include <linux/mii.h>
#include <linux/sockios.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

// The comparison is by text: it is true when the request last went out under another name than the
// interface's own, so callers can log which name was tried.
bool Retried(const std::string& used, const char* ifname) { return used != ifname; }

// An MII request (SIOCGMIIPHY, SIOCGMIIREG) with the "p" retry; 0 or -1.
int DriverInfoMiiRequest(int sock, unsigned long request, const char* ifname, const mii_ioctl_data& in, mii_ioctl_data* out,
               std::string* used, int* firstErr) {
  // On return used holds the name of the last try and firstErr the error of the first one (0 when
  // it succeeded), while errno belongs to the last ioctl. The callers' log lines depend on that
  // split.
  vtdm::Driver& drv = vtdm::GetDriver();
  ifreq r;
  memset(&r, 0, sizeof r);
  vtinv::CopyText(r.ifr_name, IFNAMSIZ, ifname);
  // The MII argument travels inside the ifreq's union, where the kernel expects it for these two
  // requests; it is smaller than the union, so the copy fits.
  memcpy(&r.ifr_ifru, &in, sizeof in);
  *used = r.ifr_name;
  int rc = drv.Ioctl(sock, request, &r);
  *firstErr = rc < 0 ? errno : 0;
  // A second try is made for EOPNOTSUPP alone; with another error PutRetryName is not called and
  // the first result stands.
  if (rc < 0 && errno == EOPNOTSUPP && PutRetryName(&r, ifname)) {
    *used = r.ifr_name;
    // The argument is written again because the first request was handed this same union and may
    // have changed it.
    memcpy(&r.ifr_ifru, &in, sizeof in);
    rc = drv.Ioctl(sock, request, &r);
  }
  // out is written on success alone, so after a failure the caller still has what it put there.
  if (rc >= 0) memcpy(out, &r.ifr_ifru, sizeof *out);
  return rc;
}

// The register and PHY paths are closed while the interface is not up and
// the function is not in power state D0.
bool DriverInfoDeviceIsDown(const ADAPTER_INFO* a) {
  // Starting from 0 makes the interface count as down if GetIfconfigInfo leaves the flag
  // unwritten.
  uint32_t up = 0;
  GetIfconfigInfo(a->service_name, &up);
  // Both conditions must hold: an interface that is not up but whose function is in D0 is not
  // "down" here, and the power state is not asked at all when the interface is up.
  return !up && !IsDeviceInD0State(a);
}

// The ethtool road to the adapter's PHY: a socket, once the interface was
// asked whether the road is open, and the PHY address asked through it (kept
// in phy_addr); an invalid handle when the road is closed or the address
// cannot be read. The caller names itself in the log.
vtdm::DriverHandle OpenPhyRoad(ADAPTER_INFO* a, const char* caller) {
  // The cheap refusals come first, so no socket is opened for an adapter whose road is closed.
  if (!CanDoEthtool(a)) return vtdm::DriverHandle();
  if (DriverInfoDeviceIsDown(a)) {
    LogMsg(VTMAPI_LOG_INFO, "%s(): device is DOWN, can NOT access register through BAR.\n", caller);
    return vtdm::DriverHandle();
  }
  // The handle owns the socket: each early return below closes it, and on success it passes to the
  // caller, who keeps the road open as long as the handle lives.
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  if (!sockGuard) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() %s socket() failed! %s", caller, a->service_name, strerror(errno));
    return vtdm::DriverHandle();
  }
  mii_ioctl_data in{}, out{};
  std::string used;
  int firstErr = 0;
  int rc = DriverInfoMiiRequest(sockGuard.Get(), SIOCGMIIPHY, a->service_name, in, &out, &used, &firstErr);
  if (Retried(used, a->service_name))
    LogMsg(VTMAPI_LOG_DEBUG, "%s() %s with SIOCGMIIPHY IOCTL!! - %s, err = %d", caller, used.c_str(),
           strerror(firstErr), rc);
  if (rc < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() %s ioctl() SIOCGMIIPHY failed! %s", caller, used.c_str(), strerror(errno));
    return vtdm::DriverHandle();
  }
  // ReadMiiRegister addresses the PHY through this field, so the road has to be opened before a
  // register is read. A failed opening leaves the earlier address in place.
  a->phy_addr = out.phy_id;
  LogMsg(VTMAPI_LOG_DEBUG, "%s: phy_addr = 0x%x\n", caller, a->phy_addr);
  return sockGuard;
}

// Reads one MII register of the PHY at phy_addr over an open road; true when
// read.
bool ReadMiiRegister(ADAPTER_INFO* a, int sock, uint16_t reg, uint32_t* value) {
  mii_ioctl_data in{}, out{};
  // The address comes from the record, as OpenPhyRoad left it, and is narrowed to the 16 bits the
  // MII request has for it.
  in.phy_id = static_cast<uint16_t>(a->phy_addr);
  in.reg_num = reg;
  LogMsg(VTMAPI_LOG_DEBUG, "- Issue SIOCGMIIREG IOCTL: phy_id = 0x%x, reg_num = 0x%x\n", in.phy_id, in.reg_num);
  std::string used;
  int firstErr = 0;
  int rc = DriverInfoMiiRequest(sock, SIOCGMIIREG, a->service_name, in, &out, &used, &firstErr);
  if (Retried(used, a->service_name))
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolPhyRd() %s with SIOCGMIIREG IOCTL!! - %s, err = %d", used.c_str(),
           strerror(firstErr), rc);
  // On failure value is not written; ReadPhyId therefore tests the result before it combines the
  // registers.
  if (rc < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolPhyRd() %s ioctl() SIOCGMIIREG failed! %s", used.c_str(), strerror(errno));
    return false;
  }
  *value = out.val_out;
  return true;
}

// The NIC types whose PHY identifier is read. For other types GetPhyId and ReadDriverGenInfoLinux
// leave phy_id at 0 and report success. nic_type is set by EthtoolGetDrvInfo, which has to run
// before this answer means anything.
bool HasPhyId(const ADAPTER_INFO* a) {
  const uint32_t type = a->adapter.nic_type;
  return type == VT_NIC_K377 || type == VT_NIC_K373 || type == VT_NIC_K8V47;
}

// The PHY identifier from MII registers 2 and 3 over an open road: 0 or 28.
uint32_t ReadPhyId(ADAPTER_INFO* a, int sock) {
  uint32_t reg2 = 0, reg3 = 0;
  // Register 3 is not asked when register 2 failed, and phy_id is assigned only after both reads,
  // so a failure leaves the 0 that the callers stored beforehand.
  if (!ReadMiiRegister(a, sock, 2, &reg2) || !ReadMiiRegister(a, sock, 3, &reg3)) return 28;
  LogMsg(VTMAPI_LOG_INFO, "GetPhyId: mii_reg2_val = 0x%x, mii_reg3_val = 0x%x\n", reg2, reg3);
  // Register 2 fills bits 10 to 25, the low ten bits of register 3 fill bits 0 to 9, and its top
  // six bits move to bits 26 to 31. With reg2 = 0x0143 and reg3 = 0xBCB0 the parts are 0x50C00,
  // 0xB0 and 0x2F << 26, giving 0xBC050CB0.
  a->phy_id = ((reg2 << 10) & 0x3FFFFFF) | (reg3 & 0x3FF) | ((reg3 >> 10) << 26);
  LogMsg(VTMAPI_LOG_INFO, "GetPhyId: phy_id = 0x%x\n", a->phy_id);
  return 0;
}

// Writes twelve upper-case hex digits without separators, so the field needs 13 bytes with the
// terminator; snprintf cuts the text when size is smaller.
void MacText(const uint8_t* mac, char* out, size_t size) {
  snprintf(out, size, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

// Text of a fixed-size driver field, which need not be terminated.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The whole mask is compared, not single bits: a port advertising just 0x20 gives 8, while one
// advertising several modes, such as 0x30, gives 0.
uint32_t RequestedMedia(uint32_t advertising) {
  switch (advertising) {
    case 0x1: return 3;
    case 0x2: return 4;
    case 0x4: return 5;
    case 0x8: return 6;
    case 0x10: return 7;
    case 0x20: return 8;
    default: return 0;
  }
}

// Line-speed code and kbit/s of an ethtool speed; false for another speed.
bool LineSpeed(uint32_t mbps, uint32_t* code, uint32_t* kbps) {
  // Codes are looked up and not computed, as they do not follow the speed evenly: 1000 gives 3 and
  // 10000 gives 5. For 25000 the answer is code 7 and 25000000 kbit/s.
  static const struct {
    uint32_t mbps, code;
  } kSpeeds[] = {{10, 1}, {100, 2}, {1000, 3}, {10000, 5}, {20000, 6}, {25000, 7}, {40000, 8}, {50000, 9}, {100000, 10}};
  for (const auto& s : kSpeeds) {
    if (s.mbps == mbps) {
      *code = s.code;
      *kbps = mbps * 1000;
      return true;
    }
  }
  // Neither output has been written at this point, so the caller must choose its own value for a
  // speed outside the table.
  return false;
}

// A twisted-pair port whose supported modes include fibre is reported as 4, the same as a fibre
// port. ReadDriverGenInfoLinux later tests for 1, so this choice also decides whether it asks such
// an adapter for its PHY address.
uint32_t MediaType(uint8_t port, uint32_t supported) {
  switch (port) {
    case PORT_TP: return (supported & SUPPORTED_FIBRE) ? 4 : 1;
    case PORT_AUI: return 3;
    case PORT_FIBRE: return 4;
    case PORT_BNC: return 2;
    case PORT_DA: return 9;
    default: return 0xFFFFFFFF;
  }
}

// The highest speed among the supported modes' rows (a port with 40G and
// 25G modes reports 40G).
uint64_t MaxSpeed(uint32_t supported) {
  static const struct {
    uint32_t bits;
    uint64_t speed;
  } kRows[] = {
      {0x3, 10000000ULL},           {0xC, 100000000ULL},         {0x30, 1000000000ULL},
      {0x1000, 10000000000ULL},     {0xA0000, 10000000000ULL},   {0x400000, 20000000000ULL},
      {0x7800000, 40000000000ULL},  {0x8000000, 25000000000ULL}, {0x10000000, 50000000000ULL},
      {0x60000000, 100000000000ULL},
  };
  // Each matching row is compared with the best so far, so the order of the rows does not matter.
  // With supported = 0x1030 the 0x30 row gives 1000000000, then the 0x1000 row raises it to
  // 10000000000. The result is 0 when no row matches.
  uint64_t max = 0;
  for (const auto& r : kRows)
    if ((supported & r.bits) && r.speed > max) max = r.speed;
  return max;
}

// The driver's bus address written plainly: "bb:dd.f" (3 numbers) or
// "dddd:bb:dd.f" (4), as sscanf's "%x:%x.%x" and "%x:%x:%x.%x" read them;
// 0 for any other text, which sscanf then reads.
int PlainBusInfo(const char* text, unsigned b[4]) {
  // PlainHex moves p past the digits it read, so each test below looks at the character right
  // after a number. "3b:00.1" gives {0x3b, 0, 1} and 3; "0000:3b:00.1" gives {0, 0x3b, 0, 1} and
  // 4.
  const char* p = text;
  unsigned first, second;
  if (!vtdm::PlainHex(p, &first) || *p++ != ':' || !vtdm::PlainHex(p, &second)) return 0;
  // What follows the second number decides the form: a dot means there was no domain, a colon
  // means the first number was the domain.
  if (*p == '.') {
    ++p;
    if (!vtdm::PlainHex(p, &b[2])) return 0;
    b[0] = first;
    b[1] = second;
    return 3;
  }
  unsigned third, fourth;
  if (*p++ != ':' || !vtdm::PlainHex(p, &third) || *p++ != '.' || !vtdm::PlainHex(p, &fourth)) return 0;
  b[0] = first;
  b[1] = second;
  b[2] = third;
  b[3] = fourth;
  return 4;
}

}  // namespace

// Answers 1 when the interface is listed in the VLAN table, else 0. ifi_tmapi_print_all uses it to
// keep VLAN interfaces out of the adapter list.
int isVnic(const char* ifname) {
  if (ifname == nullptr) return 0;
  LogMsg(VTMAPI_LOG_INFO, "isVnic: ifName = %s\n", ifname);
  std::shared_ptr<const vtdisc::HostTable> vlans =
      vtdisc::ReadHostTable("/proc/net/vlan/config", vtdisc::TableKey::kFirstField);
  // A table that cannot be read, as on a host without VLAN support loaded, means that no interface
  // is a VLAN.
  if (!vlans->ok) {
    LogMsg(VTMAPI_LOG_INFO, "isVnic: fopen() failed\n");
    return 0;
  }
  for (size_t i : vlans->LinesOf(ifname)) {
    const std::string& line = vlans->lines[i];
    // The table's two heading lines are passed over, so an interface named like a word of them is
    // not taken for a VLAN.
    if (line.find("VLAN Dev name") != std::string::npos || line.find("Name-Type:") != std::string::npos) continue;
    LogMsg(VTMAPI_LOG_INFO, "%s\n", line.c_str());
    // The name is the first word before the bar: from "eth0.100   | 100 | eth0" the field is
    // "eth0.100   " and the word "eth0.100". A line without a bar is taken whole, since find then
    // answers npos.
    std::string first = line.substr(0, line.find('|'));
    size_t b = first.find_first_not_of(" \t");
    if (b == std::string::npos) continue;
    size_t e = first.find_first_of(" \t", b);
    if (first.substr(b, e == std::string::npos ? std::string::npos : e - b) == ifname) return 1;
  }
  return 0;
}

// Fills the record's driver name, versions, bus address, firmware text and NIC type from one
// ETHTOOL_GDRVINFO answer. It returns 0, or a negative value when the socket or the request
// failed; the record is then left as it was.
int EthtoolGetDrvInfo(_ADAPTER_INFO* adapter) {
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_INFO, "EthtoolGetDrvInfo: socket() failed! %s", strerror(errno));
    return -1;
  }
  ethtool_drvinfo info;
  memset(&info, 0, sizeof info);
  info.cmd = ETHTOOL_GDRVINFO;
  std::string used;
  int rc = EthtoolOnSocket(sock, adapter->service_name, &info, sizeof info, &used);
  // errno is saved before the socket is closed, because closing it could replace the value that
  // the log lines need.
  int err = errno;
  sockGuard.Reset();
  if (rc < 0) {
    if (Retried(used, adapter->service_name))
      LogMsg(VTMAPI_LOG_DEBUG, "EthtoolGetDrvInfo: ioctl() %s ETHTOOL_GDRVINFO failed! %d ", used.c_str(), err);
    else
      LogMsg(VTMAPI_LOG_DEBUG, "EthtoolGetDrvInfo: ioctl() %s ETHTOOL_GDRVINFO failed! %d, %s ", used.c_str(), err,
             strerror(err));
    return rc;
  }
  adapter->nvram_size = info.eedump_len;
  LogMsg(VTMAPI_LOG_WARNING, "EthtoolGetDrvInfo: ioctl() %s ETHTOOL_GDRVINFO, eedump_len = 0x%x\n", used.c_str(),
         info.eedump_len);
  std::string driver = FieldText(info.driver, sizeof info.driver);
  vtinv::CopyField(adapter->adapter.product_name, driver);
  vtinv::CopyField(adapter->driver_name, driver);
  LogMsg(VTMAPI_LOG_WARNING, "EthtoolGetDrvInfo: driver_name = %s\n", adapter->driver_name);

  std::string version = FieldText(info.version, sizeof info.version);
  vtinv::CopyField(adapter->adapter.driver_version, version);
  if (driver == "ozde" && version.find("[storm") != std::string::npos) {
    // "8.10.3 [storm ...]": the version ends before the blank or bracket.
    size_t n = 0;
    while (n < version.size() && n < 30 && version[n] != ' ' && version[n] != '[') ++n;
    // For "8.10.3 [storm 7]" the scan stops at the blank with n = 6, which leaves "8.10.3".
    std::string cut = version.substr(0, n);
    LogMsg(VTMAPI_LOG_INFO, "ozde Ver <%s>\n", cut.c_str());
    // The longer text is already in the field, so it is cleared first and nothing of it remains
    // behind the shortened one.
    memset(adapter->adapter.driver_version, 0, sizeof adapter->adapter.driver_version);
    vtinv::CopyField(adapter->adapter.driver_version, cut);
  }
  unsigned v[3] = {0, 0, 0};
  // The numbers are taken from the stored field and not from the driver's own text, so they follow
  // the cut made above.
  const char* text = adapter->adapter.driver_version;
  if (!(vtdm::PlainDecimal(text, &v[0]) && *text++ == '.' && vtdm::PlainDecimal(text, &v[1]) && *text++ == '.' &&
        vtdm::PlainDecimal(text, &v[2]))) {
    // The plain reader may have filled some numbers before it stopped, so all three go back to 0
    // before sscanf. sscanf leaves what it cannot read untouched: "5.1" ends as 5, 1, 0.
    v[0] = v[1] = v[2] = 0;
    sscanf(adapter->adapter.driver_version, "%u.%u.%u", &v[0], &v[1], &v[2]);
  }
  adapter->major_version_number = v[0];
  adapter->minor_version_number = v[1];
  adapter->drv_build_ver_num = v[2];

  std::string bus = FieldText(info.bus_info, sizeof info.bus_info);
  unsigned b[4];
  int cnt = PlainBusInfo(bus.c_str(), b);
  // For a four-number address this format stops at the second colon with a count of 2, which sends
  // the text on to the longer format below.
  if (cnt == 0) cnt = sscanf(bus.c_str(), "%x:%x.%x", &b[0], &b[1], &b[2]);
  // A three-number address leaves domain_no as it was. Text that fits neither form, an empty one
  // included, leaves the whole address unchanged, so a location known beforehand survives.
  if (cnt == 3) {
    adapter->bus_no = b[0];
    adapter->device_no = b[1];
    adapter->function_no = b[2];
    LogMsg(VTMAPI_LOG_INFO, "EthtoolGetDrvInfo: cnt = %d, bus = %d, dev = %d, func = %d\n", cnt, b[0], b[1], b[2]);
  } else if (cnt == 4 || (cnt = sscanf(bus.c_str(), "%x:%x:%x.%x", &b[0], &b[1], &b[2], &b[3])) == 4) {
    adapter->domain_no = b[0];
    adapter->bus_no = b[1];
    adapter->device_no = b[2];
    adapter->function_no = b[3];
    LogMsg(VTMAPI_LOG_INFO, "EthtoolGetDrvInfo: cnt = %d, domain = %d, bus = %d, dev = %d, func = %d\n", cnt, b[0],
           b[1], b[2], b[3]);
  }

  vtinv::CopyField(adapter->firmware_ver_desc, FieldText(info.fw_version, sizeof info.fw_version));
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetDrvInfo: firmware_ver_desc = %s\n", adapter->firmware_ver_desc);
  // Both markers are four characters long, which is why the copy starts at marker + 4 for either.
  // "FW 7.2 PHY:1.34" gives "1.34"; all text after the marker is taken. Without a marker the field
  // is cleared.
  const char* marker = strstr(adapter->firmware_ver_desc, "PHY:");
  if (marker == nullptr) marker = strstr(adapter->firmware_ver_desc, "phy ");
  if (marker != nullptr)
    vtinv::CopyField(adapter->ext_phy_fw_ver, marker + 4);
  else
    memset(adapter->ext_phy_fw_ver, 0, sizeof adapter->ext_phy_fw_ver);
  LogMsg(VTMAPI_LOG_INFO, "**EthtoolGetDrvInfo: pStr = 0x%x, firmware_ver_desc = 0x%x\n",
         marker != nullptr ? static_cast<unsigned>(marker - adapter->firmware_ver_desc) : 0u, 0u);
  LogMsg(VTMAPI_LOG_INFO, "**EthtoolGetDrvInfo: ext_phy_fw_ver = %s\n", adapter->ext_phy_fw_ver);

  // The type stays "not supported" unless IsNicSupported agrees, whatever the driver's name. A
  // supported adapter with a driver not named below is treated as VT_NIC_K377.
  uint32_t type = VT_NIC_NOT_SUPPORTED;
  if (IsNicSupported(adapter)) {
    if (driver == "kzx2") type = VT_NIC_K373;
    else if (driver == "kzx2x") type = VT_NIC_K8V47;
    else if (driver == "ozde") type = VT_NIC_K8YXX;
    else if (driver == "rivulet") type = VT_NIC_RIVULET;
    else type = VT_NIC_K377;
  }
  adapter->adapter.nic_type = type;
  return 0;
}

// Sends the ethtool requests one after another and keeps what each answers; a failing one does not
// stop the rest. Returns 0 when there is no socket or all four requests failed, else 1, so 1 does
// not mean that every field was filled.
int GetInfoFromEthtool(_ADAPTER_INFO* adapter) {
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_INFO, "GetInfoFromEthtool() socket() failed! %s", strerror(errno));
    return 0;
  }
  // One bit per request, so that the end of the function can tell a complete failure from a
  // partial one.
  enum { kGset = 1, kGdrvinfo = 2, kGlink = 4, kGpause = 8 };
  unsigned failed = 0;
  const char* name = adapter->service_name;
  std::string used;

  ethtool_cmd ecmd;
  memset(&ecmd, 0, sizeof ecmd);
  ecmd.cmd = ETHTOOL_GSET;
  if (EthtoolOnSocket(sock, name, &ecmd, sizeof ecmd, &used) < 0) {
    int e = errno;
    if (Retried(used, name))
      LogMsg(VTMAPI_LOG_DEBUG, "GetInfoFromEthtool() ioctl() %s ETHTOOL_GSET failed! %d ", used.c_str(), e);
    else
      LogMsg(VTMAPI_LOG_DEBUG, "GetInfoFromEthtool() ioctl() %s ETHTOOL_GSET failed! %d, %s ", used.c_str(), e,
             strerror(e));
    // The fields filled from ETHTOOL_GSET keep their earlier values in this case.
    failed |= kGset;
  } else {
    LogMsg(VTMAPI_LOG_DIAG_ERROR, "GetInfoFromEthtool: ecmd.supported = 0x%x, ecmd.advertising = 0x%x\n",
           ecmd.supported, ecmd.advertising);
    LogMsg(VTMAPI_LOG_DIAG_ERROR, "GetInfoFromEthtool: supported_flag = 0x%x\n", adapter->supported_flags);
    adapter->requested_media_type = RequestedMedia(ecmd.advertising);
    LogMsg(VTMAPI_LOG_INFO, "GetInfoFromEthtool: ecmd.speed = %d, ecmd.duplex = %d\n", ecmd.speed, ecmd.duplex);
    // The speed is split over two 16-bit fields: 100000 Mbit/s arrives as speed_hi = 1 and speed =
    // 34464, and 65536 + 34464 restores it. The low half alone would be taken for another speed.
    uint32_t speed = static_cast<uint32_t>(ecmd.speed_hi) * 65536u + ecmd.speed;
    LogMsg(VTMAPI_LOG_INFO, "service_name %s ecmd.speed 0x%X ecmd.speed_hi 0x%X speed_new %u\n", name, ecmd.speed,
           ecmd.speed_hi, speed);
    // A speed outside the table, such as the all-ones value drivers give for an unknown speed, is
    // recorded as code 0.
    if (!LineSpeed(speed, &adapter->line_speed, &adapter->line_speed_Kbps)) adapter->line_speed = 0;
    adapter->duplex_mode = ecmd.duplex == DUPLEX_HALF ? 1 : ecmd.duplex == DUPLEX_FULL ? 2 : 0;
    LogMsg(VTMAPI_LOG_INFO, "GetInfoFromEthtool: pAdapter->line_speed = 0x%x, pAdapter->duplex_mode = 0x%x\n",
           adapter->line_speed, adapter->duplex_mode);
    LogMsg(VTMAPI_LOG_INFO, "GetInfoFromEthtool: ecmd.port = 0x%x, ecmd.autoneg = 0x%x\n", ecmd.port, ecmd.autoneg);
    adapter->media_type = MediaType(ecmd.port, ecmd.supported);
    LogMsg(VTMAPI_LOG_DEBUG, "GetInfoFromEthtool() for %s: media_type = %d", name,
           static_cast<int>(adapter->media_type));
    // Taken from the supported modes and not from the current speed, so it does not depend on the
    // link being up.
    adapter->max_speed = MaxSpeed(ecmd.supported);
    LogMsg(VTMAPI_LOG_INFO, "GetInfoFromEthtool: max_speed = %llu\n",
           static_cast<unsigned long long>(adapter->max_speed));
    adapter->phy_addr = ecmd.phy_address;
    adapter->autoneg = ecmd.autoneg;
    // With autonegotiation on, no single medium is requested, so this overrides the value derived
    // from the advertised modes above and has to come after it.
    if (adapter->autoneg == 1) adapter->requested_media_type = 0;
  }

  // This call opens and closes its own socket; the one held here stays open for the requests that
  // follow.
  if (EthtoolGetDrvInfo(adapter) < 0) failed |= kGdrvinfo;

  if (CanGetEthtoolLink(adapter)) {
    ethtool_value link;
    memset(&link, 0, sizeof link);
    link.cmd = ETHTOOL_GLINK;
    if (EthtoolOnSocket(sock, name, &link, sizeof link, &used) < 0) {
      int e = errno;
      if (Retried(used, name))
        LogMsg(VTMAPI_LOG_DEBUG, "GetInfoFromEthtool() ioctl() %s ETHTOOL_GLINK failed! %s ", used.c_str(),
               strerror(e));
      else
        LogMsg(VTMAPI_LOG_DEBUG, "GetInfoFromEthtool() ioctl() %s ETHTOOL_GLINK failed! %d, %s ", used.c_str(), e,
               strerror(e));
      failed |= kGlink;
    } else {
      // 4 stands for a link that is up and 5 for one that is down. If the request fails or is not
      // sent, link_status keeps its earlier value.
      adapter->link_status = link.data ? 4 : 5;
    }
  }

  LogMsg(VTMAPI_LOG_DEBUG,
         "GetInfoFromEthtool: DO_ETHTOOL_GPAUSEPARAM ******************************************\n");
  ethtool_pauseparam pause;
  memset(&pause, 0, sizeof pause);
  pause.cmd = ETHTOOL_GPAUSEPARAM;
  if (EthtoolOnSocket(sock, name, &pause, sizeof pause, &used) < 0) {
    int e = errno;
    if (Retried(used, name))
      LogMsg(VTMAPI_LOG_DEBUG, "GetInfoFromEthtool() ioctl() %s ETHTOOL_GPAUSEPARAM failed! %s ", used.c_str(),
             strerror(e));
    else
      LogMsg(VTMAPI_LOG_DEBUG, "GetInfoFromEthtool() ioctl() %s ETHTOOL_GPAUSEPARAM failed! %d, %s ", used.c_str(), e,
             strerror(e));
    failed |= kGpause;
  } else {
    // Cleared before the bits are added, so a pause setting that has since been switched off does
    // not stay. Autonegotiated pause in both directions gives 0x80000003.
    adapter->flow_ctrl = 0;
    if (pause.autoneg) adapter->flow_ctrl |= 0x80000000u;
    if (pause.rx_pause) adapter->flow_ctrl |= 0x1;
    if (pause.tx_pause) adapter->flow_ctrl |= 0x2;
    LogMsg(VTMAPI_LOG_INFO, "GetInfoFromEthtool: autoneg = 0x%x, rx_pause = 0x%x, tx_pause = 0x%x\n", pause.autoneg,
           pause.rx_pause, pause.tx_pause);
  }
  sockGuard.Reset();

  // These fields are set whatever the requests answered, so values from an earlier call do not
  // last.
  adapter->max_xmit_link_speed = ~0ULL;
  adapter->max_rcv_link_speed = ~0ULL;
  adapter->xmit_link_speed = ~0ULL;
  adapter->rcv_link_speed = ~0ULL;
  adapter->ext_phy_config = 0;
  adapter->port_default_cfg = 0;
  return failed == (kGset | kGdrvinfo | kGlink | kGpause) ? 0 : 1;
}

// Copies one inventory entry into an adapter record, then lets the driver complete it. A result of
// 0 (a null argument, or no ethtool answer) makes ifi_tmapi_print_all drop the record.
int ifi_tmapi_print(_ADAPTER_INFO* adapter, const ifi_info* ifi) {
  if (adapter == nullptr || ifi == nullptr) return 0;
  vtinv::CopyText(adapter->service_name, sizeof adapter->service_name,
                  std::string(ifi->ifi_name, strnlen(ifi->ifi_name, sizeof ifi->ifi_name)));
  MacText(ifi->ifi_haddr, adapter->adapter.current_mac_addr, sizeof adapter->adapter.current_mac_addr);
  // The permanent address starts as a copy of the current one; EthtoolGetPermAddr replaces it when
  // the driver reports its own.
  memcpy(adapter->adapter.permanent_mac_addr, adapter->adapter.current_mac_addr,
         sizeof adapter->adapter.permanent_mac_addr);
  vtinv::CopyText(adapter->adapter.ip_addr, sizeof adapter->adapter.ip_addr, ifi->ifi_addr);
  vtinv::CopyText(adapter->adapter.subnet_mask, sizeof adapter->adapter.subnet_mask, ifi->ifi_netmask);
  // A gateway already in the record is kept; the inventory's fills an empty field only.
  if (adapter->adapter.default_gateway[0] == '\0')
    vtinv::CopyText(adapter->adapter.default_gateway, sizeof adapter->adapter.default_gateway, ifi->ifi_gateway);
  // The IPv6 blocks are copied byte for byte with the size of the record's side, so the
  // inventory's structures must keep the same layout.
  memcpy(&adapter->ipv6, &ifi->ifi_ipv6, sizeof adapter->ipv6);
  memcpy(&adapter->gateway_v6, &ifi->ifi_gateway6, sizeof adapter->gateway_v6);
  adapter->adapter.driver_loaded = ifi->ifi_flags & IFF_UP;
  adapter->mtu = static_cast<uint32_t>(ifi->ifi_mtu);
  // GetKernelVersion makes 2.4.0 into 2 * 10000 + 4 * 1000 + 0 = 24000, so the test means 2.4.0 or
  // later. An unreadable version is -1 and skips ethtool, as an MTU of 0 does; the record is then
  // kept with the inventory's data alone.
  if (ifi->ifi_mtu != 0 && GetKernelVersion() > 23999) return GetInfoFromEthtool(adapter);
  return 1;
}

// Builds the list of physical adapters from the interface inventory, so tmapi.ifi_list must have
// been filled before. One interface that fails is passed over and the rest go on; the result is 0
// in either case.
int ifi_tmapi_print_all() {
  for (const ifi_info* ifi = tmapi.ifi_list; ifi != nullptr; ifi = ifi->ifi_next) {
    LogMsg(VTMAPI_LOG_INFO, "********** ifi_tmapi_print_all: ifi_name = %s\n", ifi->ifi_name);
    // VLAN interfaces and address aliases such as "eth0:1" share an adapter that has its own
    // entry, so they get no record.
    if (isVnic(ifi->ifi_name) || strchr(ifi->ifi_name, ':') != nullptr) continue;
    ADAPTER_INFO* a = AllocateAdapter();
    if (a == nullptr) {
      LogMsg(VTMAPI_LOG_DEBUG, "ifi_tmapi_print_all() memory allocation failed");
      continue;
    }
    if (!ifi_tmapi_print(a, ifi)) {
      // The record is not in a list yet, so it has to be released here.
      FreeAdapter(a);
      continue;
    }
    // From here on the list holds the record. The handle is taken after this step, so a dropped
    // record does not use one up.
    AppendAdapterList(a, &tmapi.phy_list, &tmapi.phy_list_tail);
    TakeNextHandle(a, 1);
    LogMsg(VTMAPI_LOG_DEBUG, "handle = %d, handle_count = %d\n", static_cast<int>(a->handle),
           static_cast<int>(tmapi.handle_count));
  }
  return 0;
}

// Reads again what the driver knows of an adapter already in the list. Returns 7 when ethtool gave
// nothing, 1 without a socket, else the status of GetPermMacAddr; the fields filled before a
// failure stay filled.
uint32_t ReadDriverGenInfo(_ADAPTER_INFO* adapter) {
  LogMsg(VTMAPI_LOG_INFO, "ReadDriverGenInfo: enter\n");
  if (GetInfoFromEthtool(adapter) == 0) return 7;
  LogMsg(VTMAPI_LOG_INFO, "ReadDriverGenInfo: call GetInfoFromEthtool, returned sucessfully\n");
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_INFO, "ReadDriverGenInfo: socket() failed - sockfd = %d\n", sock);
    return 1;
  }
  ifreq r;
  memset(&r, 0, sizeof r);
  vtinv::CopyText(r.ifr_name, IFNAMSIZ, adapter->service_name);
  Ioctl(sock, SIOCGIFHWADDR, &r, "ReadDriverGenInfo");
  // sa_data holds plain chars, which may be signed: without the cast a byte such as 0x9C would be
  // widened to a negative int and printed as FFFFFF9C.
  snprintf(adapter->adapter.current_mac_addr, sizeof adapter->adapter.current_mac_addr, "%02X%02X%02X%02X%02X%02X",
           static_cast<uint8_t>(r.ifr_hwaddr.sa_data[0]), static_cast<uint8_t>(r.ifr_hwaddr.sa_data[1]),
           static_cast<uint8_t>(r.ifr_hwaddr.sa_data[2]), static_cast<uint8_t>(r.ifr_hwaddr.sa_data[3]),
           static_cast<uint8_t>(r.ifr_hwaddr.sa_data[4]), static_cast<uint8_t>(r.ifr_hwaddr.sa_data[5]));
  LogMsg(VTMAPI_LOG_INFO, "ReadDriverGenInfo: current_mac_addr = %s for %s", adapter->adapter.current_mac_addr,
         adapter->service_name);
  // The hardware address and the MTU share the ifreq's union, so it is cleared between the two
  // requests; that wipes the name too, which is why it is copied in again.
  memset(&r, 0, sizeof r);
  vtinv::CopyText(r.ifr_name, IFNAMSIZ, adapter->service_name);
  Ioctl(sock, SIOCGIFMTU, &r, "ReadDriverGenInfo");
  adapter->mtu = static_cast<uint32_t>(r.ifr_mtu);
  LogMsg(VTMAPI_LOG_INFO, "ReadDriverGenInfo: mtu = %u for %s", adapter->mtu, adapter->service_name);
  uint32_t st = GetPermMacAddr(adapter);
  if (st != 0) {
    LogMsg(VTMAPI_LOG_DIAG_ERROR, "ReadDriverGenInfo: failed in GetPermMacAddr, uRet = 0x%x\n", st);
  } else {
    // The iSCSI boot flags are set only after the permanent address was read; a failure there
    // leaves supported_flags without this step.
    SetIscsiBootFlagsForDevice(adapter);
    LogMsg(VTMAPI_LOG_DIAG_ERROR, "ReadDriverGenInfo: supported_flag = 0x%x after SetIscsiBootFlagsForDevice()\n",
           adapter->supported_flags);
  }
  LogMsg(VTMAPI_LOG_INFO, "ReadDriverGenInfo: exit\n");
  return st;
}

// The road is opened for its side effect, the address stored in phy_addr; the temporary handle
// closes the socket again at the end of the statement.
bool GetPhyAddr(_ADAPTER_INFO* adapter) { return OpenPhyRoad(adapter, "GetPhyAddr").Valid(); }

uint32_t GetPhyId(_ADAPTER_INFO* adapter) {
  // Cleared first, so a type without an identifier, or a read that fails, does not leave an old
  // one in the record.
  adapter->phy_id = 0;
  if (!HasPhyId(adapter)) return 0;
  vtdm::DriverHandle road = OpenPhyRoad(adapter, "EthtoolPhyRd");
  return road ? ReadPhyId(adapter, road.Get()) : 28;
}

uint32_t ReadDriverGenInfoLinux(_ADAPTER_INFO* adapter) {
  // The PHY address and identifier over one road: the address is asked once.
  if (CanDoEthtool(adapter)) {
    // The same handle serves ReadPhyId below. Calling GetPhyAddr and then GetPhyId would open two
    // sockets and send SIOCGMIIPHY twice.
    vtdm::DriverHandle road = OpenPhyRoad(adapter, "GetPhyAddr");
    if (!road) return 28;
    adapter->phy_id = 0;
    return HasPhyId(adapter) ? ReadPhyId(adapter, road.Get()) : 0;
  }
  // Without ethtool, the PHY address is asked only of families that serve chip register access and
  // of ports whose media_type is 1. Other adapters have nothing to read here, which counts as
  // success.
  if (!FamilyOf(adapter)->Serves(kFamilyChipRegisterAccess) || adapter->media_type != 1) return 0;
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_INFO, "ReadDriverGenInfoLinux() socket() failed! %s", strerror(errno));
    return 28;
  }
  ifreq r;
  memset(&r, 0, sizeof r);
  vtinv::CopyText(r.ifr_name, IFNAMSIZ, adapter->service_name);
  int rc = drv.Ioctl(sock, SIOCGMIIPHY, &r);
  // Saved before Reset, since closing the socket could change errno and the message below would
  // name the wrong error.
  int err = errno;
  sockGuard.Reset();
  if (rc < 0) {
    LogMsg(VTMAPI_LOG_INFO, "ReadDriverGenInfoLinux() ioctl() SIOCGMIIPHY failed! %s", strerror(err));
    return 28;
  }
  mii_ioctl_data mii;
  memcpy(&mii, &r.ifr_ifru, sizeof mii);
  adapter->phy_addr = mii.phy_id;
  LogMsg(VTMAPI_LOG_INFO, "ReadDriverGenInfoLinux: phy_addr = 0x%x\n", adapter->phy_addr);
  return GetPhyId(adapter);
}

// Asks the driver for the permanent address and stores it as twelve hex digits. Returns 0, or 28
// on failure, when the permanent address in the record is left unchanged.
uint32_t EthtoolGetPermAddr(_ADAPTER_INFO* adapter) {
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s", strerror(errno));
    return 28;
  }
  // Command, size word, then the address bytes from byte 8: 28 bytes.
  constexpr size_t kReqLen = 28;
  uint8_t req[kReqLen];
  // Builds the whole request anew for each try, because the first call was given the same buffer
  // and may have written into it.
  auto prepare = [&req]() {
    ethtool_perm_addr hdr{};
    hdr.cmd = ETHTOOL_GPERMADDR;
    hdr.size = kReqLen;
    memset(req, 0, sizeof req);
    memcpy(req, &hdr, sizeof hdr);
  };
  prepare();
  int rc = drv.Ethtool(sock, adapter->service_name, req, sizeof req);
  std::string used = adapter->service_name;
  if (rc < 0) {
    int e = errno;
    LogMsg(VTMAPI_LOG_INFO, "EthtoolGetPermAddr: errno = %d\n", e);
    // The longer name needs room for the "p" and the terminator: with IFNAMSIZ at 16, a name of 14
    // characters is tried again and one of 15 is not.
    if (e == EOPNOTSUPP && strnlen(adapter->service_name, IFNAMSIZ) + 1 < IFNAMSIZ) {
      used = std::string("p") + adapter->service_name;
      prepare();
      rc = drv.Ethtool(sock, used.c_str(), req, sizeof req);
    }
  }
  int err = errno;
  sockGuard.Reset();
  if (rc < 0) {
    LogMsg(VTMAPI_LOG_INFO, "EthtoolGetPermAddr() ioctl() %s ETHTOOL_GPERMADDR failed! %d ", used.c_str(), err);
    return 28;
  }
  // The address bytes follow the 8-byte header directly, and the first six of them are printed.
  const uint8_t* mac = req + sizeof(ethtool_perm_addr);
  MacText(mac, adapter->adapter.permanent_mac_addr, sizeof adapter->adapter.permanent_mac_addr);
  LogMsg(VTMAPI_LOG_WARNING, "EthtoolGetPermAddr(): permanent_mac_addr = %2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X\n",
         mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return 0;
}
