// A host description: the short text from which the builder writes a
// simulated host, and its parser.
//
// One item per line; "#" starts a comment; words are separated by blanks and
// a word may be written in double quotes to hold blanks. Lines:
//
//   host <hostname>
//   os <redhat|oracle|suse|sles|ubuntu> <version>      e.g. "os redhat 7.6"
//   kernel <release>                                   what uname -r answers
//   system [manufacturer=] [product=] [version=] [serial=] [uuid=]
//   adapter <wexa|secondgen|morvik|zr4|other> [vendor=] [device=]
//           [subvendor=] [subdevice=] [rev=] [domain=] [bus=] [slot=]
//           [driver=wx3|tqmk377] [nvram=<strap>]    (the last two: wexa only;
//           tqmk377 is the older driver of a PCI-X function, nvram= the
//           NVRAM strap word, 0 for one-time-programmable configuration)
//           [npar]   (morvik and zr4: the adapter is partitioned, one
//           partition per network function taking the whole bandwidth;
//           a morvik partition carries the personality of its port line's
//           iscsi or fcoe child, one of the two at most; function N sits
//           on physical port N modulo the device's ports)
//           [mf]     (morvik: the driver runs the adapter in multi-function
//           mode, as it does by itself when it has more functions than ports)
//   port <ifname> [mac=] [ipv4=a.b.c.d/len] [gateway=] [ipv6=addr/len]
//           [gateway6=] [mtu=] [speed=] [state=up|down] [link=up|down]
//           [dhcp] [dhcp6] [module=none|sfp|qsfp]
//           [eeprom=sfp-plus-calibrated|qsfp28]
//   iscsi [host=hostN] [vlan=] [iface-num=] [mtu=]
//                                 offload iSCSI child of the port above; its
//                                 iface file's VLAN ID (0 to 4094), iface
//                                 number and MTU (0: not set)
//   fcoe [host=hostN]             offload FCoE child of the port above
//   iser                          RDMA device (iSER) of the Zr4 port above
//   storage <iscsi|fcoe> [host=hostN] [port=<ifname>]
//                                 Zr4 offload PCI function of the adapter above
//   vlan <parent-ifname> <id>     VLAN interface <parent>.<id>; on a Morvik
//                                 port the adapter's VLAN table filters the
//                                 port's VLAN IDs too (a Morvik adapter with
//                                 no VLAN interface has no VLAN table)
//   boot <ifname> [target=<iqn>] [target-ip=] [lun=]
//           [vendor-id=] [link-up-delay=] [lun-busy-retries=]
//           [dns=<a.b.c.d>,<a.b.c.d>] [chap-id=] [tcp-timestamp]
//                                 iSCSI boot NIC in the firmware boot table
//                                 (and its logged-in session), and in the
//                                 iSCSI boot block of its port's NVRAM on a
//                                 second-generation or Morvik adapter; the
//                                 block also holds the boot agent's DHCP
//                                 vendor ID (32 characters at most), its
//                                 link-up delay and LUN busy retries (0 to
//                                 255), the initiator's DNS servers and CHAP
//                                 ID (32 characters at most) and its TCP
//                                 time stamp setting
//   lun <target> <number> <disk|tape> [vendor=] [product=] [revision=]
//           [size=<MiB>] [mount=<path>]
//                                 a LUN of a boot line's target, seen through
//                                 that boot line's session (its port has an
//                                 iscsi child), or of an rport line's target
//                                 (named by its WWPN)
//   rport <ifname> <wwpn> [wwnn=] [id=] [state=online|offline]
//                                 an FC remote port (a target) of the fabric
//                                 the FCoE child of the port <ifname> (or the
//                                 Zr4 FCoE function of that port) logs into;
//                                 WWNs as 0x and 16 hexadecimal digits. Every
//                                 online FC host also sees its fabric's FCF.
//   stat <ifname> <name>=<value> ...
//                                 values of the port's driver statistics, by
//                                 the names its driver reports them under
//                                 (ethtool -S); the others keep the values
//                                 the simulated adapter starts with
//   fcoeboot <ifname> [link-up-delay=] [lun-busy-retries=] [fabric-timeout=]
//           [boot-to-target=0|1|2] [first-hdd] [hba-mode] [fip-discovery]
//           [fip-vlan=] [fip-priority=] [target0=<wwpn>,<lun>[,on]] ...
//           [target7=...]
//                                 the FCoE boot block of a Morvik port with
//                                 an fcoe child, in its port's NVRAM: the
//                                 boot agent's time-outs (0 to 255), its
//                                 choice of boot to the target (0 enabled,
//                                 1 disabled, 2 one time disabled), flags,
//                                 FIP VLAN (0 to 2047) and priority (0 to
//                                 7), and its eight boot targets (WWPN, LUN,
//                                 connect when ",on" follows); a Morvik
//                                 port without one keeps an empty block
//   vpd <ifname> product=<text> <keyword>=<text> ...
//                                 the vital product data of the Morvik or
//                                 Zr4 adapter of the port: the product name
//                                 (1 to 80 characters) and read-only
//                                 keywords (two capitals, or a capital and a
//                                 digit, not RV or RW; texts of 1 to 250) in
//                                 order, held as the VPD image of every
//                                 port's NVRAM (a Morvik's extended
//                                 directory, a Zr4's directory, which its
//                                 driver also hands out as function 0's
//                                 sysfs "vpd"); without one a Morvik's VPD
//                                 image is blank and a Zr4 lists none
//   iscsistat <ifname> <name>=<value> ...
//                                 counters of the iSCSI offload child of the
//                                 port <ifname>, by the names of the files
//                                 its driver keeps them in (login_successes
//                                 ...), and of the boot session through it
//                                 (if a boot line gives it one), by the
//                                 names iscsiadm prints them under
//                                 (txdata_octets ...); the others keep the
//                                 builder's values
//   fcoestat <ifname> <name>=<value> ...
//                                 counters of the FCoE function of the port
//                                 <ifname> (its offload child, or the Zr4
//                                 FCoE function of that port): its FC host's
//                                 statistics (rx_frames ...) and its driver's
//                                 per-host counters (FLOGICount ...)
//   sendtargets <ifname> <address> [port=] target=<iqn> [target-ip=]
//                                 a SendTargets discovery portal (port 3260
//                                 unless given) that the iscsi child of the
//                                 port <ifname> has discovered: its discovery
//                                 record, and the node record of a target its
//                                 server offers at target-ip (default: the
//                                 portal's address), port 3260, not logged
//                                 in; one line per target of a portal
//
// Numbers take 0x for hex. A port is one network PCI function of its adapter,
// in the order given; storage functions follow the ports.
#ifndef VTDM_SIM_BUILDER_HOST_DESC_H
#define VTDM_SIM_BUILDER_HOST_DESC_H

#include "DeviceTable.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vtdm {
namespace simhost {

struct ChildDesc {
  bool present = false;
  std::string host;        // SCSI host name ("host5"); empty: assigned
  // An iSCSI child's iface file: its VLAN ID, iface number and MTU.
  uint32_t ifaceVlan = 0, ifaceNum = 0, ifaceMtu = 0;
};

struct PortDesc {
  int line = 0;
  std::string ifname;
  std::string mac;         // empty: derived from the PCI address
  std::string ipv4;        // "a.b.c.d"
  int ipv4Prefix = -1;
  std::string gateway;
  std::string ipv6;        // text form
  int ipv6Prefix = -1;
  std::string gateway6;
  uint32_t mtu = 1500;
  uint32_t speedMbps = 0;  // 0: the device's highest speed
  bool up = true;
  bool linkUp = true;
  bool dhcp = false;
  bool dhcp6 = false;
  bool moduleSet = false;
  SimModule module = SimModule::kNone;
  std::string moduleFixture;  // eeprom=<name>: a named module image
  ChildDesc iscsi;
  ChildDesc fcoe;
  bool iser = false;
};

struct StorageDesc {
  int line = 0;
  FunctionKind kind = FunctionKind::kIscsi;
  std::string host;        // empty: assigned
  std::string port;        // network port it belongs to; empty: by position
};

struct AdapterDesc {
  int line = 0;
  HostFamily family = HostFamily::kOther;
  int vendor = -1, device = -1, subvendor = -1, subdevice = -1, revision = -1;
  int domain = 0;
  int bus = -1;            // -1: assigned
  int slot = -1;           // -1: assigned (1-based)
  std::string driver;      // empty: the family's driver
  long long nvramStrap = -1;  // -1: a flash part (SimAdapterDesc's default)
  bool npar = false;          // morvik, zr4: NVRAM holds a NIC partitioning configuration
  bool mf = false;            // morvik: multi-function mode
  std::vector<PortDesc> ports;
  std::vector<StorageDesc> storage;
};

struct VlanDesc {
  int line = 0;
  std::string parent;
  int id = 0;
};

struct BootDesc {
  int line = 0;
  std::string ifname;
  std::string target;
  std::string targetIp;
  uint64_t lun = 0;
  // What the boot block holds besides (none: empty, 0, off).
  std::string vendorId;
  uint32_t linkUpDelay = 0, lunBusyRetries = 0;
  std::string dns1, dns2;
  std::string chapId;
  bool tcpTimestamp = false;
};

struct LunDesc {
  int line = 0;
  std::string target;      // the IQN of a boot line's target
  uint64_t lun = 0;
  bool tape = false;
  std::string vendor = "VELTRIN";
  std::string product;     // empty: "VtStore Disk" or "VtStore Tape"
  std::string revision = "1.00";
  uint64_t sizeMiB = 10240;
  std::string mount;       // mount point of the disk's first partition; empty: none
};

struct RportDesc {
  int line = 0;
  std::string ifname;      // the port whose FC host sees it
  std::string wwpn;        // "0x" and 16 lower-case hexadecimal digits
  std::string wwnn;        // empty: the WWPN with its first digit 2 made 1
  uint32_t portId = 0;     // 0: assigned
  bool online = true;
};

struct SendTargetsDesc {
  int line = 0;
  std::string ifname;      // the port whose iscsi child discovered it
  std::string address;     // the portal's IPv4 address
  uint32_t port = 3260;
  std::string target;      // the IQN the portal's server offers
  std::string targetIp;    // where it offers it; empty: the portal's address
};

struct FcoeBootTargetDesc {
  std::string wwpn;        // "0x" and 16 hexadecimal digits; empty: none
  uint32_t lun = 0;
  bool enabled = false;
};

struct FcoeBootDesc {
  int line = 0;
  std::string ifname;
  uint32_t linkUpDelay = 0, lunBusyRetries = 0, fabricTimeout = 0;
  uint32_t bootToTarget = 1;  // the empty block's: disabled
  bool firstHdd = false, hbaMode = false, fipDiscovery = false;
  uint32_t fipVlan = 0, fipPriority = 0;
  FcoeBootTargetDesc targets[8];
};
// Whose counter a stat line gives: the port's driver, its iSCSI offload
// child or its FCoE function.
enum class StatOf { kDriver, kIscsi, kFcoe };

struct StatDesc {
  int line = 0;
  StatOf of = StatOf::kDriver;
  std::string ifname;
  std::string name;        // the counter's name where its owner keeps it
  uint64_t value = 0;
};

// The vital product data a Morvik or Zr4 adapter's NVRAM holds, named by
// one of its ports: the product name and the read-only keywords in order.
struct VpdDesc {
  int line = 0;
  std::string ifname;
  std::string product;
  std::vector<std::pair<std::string, std::string>> fields;
};

struct SystemDesc {
  std::string manufacturer = "Ostrel Systems";
  std::string product = "OS-2400 Server";
  std::string version = "1.0";
  std::string serial = "OS2400-0001";
  std::string uuid;        // empty: derived from the host name
};

struct HostDesc {
  std::string hostname = "simhost";
  std::string osKind = "redhat";
  std::string osVersion = "7.6";
  std::string kernel = "3.10.0-957.el7.x86_64";
  SystemDesc system;
  std::vector<AdapterDesc> adapters;
  std::vector<VlanDesc> vlans;
  std::vector<BootDesc> boot;
  std::vector<LunDesc> luns;
  std::vector<RportDesc> rports;
  std::vector<SendTargetsDesc> sendTargets;
  std::vector<StatDesc> stats;
  std::vector<FcoeBootDesc> fcoeBoot;
  std::vector<VpdDesc> vpd;
};

// Parses and checks a description. On failure returns false with *err of the
// form "<source>:<line>: <message>" (or "<source>: <message>").
bool ParseHostDesc(const std::string& text, const std::string& source, HostDesc* out,
                   std::string* err);

}  // namespace simhost
}  // namespace vtdm

#endif
