// The network interface inventory and the IPv4 address operations.
#include "IfiInfo.h"

#include "DiscoveryCache.h"
#include "DriverSeam.h"
#include "InventoryFiles.h"
#include "NetAddr.h"
#include "PlainNumbers.h"
#include "SysRoot.h"
#include "TextFiles.h"
#include "VtmapiLog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <net/if.h>
#include <net/route.h>
#include <string>
#include <unordered_map>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <vector>

namespace {

// The SIOCGIFCONF buffer grows by ten entries of the kernel's 40 bytes.
constexpr size_t kIfConfStep = 400;

// The dotted text of an IPv4 address (what inet_ntop writes), made by hand:
// a discovery writes a few for every interface.
void Ipv4AddressText(const in_addr& a, char (&text)[INET_ADDRSTRLEN]) {
  unsigned char b[4];
  memcpy(b, &a.s_addr, sizeof b);
  char* p = text;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) *p++ = '.';
    const unsigned v = b[i];
    if (v >= 100) *p++ = static_cast<char>('0' + v / 100);
    if (v >= 10) *p++ = static_cast<char>('0' + v / 10 % 10);
    *p++ = static_cast<char>('0' + v % 10);
  }
  *p = '\0';
}

// The dotted text of an IPv4 socket address, or empty for another family.
std::string AddrText(const sockaddr* sa) {
  if (sa->sa_family != AF_INET) return std::string();
  sockaddr_in sin;
  memcpy(&sin, sa, sizeof sin);
  char text[INET_ADDRSTRLEN];
  Ipv4AddressText(sin.sin_addr, text);
  return text;
}

// The first entry of each name of an interface table (the first 16
// characters of a name count): looked up once for every interface.
class IfConfEntries {
 public:
  explicit IfConfEntries(const ifconf* table) {
    if (table == nullptr) return;
    const size_t count = static_cast<size_t>(table->ifc_len) / sizeof(ifreq);
    const ifreq* entries = reinterpret_cast<const ifreq*>(table->ifc_buf);
    for (size_t i = 0; i < count; ++i)
      first_.emplace(std::string(entries[i].ifr_name, strnlen(entries[i].ifr_name, IFNAMSIZ)), &entries[i]);
  }
  // The table entry of an interface, or null.
  const ifreq* Find(const char* name) const {
    auto it = first_.find(std::string(name, strnlen(name, IFNAMSIZ)));
    return it == first_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string, const ifreq*> first_;  // emplace keeps the first
};

// The table entry of an interface, or a request carrying the name with
// family AF_INET in its place.
ifreq EntryOrRequest(const IfConfEntries& table, const char* name) {
  ifreq r;
  if (const ifreq* e = table.Find(name)) {
    memcpy(&r, e, sizeof r);
  } else {
    memset(&r, 0, sizeof r);
    vtinv::CopyText(r.ifr_name, IFNAMSIZ, name);
    r.ifr_addr.sa_family = AF_INET;
  }
  return r;
}

// The interface names of /proc/net/dev, in its order (lines with a colon).
bool ProcNetDevNames(std::vector<std::string>* names) {
  std::vector<std::string> lines;
  if (!vtinv::ReadPlatformLines("/proc/net/dev", &lines)) return false;
  for (const std::string& l : lines) {
    size_t colon = l.find(':');
    if (colon == std::string::npos) continue;
    size_t start = l.find_first_not_of(" \t");
    if (start >= colon) continue;
    names->push_back(l.substr(start, colon - start));
  }
  return true;
}

// The flags of an interface, 0 when they cannot be read; what was read is
// kept for the rest of the discovery.
uint16_t IfiInfoReadFlags(int sock, const char* name) {
  ifreq r;
  memset(&r, 0, sizeof r);
  vtinv::CopyText(r.ifr_name, IFNAMSIZ, name);
  if (vtdm::GetDriver().Ioctl(sock, SIOCGIFFLAGS, &r) < 0) return 0;
  const uint16_t flags = static_cast<uint16_t>(r.ifr_flags);
  vtdisc::KeepInterfaceFlags(r.ifr_name, flags);
  return flags;
}

}  // namespace

ifconf* GetIfConf(int sock, size_t expected) {
  ifconf* table = static_cast<ifconf*>(calloc(1, sizeof(ifconf)));
  if (table == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetIfConf() realloc() failed!");
    return nullptr;
  }
  vtdm::Driver& drv = vtdm::GetDriver();
  // Each request builds the whole table again, so the buffer starts a step
  // above the table's size instead of growing a step per request: above the
  // entries the caller expects, or else above the size the kernel tells when
  // asked without a buffer.
  size_t len = kIfConfStep;
  if (expected > 0)
    len = (expected * sizeof(ifreq) / kIfConfStep + 1) * kIfConfStep;
  else if (drv.Ioctl(sock, SIOCGIFCONF, table) == 0 && table->ifc_len > 0)
    len = (static_cast<size_t>(table->ifc_len) / kIfConfStep + 1) * kIfConfStep;
  for (;;) {
    char* buf = static_cast<char*>(realloc(table->ifc_buf, len));
    if (buf == nullptr) {
      LogMsg(VTMAPI_LOG_DEBUG, "GetIfConf() realloc() failed!");
      FreeIfConf(table);
      return nullptr;
    }
    memset(buf, 0, len);
    table->ifc_buf = buf;
    table->ifc_len = static_cast<int>(len);
    if (drv.Ioctl(sock, SIOCGIFCONF, table) < 0) {
      FreeIfConf(table);
      return nullptr;
    }
    // A full buffer may have cut the table short: ask again with more room.
    if (static_cast<size_t>(table->ifc_len) < len) return table;
    len += kIfConfStep;
  }
}

void FreeIfConf(ifconf* table) {
  if (table == nullptr) return;
  free(table->ifc_buf);
  free(table);
}

int IsVMwareESX() {
  std::shared_ptr<const vtdisc::HostTable> release =
      vtdisc::ReadHostTable("/etc/vmware-release", vtdisc::TableKey::kFirstWord);
  for (const std::string& l : release->lines) {
    if (l.find("VMware ESX") != std::string::npos) return 1;
  }
  return 0;
}

int CheckPhyNetDevice(const char* ifname, int* isPhy) {
  if (ifname == nullptr || isPhy == nullptr) return 0;
  *isPhy = 0;
  if (IsVMwareESX()) {
    *isPhy = 1;
    return 1;
  }
  std::string dir = std::string("/sys/class/net/") + ifname;
  DIR* d = opendir(vtdm::RootPath(dir).c_str());
  if (d == nullptr) {
    int e = errno;
    LogMsg(VTMAPI_LOG_INFO, "GetIfiInfo: scandir() failed, %s, errno = %d\n", strerror(e), e);
    return 0;
  }
  // The names are kept only for the log lines that show them.
  const bool logged = LogWrites(VTMAPI_LOG_INFO);
  std::vector<std::string> entries;
  int count = 0;
  bool hasDevice = false;
  while (dirent* e = readdir(d)) {
    ++count;
    if (strcmp(e->d_name, "device") == 0) hasDevice = true;
    if (logged) entries.push_back(e->d_name);
  }
  // The device's alias is read from the folder just listed, without walking
  // the interface's link again; its path still passes the seam, for those
  // that watch it.
  std::string alias;
  bool aliased = false;
  if (hasDevice) {
    vtdm::RootPath(dir + "/device/modalias");
    aliased = vtdm::ReadFirstLineAt(dirfd(d), "device/modalias", std::string::npos, &alias) == vtdm::FirstLine::kRead;
  }
  closedir(d);
  LogMsg(VTMAPI_LOG_INFO, "GetFileList: Directory %s has %d files\n", dir.c_str(), count);
  for (size_t i = 0; i < entries.size(); ++i)
    LogMsg(VTMAPI_LOG_INFO, "GetFileList: namelist[%d] = %s\n", static_cast<int>(i), entries[i].c_str());
  if (aliased && alias.find("pci") != std::string::npos) *isPhy = 1;
  return 1;
}

ifi_info* InitIfiInfo(int sock, const ifreq* entry, uint16_t flags, uint16_t alias) {
  if (entry == nullptr) return nullptr;
  ifi_info* ifi = static_cast<ifi_info*>(calloc(1, sizeof(ifi_info)));
  if (ifi == nullptr) return nullptr;
  memcpy(ifi->ifi_name, entry->ifr_name, sizeof ifi->ifi_name);
  ifi->ifi_name[sizeof ifi->ifi_name - 1] = '\0';
  ifi->ifi_flags = flags;
  ifi->ifi_myflags = alias;
  if (entry->ifr_addr.sa_family != AF_INET) return ifi;

  ifreq r;
  memcpy(&r, entry, sizeof r);
  // An interface without an address has no table entry: the request that
  // stands in for it carries no address, and the text stays empty.
  sockaddr_in sin;
  memcpy(&sin, &r.ifr_addr, sizeof sin);
  if (sin.sin_addr.s_addr != htonl(INADDR_ANY)) vtinv::CopyField(ifi->ifi_addr, AddrText(&r.ifr_addr));
  // A request that fails is only logged; its field stays empty.
  if (Ioctl(sock, SIOCGIFNETMASK, &r, "InitIfiInfo") >= 0) vtinv::CopyField(ifi->ifi_netmask, AddrText(&r.ifr_netmask));
  if ((flags & IFF_BROADCAST) && Ioctl(sock, SIOCGIFBRDADDR, &r, "InitIfiInfo") >= 0)
    vtinv::CopyField(ifi->ifi_brdaddr, AddrText(&r.ifr_broadaddr));
  if ((flags & IFF_POINTOPOINT) && Ioctl(sock, SIOCGIFDSTADDR, &r, "InitIfiInfo") >= 0)
    vtinv::CopyField(ifi->ifi_dstaddr, AddrText(&r.ifr_dstaddr));
  int ret = GetGatewayAddr(ifi->ifi_name, ifi->ifi_gateway);
  if (ret != 0) LogMsg(VTMAPI_LOG_INFO, "GetGatewayAddr(%s) ret=%d\n", ifi->ifi_name, ret);
  ret = GetBestIPv6Addr(ifi->ifi_name, &ifi->ifi_ipv6);
  if (ret != 0) LogMsg(VTMAPI_LOG_INFO, "GetBestIPv6Addr(%s) ret=%d\n", ifi->ifi_name, ret);
  ret = GetGatewayAddr6(ifi->ifi_name, &ifi->ifi_gateway6, &ifi->ifi_ipv6);
  if (ret != 0) LogMsg(VTMAPI_LOG_INFO, "GetGatewayAddr6(%s) ret=%d\n", ifi->ifi_name, ret);
  if (Ioctl(sock, SIOCGIFHWADDR, &r, "InitIfiInfo") >= 0) {
    memcpy(ifi->ifi_haddr, r.ifr_hwaddr.sa_data, sizeof ifi->ifi_haddr);
    uint16_t n = 0;
    while (n < sizeof ifi->ifi_haddr && ifi->ifi_haddr[n] != 0) ++n;
    ifi->ifi_hlen = n;
  }
  if (Ioctl(sock, SIOCGIFMETRIC, &r, "InitIfiInfo") >= 0) ifi->ifi_metric = r.ifr_metric;
  if (Ioctl(sock, SIOCGIFMTU, &r, "InitIfiInfo") >= 0) ifi->ifi_mtu = r.ifr_mtu;
  return ifi;
}

ifi_info* GetIfiInfo(int family, int doaliases) {
  LogMsg(VTMAPI_LOG_INFO, "GetIfiInfo: enter, family = 0x%x, doaliases = 0x%x\n", family, doaliases);
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_INFO, "GetIfiInfo: socket() failed - sockfd=%d\n", sock);
    return nullptr;
  }
  std::vector<std::string> names;
  // /proc/net/dev read directly, in its order; a missing file is what a
  // failed search of it reports.
  const bool listed = ProcNetDevNames(&names);
  // The interfaces it lists (with the loopback) and a few aliases fit the
  // first buffer of the table, which is then asked for once.
  ifconf* table = GetIfConf(sock, names.size() + 1);
  if (table == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "GetIfiInfo: GetIfConf() returned NULL\n");
    return nullptr;
  }
  if (!listed) LogMsg(VTMAPI_LOG_INFO, "GetIfiInfo(): pclose() failed.\n");

  ifi_info* head = nullptr;
  ifi_info** tail = &head;
  std::string previous;
  const IfConfEntries entries(table);
  for (const std::string& name : names) {
    ifreq entry = EntryOrRequest(entries, name.c_str());
    if (entry.ifr_addr.sa_family != family) continue;
    uint16_t alias = 0;
    if (name == previous) {
      if (!doaliases) continue;
      alias = 1;
    }
    previous = name;
    uint16_t flags = IfiInfoReadFlags(sock, entry.ifr_name);
    if (flags & (IFF_LOOPBACK | IFF_MASTER)) continue;
    int isPhy = 0;
    CheckPhyNetDevice(entry.ifr_name, &isPhy);
    if (!isPhy) continue;
    ifi_info* ifi = InitIfiInfo(sock, &entry, flags, alias);
    if (ifi == nullptr) {
      LogMsg(VTMAPI_LOG_INFO, "GetIfiInfo: pBuf out of memory\n");
      break;
    }
    *tail = ifi;
    tail = &ifi->ifi_next;
  }
  sockGuard.Reset();
  FreeIfConf(table);
  return head;
}

ifi_info* GetAllNetInfo() {
  ifi_info* list = GetIfiInfo(AF_INET, 1);
  for (ifi_info* p = list; p != nullptr; p = p->ifi_next)
    LogMsg(VTMAPI_LOG_INFO, "%s: %s %s %s\n", p->ifi_name, p->ifi_addr, p->ifi_netmask, p->ifi_gateway);
  return list;
}

void FreeIfiInfo(ifi_info* first) {
  while (first != nullptr) {
    ifi_info* next = first->ifi_next;
    free(first);
    first = next;
  }
}

int GetIfconfigInfo(const char* ifname, uint32_t* up) {
  LogMsg(VTMAPI_LOG_INFO, "GetIfconfigInfo: enter\n");
  if (up == nullptr || ifname == nullptr) return 0;
  *up = 0;
  // Flags this discovery read already stand (they were read on a socket
  // that could be had); otherwise a socket is opened and the flags read.
  char name[IFNAMSIZ];
  vtinv::CopyText(name, IFNAMSIZ, ifname);
  const uint16_t* kept = vtdisc::KeptInterfaceFlags(name);
  vtdm::DriverHandle sockGuard;
  if (kept == nullptr) {
    sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
    const int sock = sockGuard.Get();
    if (sock < 0) {
      LogMsg(VTMAPI_LOG_INFO, "GetIfconfigInfo: socket() failed - sockfd = %d\n", sock);
      return 0;
    }
  }
  // The register and PHY paths ask this before every access, so the
  // interface is asked by name: reading the whole interface table each time
  // would change nothing but the cost (its entry only named the interface).
  LogMsg(VTMAPI_LOG_INFO, "GetIfconfigInfo: ifr_name = %s\n", ifname);
  // The kernel's interface table lists IPv4 entries only, so the request by
  // name carries the family its entry would.
  LogMsg(VTMAPI_LOG_INFO, "GetIfconfigInfo: name = %s, sa_family = 0x%x\n", ifname, static_cast<unsigned>(AF_INET));
  uint16_t flags = kept != nullptr ? *kept : IfiInfoReadFlags(sockGuard.Get(), ifname);
  LogMsg(VTMAPI_LOG_INFO, "GetIfconfigInfo: ifr_flags = 0x%x, ifi_up = %d\n", flags, (flags & IFF_UP) ? 1 : 0);
  // The driver-loaded indication: the interface could be asked, whatever its
  // up flag says.
  *up = 1;
  LogMsg(VTMAPI_LOG_INFO, "GetIfconfigInfo: exit\n");
  return 0;
}

int GetIpMask(const char* ifname, char* ipAddr, char* subnetMask) {
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_INFO, "GetIpMask: socket() failed - sockfd = %d\n", sock);
    return 21;
  }
  ifreq r;
  memset(&r, 0, sizeof r);
  if (ifname != nullptr) vtinv::CopyText(r.ifr_name, IFNAMSIZ, ifname);
  LogMsg(VTMAPI_LOG_INFO, "GetIpMask:: ifr_name = %s\r\n", r.ifr_name);
  if (Ioctl(sock, SIOCGIFADDR, &r, "GetIpMask") >= 0 && ipAddr != nullptr) {
    vtinv::CopyText(ipAddr, kIfiAddrTextLen, AddrText(&r.ifr_addr));
    LogMsg(VTMAPI_LOG_INFO, "GetIpMask:: ip_addr = %s\r\n", ipAddr);
  }
  if (Ioctl(sock, SIOCGIFNETMASK, &r, "GetIpMask") >= 0 && subnetMask != nullptr) {
    vtinv::CopyText(subnetMask, kIfiAddrTextLen, AddrText(&r.ifr_netmask));
    LogMsg(VTMAPI_LOG_INFO, "GetIpMask:: subnet_mask = %s\r\n", subnetMask);
  }
  return 0;
}

int GetGatewayAddr(const char* ifname, char* gateway) {
  if (ifname == nullptr || gateway == nullptr) return -1;
  // The IPv4 routing table read directly; routes of exactly this interface.
  std::shared_ptr<const vtdisc::HostTable> routes =
      vtdisc::ReadHostTable("/proc/net/route", vtdisc::TableKey::kFirstWord);
  if (!routes->ok) {
    LogMsg(VTMAPI_LOG_INFO, "GetGatewayAddr: pclose() failed.\n");
    return -1;
  }
  for (size_t i : routes->LinesOf(ifname)) {
    if (i == 0) continue;  // the heading
    const std::string& l = routes->lines[i];
    size_t n = strlen(ifname);
    if (l.compare(0, n, ifname) != 0 || n >= l.size() || (l[n] != ' ' && l[n] != '\t')) continue;
    char iface[64], dst[64], gw[64];
    unsigned flags = 0;
    const char* p = l.c_str();
    const bool plain = vtdm::PlainWord(p, iface, 63) && vtdm::PlainWord(p, dst, 63) && vtdm::PlainWord(p, gw, 63) &&
                       (vtdm::SkipBlanks(p), vtdm::PlainHex(p, &flags));
    if (!plain && sscanf(l.c_str(), "%63s %63s %63s %x", iface, dst, gw, &flags) != 4) continue;
    if (strcmp(iface, ifname) != 0 || !(flags & RTF_UP)) continue;
    in_addr a;
    a.s_addr = static_cast<in_addr_t>(strtoul(gw, nullptr, 16));
    char text[INET_ADDRSTRLEN];
    Ipv4AddressText(a, text);
    vtinv::CopyText(gateway, kIfiAddrTextLen, text);
    if (flags & RTF_GATEWAY) return 0;
  }
  return -1;
}

int HexCharToNum(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

void HexStrToNum(const char* text, uint8_t* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return;
  size_t n = 0;
  if (text != nullptr) {
    for (const char* p = text; p[0] != '\0' && p[1] != '\0' && n + 1 < outSize; p += 2)
      out[n++] = static_cast<uint8_t>(HexCharToNum(p[0]) << 4 | HexCharToNum(p[1]));
  }
  out[n] = 0;
}
