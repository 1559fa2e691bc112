// etc files, DHCP leases, iSCSI interface files and the PCI ids files.
#include "FirmwareTables.h"
#include "HostWriters.h"
#include "StorageStats.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>

namespace vtdm {
namespace simhost {
namespace {

// Leases run from this moment and end long after it, so that a lease is
// current whatever clock a test installs (its fake clock starts in 2023).
constexpr time_t kLeaseStart = 1700000000;           // 2023-11-14
constexpr time_t kLeaseEnd = 2145916799;             // 2037-12-31 23:59:59
constexpr time_t kExpiredLeaseEnd = 1672704000;      // 2023-01-03

bool IsRedHatLike(const std::string& os) { return os == "redhat" || os == "oracle"; }
bool IsSuseLike(const std::string& os) { return os == "suse" || os == "sles"; }

std::string DhclientTime(time_t t) {
  struct tm tm;
  gmtime_r(&t, &tm);
  char b[48];
  snprintf(b, sizeof b, "%d %04d/%02d/%02d %02d:%02d:%02d", tm.tm_wday, tm.tm_year + 1900, tm.tm_mon + 1,
           tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return b;
}

std::string DottedMask(int prefix) {
  uint32_t m = prefix <= 0 ? 0 : 0xFFFFFFFFu << (32 - prefix);
  in_addr a;
  a.s_addr = htonl(m);
  char b[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &a, b, sizeof b);
  return b;
}

std::string Broadcast(const std::string& ip, int prefix) {
  in_addr a{};
  inet_pton(AF_INET, ip.c_str(), &a);
  uint32_t m = prefix <= 0 ? 0 : 0xFFFFFFFFu << (32 - prefix);
  a.s_addr = htonl((ntohl(a.s_addr) & m) | ~m);
  char b[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &a, b, sizeof b);
  return b;
}

std::string DhclientLease(const PortDesc& p, time_t expire) {
  std::string server = p.gateway.empty() ? p.ipv4 : p.gateway;
  std::string s = "lease {\n  interface \"" + p.ifname + "\";\n  fixed-address " + p.ipv4 +
                  ";\n  option subnet-mask " + DottedMask(p.ipv4Prefix) + ";\n";
  if (!p.gateway.empty()) s += "  option routers " + p.gateway + ";\n";
  s += "  option dhcp-lease-time 86400;\n  option dhcp-server-identifier " + server + ";\n";
  s += "  renew " + DhclientTime(expire - 43200) + ";\n";
  s += "  rebind " + DhclientTime(expire - 10800) + ";\n";
  s += "  expire " + DhclientTime(expire) + ";\n}\n";
  return s;
}

void WriteRelease(const HostDesc& d, TreeWriter& w) {
  const std::string& v = d.osVersion;
  std::string major = v.substr(0, v.find('.'));
  std::string minor = v.find('.') == std::string::npos ? "0" : v.substr(v.find('.') + 1);
  std::string name, id, pretty, versionText = v;
  if (d.osKind == "redhat" || d.osKind == "oracle") {
    w.File("etc/redhat-release", "Red Hat Enterprise Linux Server release " + v + "\n");
    w.Link("etc/system-release", "etc/redhat-release");
    name = d.osKind == "oracle" ? "Oracle Linux Server" : "Red Hat Enterprise Linux Server";
    id = d.osKind == "oracle" ? "ol" : "rhel";
    if (d.osKind == "oracle") w.File("etc/oracle-release", "Oracle Linux Server release " + v + "\n");
  } else if (d.osKind == "suse") {
    w.File("etc/SuSE-release", "SUSE Linux Enterprise Server " + major + " (x86_64)\nVERSION = " + major +
                                   "\nPATCHLEVEL = " + minor + "\n");
    name = "SLES";
    id = "sles";
  } else if (d.osKind == "sles") {
    name = "SLES";
    id = "sles";
    versionText = minor == "0" ? major : major + "-SP" + minor;
  } else {
    name = "Ubuntu";
    id = "ubuntu";
    w.File("etc/debian_version", "bullseye/sid\n");
    w.File("etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=" + v + "\nDISTRIB_DESCRIPTION=\"Ubuntu " + v +
                                  "\"\n");
  }
  pretty = name + " " + versionText;
  w.File("etc/os-release", "NAME=\"" + name + "\"\nVERSION=\"" + versionText + "\"\nID=\"" + id +
                               "\"\nVERSION_ID=\"" + v + "\"\nPRETTY_NAME=\"" + pretty + "\"\n");
}

void WriteInterfaceConfig(const HostLayout& h, TreeWriter& w) {
  const std::string& os = h.desc->osKind;
  if (!IsRedHatLike(os) && !IsSuseLike(os)) return;
  for (const FunctionLayout* f : NetworkFunctions(h)) {
    const PortDesc& p = PortOf(h, *f);
    std::string text;
    if (IsRedHatLike(os)) {
      text = "DEVICE=" + p.ifname + "\nHWADDR=" + MacText(f->mac) + "\nTYPE=Ethernet\nONBOOT=" +
             (p.up ? "yes" : "no") + "\nBOOTPROTO=" + (p.dhcp ? "dhcp" : p.ipv4.empty() ? "none" : "static") + "\n";
      if (!p.dhcp && !p.ipv4.empty()) {
        text += "IPADDR=" + p.ipv4 + "\nPREFIX=" + std::to_string(p.ipv4Prefix) + "\n";
        if (!p.gateway.empty()) text += "GATEWAY=" + p.gateway + "\n";
      }
      if (p.mtu != 1500) text += "MTU=" + std::to_string(p.mtu) + "\n";
      if (!p.ipv6.empty()) {
        text += "IPV6INIT=yes\n";
        text += p.dhcp6 ? "DHCPV6C=yes\n" : "IPV6ADDR=" + p.ipv6 + "/" + std::to_string(p.ipv6Prefix) + "\n";
      }
      w.File("etc/sysconfig/network-scripts/ifcfg-" + p.ifname, text);
    } else {
      text = std::string("STARTMODE='") + (p.up ? "auto" : "off") + "'\nBOOTPROTO='" +
             (p.dhcp ? "dhcp" : "static") + "'\n";
      if (!p.dhcp && !p.ipv4.empty()) text += "IPADDR='" + p.ipv4 + "/" + std::to_string(p.ipv4Prefix) + "'\n";
      if (p.mtu != 1500) text += "MTU='" + std::to_string(p.mtu) + "'\n";
      w.File("etc/sysconfig/network/ifcfg-" + p.ifname, text);
    }
  }
  for (const VlanLayout& v : h.vlans) {
    if (IsRedHatLike(os))
      w.File("etc/sysconfig/network-scripts/ifcfg-" + v.name,
             "DEVICE=" + v.name + "\nVLAN=yes\nPHYSDEV=" + v.parent + "\nONBOOT=yes\nBOOTPROTO=none\n");
    else
      w.File("etc/sysconfig/network/ifcfg-" + v.name, "STARTMODE='auto'\nBOOTPROTO='static'\nETHERDEVICE='" +
                                                            v.parent + "'\nVLAN_ID='" + std::to_string(v.id) + "'\n");
  }
}

void WriteLeases(const HostLayout& h, TreeWriter& w) {
  const std::string& os = h.desc->osKind;
  std::string combined, v6;
  for (const FunctionLayout* f : NetworkFunctions(h)) {
    const PortDesc& p = PortOf(h, *f);
    if (p.dhcp6) {
      v6 += "lease " + p.ipv6 + "/" + std::to_string(p.ipv6Prefix) + " {\n\tRebindTime: 3600\n\tValidLifeTime: " +
            std::to_string(kLeaseEnd - kLeaseStart) + "\n\tPreferredLifeTime: " +
            std::to_string((kLeaseEnd - kLeaseStart) / 2) + "\n\tstart date: " + std::to_string(kLeaseStart) +
            "\n}\n";
    }
    if (!p.dhcp) continue;
    // An earlier lease of the same address that has run out, then the current one.
    std::string leases = DhclientLease(p, kExpiredLeaseEnd) + DhclientLease(p, kLeaseEnd);
    if (IsRedHatLike(os)) {
      w.File("var/lib/dhclient/dhclient-" + p.ifname + ".leases", leases);
    } else if (IsSuseLike(os)) {
      w.File("var/lib/dhcpcd/dhcpcd-" + p.ifname + ".info",
             "IPADDR='" + p.ipv4 + "'\nNETMASK='" + DottedMask(p.ipv4Prefix) + "'\nBROADCAST='" +
                 Broadcast(p.ipv4, p.ipv4Prefix) + "'\nGATEWAYS='" + p.gateway + "'\nINTERFACE='" + p.ifname +
                 "'\nLEASEDFROM='" + std::to_string(kLeaseStart) + "'\nLEASETIME='" +
                 std::to_string(kLeaseEnd - kLeaseStart) + "'\nRENEWALTIME='43200'\nREBINDTIME='75600'\n");
    } else {
      combined += leases;
    }
  }
  if (!combined.empty()) w.File("var/lib/dhcp/dhclient.leases", combined);
  if (!v6.empty()) w.File("var/lib/dhcpv6/client6.leases", v6);
}

void WriteIscsi(const HostLayout& h, TreeWriter& w) {
  const HostDesc& d = *h.desc;
  w.File("etc/iscsi/initiatorname.iscsi", "InitiatorName=iqn.2001-04.com.veltrin:" + d.hostname + "\n");
  // The session parameters open-iscsi offers by default.
  w.File("etc/iscsi/iscsid.conf",
         "# session parameters\nnode.startup = automatic\nnode.session.iscsi.InitialR2T = No\n"
         "node.session.iscsi.ImmediateData = Yes\nnode.session.iscsi.FirstBurstLength = 262144\n"
         "node.session.iscsi.MaxBurstLength = 16776192\n");
  std::string dir = IsRedHatLike(d.osKind) ? "var/lib/iscsi/ifaces" : "etc/iscsi/ifaces";
  w.Dir(dir);
  // The offload iface of a boot port carries the address the boot firmware
  // gave its engine (the port's own, as in the firmware record below), so
  // the boot session runs from an initiator portal of the device; the other
  // ifaces are not configured yet and have none. Each takes the VLAN, iface
  // number and MTU of its iscsi line.
  for (const ChildLayout& c : h.children) {
    if (c.kind != FunctionKind::kIscsi) continue;
    const FunctionLayout& f = h.functions[static_cast<size_t>(c.function)];
    std::string name = "kzx2i." + MacText(c.mac);
    const ChildDesc& child = PortOf(h, f).iscsi;
    std::string ip;
    for (const BootDesc& b : d.boot)
      if (b.ifname == f.ifname) ip = PortOf(h, f).ipv4;
    w.File(dir + "/" + name, "# BEGIN RECORD\niface.iscsi_ifacename = " + name + "\niface.net_ifacename = " +
                                 f.ifname + "\niface.hwaddress = " + MacText(c.mac) +
                                 (ip.empty() ? std::string() : "\niface.ipaddress = " + ip) +
                                 "\niface.transport_name = kzx2i\niface.vlan_id = " + std::to_string(child.ifaceVlan) +
                                 "\niface.vlan_priority = 0\niface.iface_num = " + std::to_string(child.ifaceNum) +
                                 "\niface.mtu = " + std::to_string(child.ifaceMtu) + "\niface.port = 0\n# END RECORD\n",
           0600);
  }
  // One session per boot target, logged in through the boot port; the
  // iscsiadm stand-in lists them and prints their statistics from these files.
  // Each boot target also has its boot firmware record (what "iscsiadm -m fw"
  // prints) and a node record on the boot port's iface.
  std::string nodes = dir.substr(0, dir.rfind('/')) + "/nodes";
  std::string fw;
  for (size_t i = 0; i < d.boot.size(); ++i) {
    std::string transport = "tcp", iface = "default", hw, ip;
    for (const ChildLayout& c : h.children)
      if (c.kind == FunctionKind::kIscsi && h.functions[static_cast<size_t>(c.function)].ifname == d.boot[i].ifname) {
        transport = "kzx2i";
        iface = "kzx2i." + MacText(c.mac);
      }
    for (const FunctionLayout& f : h.functions)
      if (f.ifname == d.boot[i].ifname) {
        hw = MacText(f.mac);
        ip = PortOf(h, f).ipv4;
      }
    std::string target = BootTargetName(d, i), address = BootTargetAddress(h, i);
    fw += "# BEGIN RECORD 2.0-874\niface.initiatorname = iqn.2001-04.com.veltrin:" + d.hostname +
          "\niface.hwaddress = " + hw + "\niface.bootproto = STATIC\niface.transport_name = " + transport +
          "\niface.ipaddress = " + ip + "\nnode.name = " + target + "\nnode.conn[0].address = " + address +
          "\nnode.conn[0].port = 3260\nnode.boot_lun = " + std::to_string(d.boot[i].lun) + "\n# END RECORD\n";
    w.File(nodes + "/" + target + "/" + address + ",3260,1/" + iface,
           "# BEGIN RECORD 2.0-874\nnode.name = " + target + "\nnode.tpgt = 1\nnode.startup = automatic\n"
           "iface.hwaddress = " + (iface == "default" ? std::string("<empty>") : hw) +
               "\niface.iscsi_ifacename = " + iface + "\niface.transport_name = " + transport +
               "\nnode.discovery_address = <empty>\nnode.discovery_port = 0\nnode.discovery_type = fw\n"
               "node.conn[0].address = " + address + "\nnode.conn[0].port = 3260\nnode.conn[0].startup = automatic\n"
               "# END RECORD\n",
           0600);
    uint64_t k = i + 1;
    // The session's counters: the values the description's iscsistat lines
    // give the session through the boot port, the others multiples of the
    // session's number, in the order of the names.
    std::string stats = "iSCSI SNMP:\n";
    const uint64_t made[] = {48213504, 1073741824, 12, 262144, 2,      1,     3,  11771, 4,  5, 13,
                             262140,   6,          7,  262100, 8,      11770, 9,  10,    14, 15};
    size_t n = 0;
    for (const std::string& name : IscsiSessionCounterNames()) {
      const uint64_t value = n < sizeof made / sizeof made[0] ? made[n] * k : 0;
      stats += name + ": " + std::to_string(GivenStat(d, StatOf::kIscsi, d.boot[i].ifname, name, value)) + "\n";
      ++n;
    }
    stats += "iSCSI Extended:\ntx_sendpage_failures: 0\nrx_discontiguous_hdr: 0\neh_abort_cnt: 0\n";
    std::string dir = "sim/iscsi/session" + std::to_string(k);
    w.File(dir + "/target", BootTargetName(d, i) + "\n");
    w.File(dir + "/address", BootTargetAddress(h, i) + "\n");
    w.File(dir + "/port", "3260\n");
    w.File(dir + "/transport", transport + "\n");
    w.File(dir + "/iface", iface + "\n");
    w.File(dir + "/initiator", ip + "\n");
    w.File(dir + "/stats", stats);
  }
  w.Dir(nodes);
  if (!fw.empty()) w.File("sim/iscsi/fw", fw);
  WriteIscsiDiscovery(h, w, nodes.substr(0, nodes.rfind('/')));
}

// The pci.ids text of some vendors: vendor, device and subsystem lines.
std::string IdsText(const HostLayout& h, bool makerOnly) {
  std::vector<VendorName> vendors = VendorNames();
  std::sort(vendors.begin(), vendors.end(),
            [](const VendorName& a, const VendorName& b) { return a.vendor < b.vendor; });
  std::map<uint16_t, std::string> vendorName;
  for (const VendorName& v : vendors) vendorName[v.vendor] = v.name;

  // Devices: the table's rows and the platform's bridges; subsystems: the adapters'.
  std::map<uint16_t, std::map<uint16_t, std::string>> devices;
  for (const DeviceRow& r : DeviceRows()) devices[r.vendor][r.device] = r.name;
  devices[kChipsetVendor][kChipsetHostBridge] = "OS-2400 Host Bridge";
  devices[kChipsetVendor][kChipsetRootPort] = "OS-2400 PCI Express Root Port";
  std::map<std::pair<uint16_t, uint16_t>, std::map<std::pair<uint16_t, uint16_t>, std::string>> subsystems;
  for (const FunctionLayout& f : h.functions) {
    auto it = devices[f.vendor].find(f.device);
    std::string product = it != devices[f.vendor].end() ? it->second : "Ethernet Controller";
    std::string name = product + " Adapter";
    if (f.subvendor != f.vendor && vendorName.count(f.subvendor)) name = vendorName[f.subvendor] + " " + name;
    subsystems[{f.vendor, f.device}][{f.subvendor, f.subdevice}] = name;
  }

  std::string out = makerOnly ? "#\n#\tAdapter names of the maker's devices\n#\n"
                              : "#\n#\tList of PCI ID's\n#\n#\tSyntax:\n#\tvendor  vendor_name\n"
                                "#\t\tdevice  device_name\t\t\t\t<-- single tab\n"
                                "#\t\t\tsubvendor subdevice  subsystem_name\t<-- two tabs\n#\n";
  char b[160];
  for (const VendorName& v : vendors) {
    bool maker = v.vendor == 0x1E6B || v.vendor == 0x1E6C;
    if (makerOnly && !maker) continue;
    snprintf(b, sizeof b, "%04x  %s\n", v.vendor, v.name);
    out += b;
    for (const auto& dev : devices[v.vendor]) {
      snprintf(b, sizeof b, "\t%04x  %s\n", dev.first, dev.second.c_str());
      out += b;
      for (const auto& sub : subsystems[{v.vendor, dev.first}]) {
        snprintf(b, sizeof b, "\t\t%04x %04x  %s\n", sub.first.first, sub.first.second, sub.second.c_str());
        out += b;
      }
    }
  }
  if (!makerOnly) out += "\n# List of known device classes\nC 02  Network controller\n\t00  Ethernet controller\n";
  return out;
}

}  // namespace

void WriteEtcFiles(const HostLayout& h, TreeWriter& w) {
  const HostDesc& d = *h.desc;
  WriteRelease(d, w);
  w.File("etc/hostname", d.hostname + "\n");
  w.File("etc/hosts", "127.0.0.1   localhost localhost.localdomain\n::1         localhost6\n");
  w.File("etc/nvme/hostnqn", "nqn.2014-08.org.nvmexpress:uuid:" + h.uuid + "\n");
  WriteInterfaceConfig(h, w);
  WriteLeases(h, w);
  WriteIscsi(h, w);

  std::string ids = IdsText(h, false);
  if (d.osKind == "ubuntu") {
    w.File("usr/share/misc/pci.ids", ids);
    w.Link("usr/share/pci.ids", "usr/share/misc/pci.ids");
  } else {
    w.File("usr/share/hwdata/pci.ids", ids);
  }
  w.File("opt/Veltrin_Corporation/vtmapilnx/vltn_pci.ids", IdsText(h, true));
}

}  // namespace simhost
}  // namespace vtdm
