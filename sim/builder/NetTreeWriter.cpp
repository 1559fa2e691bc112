// The network interfaces in sysfs.
#include "HostWriters.h"

#include <cstdio>

namespace vtdm {
namespace simhost {
namespace {

// Fills one sysfs folder per interface: first the loopback, then the network functions, then the
// VLANs stacked on them. WriteNetTree gathers the values of each in an Interface, and
// WriteInterface turns that into attribute files, statistics and the sys/class/net link. A VLAN
// has no port of its own, so its MAC, MTU, speed and link state come from its parent function.
// Counters are computed from the interface index, so the same layout gives the same tree.
constexpr unsigned kIffUp = 0x1, kIffBroadcast = 0x2, kIffLoopback = 0x8, kIffMulticast = 0x1000;

std::string HexFlags(unsigned v) {
  char b[16];
  snprintf(b, sizeof b, "0x%x\n", v);
  return b;
}

// The defaults describe an Ethernet interface without a link, so callers set speed and duplex only
// when there is a carrier.
struct Interface {
  std::string dir;          // root-relative folder of the interface
  std::string name;
  std::string mac;
  int ifindex = 0, iflink = 0;
  unsigned type = 1;        // ARPHRD_ETHER
  unsigned flags = 0;
  uint32_t mtu = 1500;
  bool carrier = false;
  std::string operstate;
  long speed = -1;          // Mbit/s, -1 unknown
  std::string duplex = "unknown";
  std::string devtype;      // uevent DEVTYPE, empty for none
  uint16_t devPort = 0;
};

void WriteInterface(TreeWriter& w, const Interface& i) {
  const std::string& d = i.dir;
  w.File(d + "/address", i.mac + "\n");
  w.File(d + "/addr_assign_type", "0\n");
  w.File(d + "/addr_len", "6\n");
  w.File(d + "/broadcast", i.type == 1 ? "ff:ff:ff:ff:ff:ff\n" : "00:00:00:00:00:00\n");
  w.File(d + "/carrier", i.carrier ? "1\n" : "0\n");
  w.File(d + "/dev_id", "0x0\n");
  w.File(d + "/dev_port", std::to_string(i.devPort) + "\n");
  w.File(d + "/dormant", "0\n");
  w.File(d + "/duplex", i.duplex + "\n");
  w.File(d + "/flags", HexFlags(i.flags));
  w.File(d + "/ifalias", "\n");
  w.File(d + "/ifindex", std::to_string(i.ifindex) + "\n");
  w.File(d + "/iflink", std::to_string(i.iflink) + "\n");
  w.File(d + "/link_mode", "0\n");
  w.File(d + "/mtu", std::to_string(i.mtu) + "\n");
  w.File(d + "/netdev_group", "0\n");
  w.File(d + "/operstate", i.operstate + "\n");
  w.File(d + "/speed", std::to_string(i.speed) + "\n");
  w.File(d + "/tx_queue_len", "1000\n");
  w.File(d + "/type", std::to_string(i.type) + "\n");
  w.File(d + "/uevent", (i.devtype.empty() ? "" : "DEVTYPE=" + i.devtype + "\n") + "INTERFACE=" + i.name +
                            "\nIFINDEX=" + std::to_string(i.ifindex) + "\n");
  // The up flag decides the counters, so flags must be final before WriteInterface is called.
  Counters c = CountersOf(i.ifindex, (i.flags & kIffUp) != 0);
  const struct {
    const char* name;
    uint64_t value;
  } stats[] = {
      {"rx_bytes", c.rxBytes},     {"rx_packets", c.rxPackets}, {"rx_errors", c.rxErrors},
      {"rx_dropped", c.rxDropped}, {"multicast", c.rxMulticast}, {"tx_bytes", c.txBytes},
      {"tx_packets", c.txPackets}, {"tx_errors", c.txErrors},   {"tx_dropped", c.txDropped},
      {"collisions", c.collisions}, {"rx_crc_errors", 0},       {"rx_frame_errors", 0},
      {"rx_fifo_errors", 0},       {"rx_missed_errors", 0},     {"tx_carrier_errors", 0},
      {"tx_fifo_errors", 0},       {"rx_compressed", 0},        {"tx_compressed", 0},
  };
  for (const auto& s : stats) w.File(d + "/statistics/" + s.name, std::to_string(s.value) + "\n");
  w.Link(d + "/subsystem", "sys/class/net");
  w.Link("sys/class/net/" + i.name, d);
}

}  // namespace

// The reference points into the description behind h.desc and is valid only as long as that is.
// The adapter and port indexes are not range-checked.
const PortDesc& PortOf(const HostLayout& h, const FunctionLayout& f) {
  return h.desc->adapters[static_cast<size_t>(f.adapter)].ports[static_cast<size_t>(f.port)];
}

bool InterfaceUp(const HostLayout& h, const FunctionLayout& f) { return PortOf(h, f).up; }

// A port that is administratively down has no carrier, even if its linkUp is set.
bool CarrierUp(const HostLayout& h, const FunctionLayout& f) {
  const PortDesc& p = PortOf(h, f);
  return p.up && p.linkUp;
}

// A down interface reports all zeros. For ifindex 2, rxPackets is 1000000 + 2 * 7919 = 1015838 and
// rxBytes is 612 times that, 621692856, so bytes and packets agree.
Counters CountersOf(int ifindex, bool up) {
  Counters c{};
  if (!up) return c;
  uint64_t k = static_cast<uint64_t>(ifindex);
  c.rxPackets = 1000000 + 7919 * k;
  c.rxBytes = c.rxPackets * 612;
  c.rxMulticast = 1200 + k;
  c.txPackets = 800000 + 6983 * k;
  c.txBytes = c.txPackets * 488;
  return c;
}

void WriteNetTree(const HostLayout& h, TreeWriter& w) {
  Interface lo;
  lo.dir = "sys/devices/virtual/net/lo";
  lo.name = "lo";
  lo.mac = "00:00:00:00:00:00";
  lo.ifindex = lo.iflink = 1;
  lo.type = 772;  // ARPHRD_LOOPBACK
  lo.flags = kIffUp | kIffLoopback;
  lo.mtu = 65536;
  lo.carrier = true;
  lo.operstate = "unknown";
  WriteInterface(w, lo);

  for (const FunctionLayout* f : NetworkFunctions(h)) {
    const PortDesc& p = PortOf(h, *f);
    Interface i;
    i.dir = f->sysPath + "/net/" + f->ifname;
    i.name = f->ifname;
    i.mac = MacText(f->mac);
    i.ifindex = i.iflink = f->ifindex;
    // An up port shows 0x1003, a down one 0x1002.
    i.flags = (p.up ? kIffUp : 0) | kIffBroadcast | kIffMulticast;
    i.mtu = p.mtu;
    i.carrier = CarrierUp(h, *f);
    i.operstate = i.carrier ? "up" : "down";
    if (i.carrier) {
      i.speed = f->speedMbps;
      i.duplex = "full";
    }
    // The port index counts from 0 within the adapter, so it tells apart the ports of one adapter.
    i.devPort = static_cast<uint16_t>(f->port);
    WriteInterface(w, i);
    // Only interfaces of PCI functions get a device link; the loopback and the VLANs have none.
    w.Link(i.dir + "/device", f->sysPath);
  }

  for (const VlanLayout& v : h.vlans) {
    const FunctionLayout* parent = nullptr;
    for (const FunctionLayout* f : NetworkFunctions(h))
      if (f->ifname == v.parent) parent = f;
    Interface i;
    i.dir = "sys/devices/virtual/net/" + v.name;
    i.name = v.name;
    i.mac = MacText(parent->mac);
    i.ifindex = v.ifindex;
    // Unlike a physical interface, whose iflink is its own index, a VLAN points at its parent's.
    i.iflink = v.parentIfindex;
    bool up = InterfaceUp(h, *parent);
    i.flags = (up ? kIffUp : 0) | kIffBroadcast | kIffMulticast;
    i.mtu = PortOf(h, *parent).mtu;
    i.carrier = CarrierUp(h, *parent);
    // A VLAN without carrier reports lowerlayerdown, since the missing link is the parent's.
    i.operstate = i.carrier ? "up" : "lowerlayerdown";
    if (i.carrier) {
      i.speed = parent->speedMbps;
      i.duplex = "full";
    }
    i.devtype = "vlan";
    WriteInterface(w, i);
    std::string parentDir = parent->sysPath + "/net/" + parent->ifname;
    // The two links are a pair, so the stacking can be followed from either end: lower_ leads to
    // the parent, upper_ back to the VLAN.
    w.Link(i.dir + "/lower_" + parent->ifname, parentDir);
    w.Link(parentDir + "/upper_" + v.name, i.dir);
  }
}

}  // namespace simhost
}  // namespace vtdm
