// procfs: interface counters and addresses, routes, VLANs, interrupts and
// the kernel's identity, in the formats the kernel prints.
#include "HostWriters.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace vtdm {
namespace simhost {
namespace {

constexpr int kCpus = 4;

// A line longer than 127 characters is kept whole, not cut; a line of 100 gets 27 spaces. The
// newline is added here, so callers pass none.
std::string Pad127(const std::string& line) {
  std::string s = line;
  if (s.size() < 127) s.append(127 - s.size(), ' ');
  return s + "\n";
}

std::string Hex6(const uint8_t* a) {
  char b[40];
  for (int i = 0; i < 16; ++i) snprintf(b + 2 * i, 3, "%02x", a[i]);
  return b;
}

// Returns false for empty or malformed text and then leaves out untouched, so a caller must test
// the result before using the bytes.
bool Parse6(const std::string& text, uint8_t* out) {
  in6_addr a;
  if (text.empty() || inet_pton(AF_INET6, text.c_str(), &a) != 1) return false;
  memcpy(out, &a, 16);
  return true;
}

void LinkLocal(const Mac& m, uint8_t* out) {
  memset(out, 0, 16);
  out[0] = 0xFE;
  out[1] = 0x80;
  // The modified EUI-64 form inverts the universal/local bit and puts FF FE in the middle:
  // 00:11:22:33:44:55 becomes fe80::211:22ff:fe33:4455.
  out[8] = static_cast<uint8_t>(m[0] ^ 0x02);
  out[9] = m[1];
  out[10] = m[2];
  out[11] = 0xFF;
  out[12] = 0xFE;
  out[13] = m[3];
  out[14] = m[4];
  out[15] = m[5];
}

void Mask6(const uint8_t* in, int prefix, uint8_t* out) {
  for (int i = 0; i < 16; ++i) {
    // Bits of this byte that lie inside the prefix. With prefix 60, bytes 0 to 6 keep 8, byte 7
    // keeps 60 - 56 = 4 (mask 0xF0), and later bytes clamp to 0.
    int bits = std::max(0, std::min(8, prefix - 8 * i));
    out[i] = static_cast<uint8_t>(in[i] & (bits == 0 ? 0 : 0xFF << (8 - bits)));
  }
}

// The index, prefix, scope and flags are printed in hex, so a prefix of 64 reads 40 and 128 reads
// 80.
std::string Inet6Line(const uint8_t* a, int ifindex, int prefix, int scope, int flags, const std::string& name) {
  char b[128];
  snprintf(b, sizeof b, "%s %02x %02x %02x %02x %8s\n", Hex6(a).c_str(), ifindex, prefix, scope, flags,
           name.c_str());
  return b;
}

// The source is fixed at ::/0. Lengths and metrics are hex: 64 reads 40 and a metric of 256 reads
// 00000100.
std::string Route6Line(const uint8_t* dst, int dstLen, const uint8_t* nextHop, unsigned metric, unsigned flags,
                       const std::string& dev) {
  static const uint8_t kZero[16] = {0};
  char b[200];
  snprintf(b, sizeof b, "%s %02x %s %02x %s %08x %08x %08x %08x %8s\n", Hex6(dst).c_str(), dstLen,
           Hex6(kZero).c_str(), 0, Hex6(nextHop).c_str(), metric, 1u, 0u, flags, dev.c_str());
  return b;
}

// An IPv4 address as the kernel prints a __be32 with %08X on a little-endian host.
std::string Be32(const std::string& dotted) {
  in_addr a{};
  inet_pton(AF_INET, dotted.c_str(), &a);
  char b[16];
  snprintf(b, sizeof b, "%08X", a.s_addr);
  return b;
}

std::string Be32(uint32_t hostOrder) {
  char b[16];
  snprintf(b, sizeof b, "%08X", htonl(hostOrder));
  return b;
}

uint32_t HostOrder(const std::string& dotted) {
  in_addr a{};
  inet_pton(AF_INET, dotted.c_str(), &a);
  return ntohl(a.s_addr);
}

// Zero needs its own case because shifting a 32-bit value by 32 is undefined. A prefix of 24 gives
// 0xFFFFFF00; prefix must not exceed 32.
uint32_t MaskOf(int prefix) { return prefix <= 0 ? 0 : 0xFFFFFFFFu << (32 - prefix); }

std::string RouteLine(const std::string& dev, const std::string& dst, const std::string& gw, unsigned flags,
                      unsigned metric, const std::string& mask) {
  char b[160];
  snprintf(b, sizeof b, "%s\t%s\t%s\t%04X\t%d\t%u\t%d\t%s\t%d\t%u\t%u", dev.c_str(), dst.c_str(), gw.c_str(), flags,
           0, 0u, metric, mask.c_str(), 0, 0u, 0u);
  return Pad127(b);
}

std::string ProcDevLine(const std::string& name, const Counters& c) {
  char b[256];
  snprintf(b, sizeof b,
           "%6s: %7llu %7llu %4llu %4llu %4llu %5llu %10llu %9llu %8llu %7llu %4llu %4llu %4llu %5llu %7llu "
           "%10llu\n",
           name.c_str(), static_cast<unsigned long long>(c.rxBytes), static_cast<unsigned long long>(c.rxPackets),
           static_cast<unsigned long long>(c.rxErrors), static_cast<unsigned long long>(c.rxDropped), 0ull, 0ull,
           0ull, static_cast<unsigned long long>(c.rxMulticast), static_cast<unsigned long long>(c.txBytes),
           static_cast<unsigned long long>(c.txPackets), static_cast<unsigned long long>(c.txErrors),
           static_cast<unsigned long long>(c.txDropped), 0ull, static_cast<unsigned long long>(c.collisions), 0ull,
           0ull);
  return b;
}

struct IrqLine {
  unsigned irq;
  std::string chip, name;
  bool operator<(const IrqLine& o) const { return irq < o.irq; }
};

// A line of /proc/interrupts as the kernel prints it (four-digit numbers).
std::string IrqText(const IrqLine& l) {
  char b[200];
  int n = snprintf(b, sizeof b, "%4u: ", l.irq);
  for (int cpu = 0; cpu < kCpus; ++cpu) {
    // Puts the whole count on one CPU chosen from the number, so the text is the same on each
    // build: irq 9 counts 1000 + 333 = 1333 on CPU 1.
    unsigned long long count = cpu == static_cast<int>(l.irq % kCpus) ? 1000ull + 37ull * l.irq : 0ull;
    n += snprintf(b + n, sizeof b - static_cast<size_t>(n), "%10llu ", count);
  }
  snprintf(b + n, sizeof b - static_cast<size_t>(n), " %-16s  %s\n", l.chip.c_str(), l.name.c_str());
  return b;
}

// The names a driver gives its interrupt vectors.
std::string VectorName(const FunctionLayout& f, size_t i) {
  if (f.kind != FunctionKind::kNetwork) return f.driver + "-" + f.host + "-" + std::to_string(i);
  // The last vector carries the bare interface name: of five, 0 to 3 are TxRx-0 to TxRx-3 and 4 is
  // the name itself.
  if (f.driver == "wx3") return i + 1 == f.vectors.size() ? f.ifname : f.ifname + "-TxRx-" + std::to_string(i);
  // Vector 0 is named by PCI address, so the fp numbers trail the index by one: vector 1 is fp-0.
  if (f.driver == "ozde") return i == 0 ? "ozd_sp@pci:" + f.bdf : f.ifname + "-fp-" + std::to_string(i - 1);
  if (f.driver == "kzx2" || f.driver == "kzx2x") return i == 0 ? f.ifname : f.ifname + "-fp-" + std::to_string(i - 1);
  return f.ifname;
}

// The older first-generation driver's own procfs page of a port, one
// "Key<TAB>value" line each.
void WriteNicInfo(const HostLayout& h, const FunctionLayout& f, TreeWriter& w) {
  bool link = CarrierUp(h, f);
  char b[32];
  auto hex = [&b](const char* fmt, unsigned v) {
    snprintf(b, sizeof b, fmt, v);
    return std::string(b);
  };
  // Without MSI-X the first vector, when there is one, is the number shown; otherwise it is the
  // function's own irq.
  unsigned irq = !f.msix && !f.vectors.empty() ? f.vectors[0] : f.irq;
  const std::pair<const char*, std::string> lines[] = {
      {"PCI_Bus", hex("0x%02x", static_cast<unsigned>(f.bus))},
      {"PCI_Slot", std::to_string(f.dev)},
      {"PCI_Function", std::to_string(f.fn)},
      {"PCI_Vendor", hex("0x%04x", f.vendor)},
      {"PCI_Device_ID", hex("0x%04x", f.device)},
      {"PCI_Subsystem_Vendor", hex("0x%04x", f.subvendor)},
      {"PCI_Subsystem_ID", hex("0x%04x", f.subdevice)},
      {"PCI_Bus_Speed", "64-bit PCIX 133MHz"},
      {"Memory", hex("0x%08x", static_cast<unsigned>(f.bar0 & 0xFFFFFFFFu))},
      {"IRQ", std::to_string(irq)},
      {"Permanent_HWaddr", MacText(f.mac)},
      {"Current_HWaddr", MacText(f.mac)},
      {"Speed", link ? std::to_string(f.speedMbps) : "n/a"},
      {"Duplex", link ? "full" : "n/a"},
      {"Link", link ? "up" : "down"},
      {"Driver_Version", DriverVersion(f.driver)},
      {"State", InterfaceUp(h, f) ? "up" : "down"},
      {"Auto_Negotiate", "on"},
      {"Speed_Advertisement", "10half 10full 100half 100full 1000half 1000full"},
      {"VLAN", "off"},
      {"Wake_On_LAN", "on"},
  };
  std::string text;
  for (const auto& l : lines) text += std::string(l.first) + "\t" + l.second + "\n";
  w.File("proc/net/nicinfo/" + f.ifname + ".info", text);
}

}  // namespace

// h.desc must be set, as it is dereferenced at once. A port or VLAN that is down still gets its
// counters line but no addresses or routes.
void WriteProcFiles(const HostLayout& h, TreeWriter& w) {
  const HostDesc& d = *h.desc;
  std::vector<const FunctionLayout*> nets = NetworkFunctions(h);
  for (const FunctionLayout* f : nets)
    if (f->driver == "tqmk377") WriteNicInfo(h, *f, w);

  // proc/net/dev: the loopback interface, the ports, the VLAN interfaces.
  std::string dev =
      "Inter-|   Receive                                                |  Transmit\n"
      " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls "
      "carrier compressed\n";
  Counters lo = CountersOf(1, true);
  dev += ProcDevLine("lo", lo);
  for (const FunctionLayout* f : nets) dev += ProcDevLine(f->ifname, CountersOf(f->ifindex, InterfaceUp(h, *f)));
  for (const VlanLayout& v : h.vlans) {
    // A VLAN takes its parent's state and counts as down when no port has the parent's name.
    bool up = false;
    for (const FunctionLayout* f : nets)
      if (f->ifname == v.parent) up = InterfaceUp(h, *f);
    dev += ProcDevLine(v.name, CountersOf(v.ifindex, up));
  }
  w.File("proc/net/dev", dev);

  // IPv6 addresses and routes.
  static const uint8_t kLoopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  static const uint8_t kZero[16] = {0};
  std::string inet6 = Inet6Line(kLoopback6, 1, 128, 0x10, 0x80, "lo");
  // Default routes are gathered apart because the file lists them ahead of all subnet routes.
  std::string route6, routes4Default, routes4;
  for (const FunctionLayout* f : nets) {
    const PortDesc& p = PortOf(h, *f);
    if (!p.up) continue;
    uint8_t ll[16], global[16], net[16], gw[16];
    LinkLocal(f->mac, ll);
    if (Parse6(p.ipv6, global)) {
      inet6 += Inet6Line(global, f->ifindex, p.ipv6Prefix, 0x00, p.dhcp6 ? 0x00 : 0x80, f->ifname);
      Mask6(global, p.ipv6Prefix, net);
      route6 += Route6Line(net, p.ipv6Prefix, kZero, 256, 0x00000001, f->ifname);
      if (Parse6(p.gateway6, gw)) route6 += Route6Line(kZero, 0, gw, 1024, 0x00000003, f->ifname);
    }
    inet6 += Inet6Line(ll, f->ifindex, 64, 0x20, 0x80, f->ifname);
    uint8_t llNet[16] = {0xFE, 0x80};
    route6 += Route6Line(llNet, 64, kZero, 256, 0x00000001, f->ifname);

    if (!p.ipv4.empty()) {
      uint32_t mask = MaskOf(p.ipv4Prefix);
      routes4 += RouteLine(f->ifname, Be32(HostOrder(p.ipv4) & mask), "00000000", 0x0001, 0, Be32(mask));
      if (!p.gateway.empty())
        routes4Default += RouteLine(f->ifname, "00000000", Be32(p.gateway), 0x0003, 0, "00000000");
    }
  }
  for (const VlanLayout& v : h.vlans) {
    for (const FunctionLayout* f : nets) {
      if (f->ifname != v.parent || !PortOf(h, *f).up) continue;
      uint8_t ll[16];
      // A VLAN is given its parent's MAC and so the same link-local address, told apart by index
      // and name.
      LinkLocal(f->mac, ll);
      inet6 += Inet6Line(ll, v.ifindex, 64, 0x20, 0x80, v.name);
    }
  }
  route6 += Route6Line(kLoopback6, 128, kZero, 0, 0x80200001, "lo");
  w.File("proc/net/if_inet6", inet6);
  w.File("proc/net/ipv6_route", route6);
  w.File("proc/net/route",
         Pad127("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT") +
             routes4Default + routes4);

  // VLANs (the 8021q module's files exist once a VLAN is configured).
  if (!h.vlans.empty()) {
    std::string config = "VLAN Dev name\t | VLAN ID\nName-Type: VLAN_NAME_TYPE_RAW_PLUS_VID_NO_PAD\n";
    for (const VlanLayout& v : h.vlans) {
      char b[96];
      snprintf(b, sizeof b, "%-15s| %d  | %s\n", v.name.c_str(), v.id, v.parent.c_str());
      config += b;
      w.File("proc/net/vlan/" + v.name,
             v.name + "  VID: " + std::to_string(v.id) + "\t REORDER_HDR: 1  dev->priv_flags: 1\nDevice: " +
                 v.parent + "\n");
    }
    w.File("proc/net/vlan/config", config);
  }

  // Interrupts: the platform's, then every vector of the functions.
  std::vector<IrqLine> irqs = {
      {0, "IO-APIC-edge", "timer"}, {1, "IO-APIC-edge", "i8042"}, {8, "IO-APIC-edge", "rtc0"},
      {9, "IO-APIC-fasteoi", "acpi"}};
  for (const FunctionLayout& f : h.functions) {
    for (size_t i = 0; i < f.vectors.size(); ++i)
      irqs.push_back({f.vectors[i], f.msix ? "PCI-MSI-X-edge" : "PCI-MSI-edge", VectorName(f, i)});
  }
  std::sort(irqs.begin(), irqs.end());
  // Twelve spaces put the digit of CPU0 at character 16, where the first count of IrqText ends (6
  // + 10); each later column is 11 wide in both.
  std::string interrupts(12, ' ');
  // The NMI and LOC rows below hold four fixed counts, so a change of kCpus means changing them
  // too.
  for (int cpu = 0; cpu < kCpus; ++cpu) {
    char b[16];
    snprintf(b, sizeof b, "CPU%-8d", cpu);
    interrupts += b;
  }
  interrupts += "\n";
  for (const IrqLine& l : irqs) interrupts += IrqText(l);
  interrupts +=
      " NMI:          0          0          0          0   Non-maskable interrupts\n"
      " LOC:   48151623   48151101   48150877   48149912   Local timer interrupts\n"
      " ERR:          0\n"
      " MIS:          0\n";
  w.File("proc/interrupts", interrupts);

  // The kernel's identity.
  w.File("proc/sys/kernel/osrelease", d.kernel + "\n");
  w.File("proc/sys/kernel/hostname", d.hostname + "\n", 0644);
  w.File("proc/sys/kernel/ostype", "Linux\n");
  w.File("proc/sys/kernel/version", "#1 SMP\n");
  w.File("proc/version", "Linux version " + d.kernel + " (builder@" + d.hostname + ") #1 SMP\n");
}

}  // namespace simhost
}  // namespace vtdm
