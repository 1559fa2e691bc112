// Interface, MII and private ioctls of the simulated adapters.
#include "ChipRegs.h"
#include "SimRequests.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/mii.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>

namespace vtdm {
namespace sim {
namespace {

// Shares one fault name, "siocdevprivate", for all its sub-commands; Private tells them apart by
// the first word of the request's data.
constexpr unsigned long kPrivateIoctl = SIOCDEVPRIVATE + 7;

// Private ioctl sub-commands of the first-generation driver.
enum : uint32_t {
  kPrivRegRead = 8,
  kPrivRegWrite = 9,
  kPrivMemRead = 10,
  kPrivMemWrite = 11,
  kPrivIntTest = 16,
  kPrivLoopbackTest = 37,
};

// The flag bits SIOCSIFFLAGS may alter. Others, such as IFF_RUNNING or IFF_BROADCAST, keep their
// stored value whatever the caller passes.
constexpr uint32_t kChangeableFlags = IFF_UP | IFF_PROMISC | IFF_ALLMULTI | IFF_DEBUG |
                                      IFF_NOTRAILERS | IFF_NOARP | IFF_DYNAMIC | IFF_MULTICAST |
                                      IFF_PORTSEL | IFF_AUTOMEDIA;

struct IoctlName {
  unsigned long request;
  const char* name;
};

// Doubles as the list of accepted requests: SimIfIoctl answers ENOTTY for one without a row before
// it reaches its switch, so a new case there needs a row here too.
constexpr IoctlName kNames[] = {
    {SIOCGIFFLAGS, "siocgifflags"},     {SIOCSIFFLAGS, "siocsifflags"},
    {SIOCGIFADDR, "siocgifaddr"},       {SIOCSIFADDR, "siocsifaddr"},
    {SIOCGIFNETMASK, "siocgifnetmask"}, {SIOCSIFNETMASK, "siocsifnetmask"},
    {SIOCGIFBRDADDR, "siocgifbrdaddr"}, {SIOCSIFBRDADDR, "siocsifbrdaddr"},
    {SIOCGIFDSTADDR, "siocgifdstaddr"}, {SIOCGIFMTU, "siocgifmtu"},
    {SIOCSIFMTU, "siocsifmtu"},         {SIOCGIFHWADDR, "siocgifhwaddr"},
    {SIOCSIFHWADDR, "siocsifhwaddr"},   {SIOCGIFMETRIC, "siocgifmetric"},
    {SIOCGIFINDEX, "siocgifindex"},     {SIOCGIFTXQLEN, "siocgiftxqlen"},
    {SIOCGMIIPHY, "siocgmiiphy"},       {SIOCGMIIREG, "siocgmiireg"},
    {SIOCSMIIREG, "siocsmiireg"},       {kPrivateIoctl, "siocdevprivate"},
};

const char* RequestName(unsigned long request) {
  for (const IoctlName& n : kNames)
    if (n.request == request) return n.name;
  return nullptr;
}

bool ParseIp(const std::string& s, in_addr* a) {
  return !s.empty() && inet_pton(AF_INET, s.c_str(), a) == 1;
}

std::string IpText(in_addr a) {
  char b[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &a, b, sizeof b);
  return b;
}

// The interface's own address is parsed first, so a stored netmask or broadcast is not reported
// while there is no address. The second parse then overwrites a with the value asked for.
int GetAddr(SimPort& p, const char* key, sockaddr* out) {
  in_addr a;
  if (!ParseIp(p.Get("addr"), &a) || !ParseIp(p.Get(key), &a)) return EADDRNOTAVAIL;
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr = a;
  memcpy(out, &sin, sizeof sin);
  return 0;
}

// Serves three requests. Only SIOCSIFADDR works without an address already stored; netmask and
// broadcast answer EADDRNOTAVAIL until there is one.
int SetAddr(SimPort& p, unsigned long request, const sockaddr* in) {
  sockaddr_in sin;
  memcpy(&sin, in, sizeof sin);
  if (sin.sin_family != AF_INET) return EINVAL;
  // Host byte order, so that the class limits and the mask arithmetic below work on plain numbers.
  uint32_t a = ntohl(sin.sin_addr.s_addr);
  in_addr cur;
  if (request == SIOCSIFADDR) {
    p.Set("addr", IpText(sin.sin_addr));
    in_addr m;
    if (!ParseIp(p.Get("netmask"), &m)) {
      // The classful mask, as the kernel gives a new address without one.
      uint32_t mask = a < 0x80000000u ? 0xFF000000u : a < 0xC0000000u ? 0xFFFF0000u : 0xFFFFFF00u;
      m.s_addr = htonl(mask);
      p.Set("netmask", IpText(m));
    }
    in_addr bc;
    bc.s_addr = htonl(a | ~ntohl(m.s_addr));
    p.Set("broadcast", IpText(bc));
    return 0;
  }
  if (!ParseIp(p.Get("addr"), &cur)) return EADDRNOTAVAIL;
  if (request == SIOCSIFNETMASK) {
    uint32_t inv = ~a;
    if (inv & (inv + 1)) return EINVAL;  // not contiguous
    p.Set("netmask", IpText(sin.sin_addr));
    return 0;
  }
  p.Set("broadcast", IpText(sin.sin_addr));
  return 0;
}

// Register values for a PHY nobody has written to; MiiRead uses one only when no "mii.N" value is
// stored.
uint16_t MiiDefault(SimPort& p, unsigned reg) {
  switch (reg) {
    case MII_BMCR: return BMCR_ANENABLE | BMCR_FULLDPLX | BMCR_SPEED1000;
    case MII_BMSR:
      return BMSR_100FULL | BMSR_100HALF | BMSR_10FULL | BMSR_10HALF | BMSR_ESTATEN |
             BMSR_ANEGCOMPLETE | BMSR_ANEGCAPABLE | BMSR_ERCAP | (p.LinkUp() ? BMSR_LSTATUS : 0);
    case MII_PHYSID1: return p.family().phyId[0];
    case MII_PHYSID2: return p.family().phyId[1];
    case MII_ADVERTISE: return ADVERTISE_ALL | ADVERTISE_CSMA | ADVERTISE_PAUSE_CAP;
    case MII_LPA: return LPA_LPACK | ADVERTISE_ALL | ADVERTISE_CSMA | ADVERTISE_PAUSE_CAP;
    case MII_CTRL1000: return ADVERTISE_1000FULL;
    case MII_STAT1000: return LPA_1000FULL;
    default: return 0;
  }
}

// An address with no PHY reads as all ones, like an undriven MDIO bus. The register number wraps
// to 0..31 and is decimal in the key, so register 4 is "mii.4", the same key Mii writes.
uint16_t MiiRead(SimPort& p, unsigned phy, unsigned reg) {
  if (phy != p.desc().phyAddr) return 0xFFFF;
  reg &= 0x1F;
  uint16_t v = static_cast<uint16_t>(p.U("mii." + std::to_string(reg), MiiDefault(p, reg)));
  // The link bit follows the present link even when a written BMSR value is stored.
  if (reg == MII_BMSR) v = (v & ~BMSR_LSTATUS) | (p.LinkUp() ? BMSR_LSTATUS : 0);
  return v;
}

// The MII data lies over the ifreq's union, so it is copied out, worked on and copied back for the
// reads; a write returns without changing the caller's structure.
int Mii(SimPort& p, unsigned long request, ifreq* ifr) {
  if (!p.family().mii) return EOPNOTSUPP;
  mii_ioctl_data m;
  memcpy(&m, &ifr->ifr_ifru, sizeof m);
  // Replacing the caller's PHY address here makes the register read below reach the PHY that
  // exists.
  if (request == SIOCGMIIPHY) m.phy_id = static_cast<uint16_t>(p.desc().phyAddr);
  if (request == SIOCSMIIREG) {
    if (m.phy_id != p.desc().phyAddr) return 0;  // no PHY there: the write goes nowhere
    unsigned reg = m.reg_num & 0x1F;
    uint16_t v = m.val_in;
    if (reg == MII_BMCR) v &= ~BMCR_RESET;  // reset completes at once
    p.Set("mii." + std::to_string(reg), Hex(v));
    return 0;
  }
  // SIOCGMIIPHY answers the register of reg_num too, as the kernel's does.
  m.val_out = MiiRead(p, m.phy_id, m.reg_num);
  memcpy(&ifr->ifr_ifru, &m, sizeof m);
  return 0;
}

// The request's data holds the sub-command at byte 0, an offset at byte 8 and a value at byte 12.
// A register or memory read returns its word at byte 12.
int Private(SimPort& p, ifreq* ifr) {
  if (!p.family().privateIoctl) return EOPNOTSUPP;
  uint8_t* u = reinterpret_cast<uint8_t*>(&ifr->ifr_ifru);
  uint32_t sub, off, val;
  memcpy(&sub, u, 4);
  memcpy(&off, u + 8, 4);
  memcpy(&val, u + 12, 4);
  switch (sub) {
    case kPrivRegRead:
    case kPrivMemRead:
      // The offset is unsigned and must be a multiple of 4; the upper limit leaves room for a
      // whole word at the end of the window.
      if (off % 4 || off > kSimBar0Size - 4) return EINVAL;
      val = p.ReadReg(0, off);
      memcpy(u + 12, &val, 4);
      return 0;
    case kPrivRegWrite:
    case kPrivMemWrite:
      if (off % 4 || off > kSimBar0Size - 4) return EINVAL;
      p.WriteReg(0, off, val);
      return 0;
    // The verdict goes back at byte 8 as 1 for pass or 0 for failure, and the ioctl itself
    // succeeds either way. The loopback test below reports failure through its return code
    // instead.
    case kPrivIntTest: {
      uint32_t pass = p.U("int_test_fail") ? 0 : 1;
      memcpy(u + 8, &pass, 4);
      return 0;
    }
    case kPrivLoopbackTest:
      // What the test was asked for: its kind and speed bytes.
      p.Set("loopback_test", std::to_string(u[8]) + "," + std::to_string(u[9]));
      return p.U("loopback_test_fail") ? EIO : 0;
    case 12: case 13: case 14: case 15: case 20:
      p.SetU("loopback_mode", sub);
      if (sub == 20) p.Set("loopback_value", Hex(off));  // the word at offset 8
      return 0;
    default:
      return EINVAL;
  }
}

}  // namespace

// Returns 0 or a positive errno value; results go into the caller's ifreq.
int SimIfIoctl(SimPort& p, unsigned long request, void* arg) {
  ifreq* ifr = static_cast<ifreq*>(arg);
  const char* name = RequestName(request);
  if (name == nullptr) return ENOTTY;
  // An injected fault returns before the request is carried out, so a failed set leaves the stored
  // settings as they were.
  if (int e = p.Fault("ioctl.", name)) return e;
  switch (request) {
    case SIOCGIFFLAGS:
      ifr->ifr_flags = static_cast<short>(p.IfFlags());
      return 0;
    case SIOCSIFFLAGS: {
      uint32_t cur = static_cast<uint32_t>(p.U("ifflags"));
      uint32_t req = static_cast<uint16_t>(ifr->ifr_flags);
      // With 0x1043 stored and 0x1002 requested, 0x0042 is kept and 0x1000 taken, giving 0x1042:
      // the interface goes down and IFF_RUNNING stays in the stored word.
      p.Set("ifflags", Hex((cur & ~kChangeableFlags) | (req & kChangeableFlags)));
      return 0;
    }
    case SIOCGIFADDR: return GetAddr(p, "addr", &ifr->ifr_addr);
    // The destination address is answered with the interface's own address.
    case SIOCGIFDSTADDR: return GetAddr(p, "addr", &ifr->ifr_dstaddr);
    case SIOCGIFNETMASK: return GetAddr(p, "netmask", &ifr->ifr_netmask);
    case SIOCGIFBRDADDR: return GetAddr(p, "broadcast", &ifr->ifr_broadaddr);
    case SIOCSIFADDR: return SetAddr(p, request, &ifr->ifr_addr);
    case SIOCSIFNETMASK: return SetAddr(p, request, &ifr->ifr_netmask);
    case SIOCSIFBRDADDR: return SetAddr(p, request, &ifr->ifr_broadaddr);
    case SIOCGIFMTU:
      ifr->ifr_mtu = static_cast<int>(p.U("mtu", 1500));
      return 0;
    case SIOCSIFMTU:
      // Negative values fail the first test, so the cast in the second never turns one into a
      // large MTU.
      if (ifr->ifr_mtu < 68 || static_cast<uint32_t>(ifr->ifr_mtu) > p.family().mtuMax)
        return EINVAL;
      p.SetU("mtu", static_cast<uint64_t>(ifr->ifr_mtu));
      return 0;
    case SIOCGIFHWADDR: {
      uint8_t mac[6] = {};
      ParseMac(p.Get("mac"), mac);
      memset(&ifr->ifr_hwaddr, 0, sizeof ifr->ifr_hwaddr);
      ifr->ifr_hwaddr.sa_family = ARPHRD_ETHER;
      memcpy(ifr->ifr_hwaddr.sa_data, mac, 6);
      return 0;
    }
    case SIOCSIFHWADDR: {
      if (ifr->ifr_hwaddr.sa_family != ARPHRD_ETHER) return EINVAL;
      uint8_t mac[6];
      memcpy(mac, ifr->ifr_hwaddr.sa_data, 6);
      bool zero = !(mac[0] | mac[1] | mac[2] | mac[3] | mac[4] | mac[5]);
      // Bit 0 of the first byte marks a group address, which no interface may own:
      // 01:00:5e:00:00:01 is refused, 02:00:00:00:00:01 accepted.
      if (zero || (mac[0] & 1)) return EADDRNOTAVAIL;
      p.Set("mac", FormatMac(mac));
      return 0;
    }
    case SIOCGIFMETRIC:
      ifr->ifr_metric = 0;
      return 0;
    case SIOCGIFINDEX:
      ifr->ifr_ifindex = static_cast<int>(p.ifindex());
      return 0;
    case SIOCGIFTXQLEN:
      ifr->ifr_qlen = 1000;
      return 0;
    case SIOCGMIIPHY:
    case SIOCGMIIREG:
    case SIOCSMIIREG:
      return Mii(p, request, ifr);
    case kPrivateIoctl:
      return Private(p, ifr);
    default:
      return ENOTTY;
  }
}

}  // namespace sim
}  // namespace vtdm
