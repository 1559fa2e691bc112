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
void WriteIscsiSessions(const HostLayout& h, TreeWriter& w);
// proc/net (dev, if_inet6, route, ipv6_route, vlan), proc/interrupts and the
// kernel's identity under proc/sys/kernel.
void WriteProcFiles(const HostLayout& h, TreeWriter& w);
// etc (release files, host name, interface configuration, iSCSI), DHCP
// leases, and the PCI ids files.
void WriteEtcFiles(const HostLayout& h, TreeWriter& w);
// Stand-in programs for the ones the library runs (uname, netstat, iscsiadm,
// nmcli, ifup, ifdown, ip, ethtool).
void WriteStandIns(const HostLayout& h, TreeWriter& w);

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
