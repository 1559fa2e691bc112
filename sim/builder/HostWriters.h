// The parts of a simulated host, each written from the resolved layout.
#ifndef VTDM_SIM_BUILDER_HOST_WRITERS_H
#define VTDM_SIM_BUILDER_HOST_WRITERS_H

#include "HostLayout.h"
#include "TreeWriter.h"

#include <cstdint>
#include <string>

namespace vtdm {
namespace simhost {

// sys/devices PCI functions and bridges, sys/bus/pci (devices, drivers,
// slots), sys/module, proc/bus/pci and the drivers' debugfs folders.
void WritePciTree(const HostLayout& h, TreeWriter& w);
// The network interfaces: sys/class/net, the interfaces' folders (under their
// PCI functions, or virtual for the loopback and VLAN interfaces).
void WriteNetTree(const HostLayout& h, TreeWriter& w);
// Storage children and functions: iscsi_host, fc_host, scsi_host,
// iscsi_transport, uio and infiniband classes.
void WriteStorageTree(const HostLayout& h, TreeWriter& w);
// The logged-in iSCSI sessions in sysfs (iscsi_session, iscsi_connection,
// their SCSI devices), the offload driver's iSCSI counters in debugfs, the
// device numbers of the LUNs' /dev nodes and the SCSI tools' answers.
// (and, through WriteFcRemotePorts, those of the FC remote ports).
void WriteIscsiSessions(const HostLayout& h, TreeWriter& w);
// The numbers of the LUNs' device nodes, shared by all SCSI transports; map
// collects the lines of "sim/dev-numbers".
struct ScsiNumbering {
  unsigned sg = 1;      // sg0 and sda are the system disk's
  unsigned disk = 1;
  unsigned tape = 0;
  std::string map;
};
// One LUN's SCSI device "<targetDir>/<hctl>" with its state, identity, device
// nodes and what the SCSI tool stand-ins answer for it.
void WriteScsiLun(TreeWriter& w, const LunDesc& l, const std::string& targetDir, const std::string& hctl,
                  ScsiNumbering& n);
// The FC side of the FCoE functions: each FC host's remote ports (its FCF
// and its rport lines, with their LUNs), vport_create and vport_delete, the
// driver's per-host counters and the FCoE controllers with their FCF entries.
void WriteFcRemotePorts(const HostLayout& h, TreeWriter& w, ScsiNumbering& n);
// proc/net (dev, if_inet6, route, ipv6_route, vlan), proc/interrupts and the
// kernel's identity under proc/sys/kernel.
void WriteProcFiles(const HostLayout& h, TreeWriter& w);
// etc (release files, host name, interface configuration, iSCSI), DHCP
// leases, and the PCI ids files.
void WriteEtcFiles(const HostLayout& h, TreeWriter& w);
// The SendTargets discovery records of the host's sendtargets lines, their
// node records and what their servers offer; dbDir is the root-relative
// folder of the iSCSI database ("var/lib/iscsi" or "etc/iscsi").
void WriteIscsiDiscovery(const HostLayout& h, TreeWriter& w, const std::string& dbDir);
// Stand-in programs for the ones the library runs (uname, netstat, iscsiadm,
// nmcli, ifup, ifdown, ip, ethtool, ...): shell scripts, and links to the
// compiled stand-in program (sim/standin) for the ones it serves.
void WriteStandIns(const HostLayout& h, TreeWriter& w);
// The iSCSI boot block of a second-generation or Morvik network function in
// its port's NVRAM (the simulated adapter already made); nothing for another
// family.
bool WriteIscsiBootBlock(const std::string& stage, const HostLayout& h, const FunctionLayout& port, std::string* err);
// The FCoE boot block that the description's fcoeboot line gives a Morvik
// network function, in its port's NVRAM (the simulated adapter already
// made); nothing for a function without a line.
bool WriteFcoeBootBlock(const std::string& stage, const HostLayout& h, const FunctionLayout& port, std::string* err);
// The values that the description's stat lines give the network function's
// driver statistics (the simulated adapter already made).
bool WriteAdapterStats(const std::string& stage, const HostLayout& h, const FunctionLayout& port, std::string* err);

// Helpers shared by the writers.
const PortDesc& PortOf(const HostLayout& h, const FunctionLayout& f);
std::string Hex16(unsigned v);               // "0x1e6b"
// The interface's state as the kernel shows it.
bool InterfaceUp(const HostLayout& h, const FunctionLayout& f);
bool CarrierUp(const HostLayout& h, const FunctionLayout& f);
// Traffic counters of an interface (sysfs statistics and proc/net/dev agree).
struct Counters {
  uint64_t rxBytes, rxPackets, rxErrors, rxDropped, rxMulticast;
  uint64_t txBytes, txPackets, txErrors, txDropped, collisions;
};
Counters CountersOf(int ifindex, bool up);
// The driver of an offload child: "kzx2i" for iSCSI, "kzx2fc" for FCoE.
std::string StorageDriverOf(const HostLayout& h, const ChildLayout& c);  // "kzx2i", "kzx2fc"

}  // namespace simhost
}  // namespace vtdm

#endif
