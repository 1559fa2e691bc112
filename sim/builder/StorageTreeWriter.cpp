// Storage children and functions in sysfs: SCSI, iSCSI and FC hosts, the
// iSCSI transports, the offload devices bound to the user-space I/O driver
// and the RDMA devices.
#include "HostWriters.h"
#include "StorageStats.h"

#include <cstdio>
#include <set>

namespace vtdm {
namespace simhost {
namespace {

// Whole thousands print without a decimal, so 10000 gives "10 Gbit" and 2500 gives "2.5 Gbit".
// Further digits are cut, not rounded: 1050 gives "1.0 Gbit".
std::string SpeedText(uint32_t mbps) {
  char b[24];
  if (mbps % 1000 == 0) snprintf(b, sizeof b, "%u Gbit\n", mbps / 1000);
  else snprintf(b, sizeof b, "%u.%u Gbit\n", mbps / 1000, mbps % 1000 / 100);
  return b;
}

// Builds a 64-bit name from a 16-bit prefix and the six MAC bytes: 0x2000 with 00:11:22:33:44:55
// gives 0x2000001122334455. The prefix is what tells node, port and fabric names of one MAC apart.
std::string Wwn(unsigned prefix, const Mac& m) {
  char b[24];
  snprintf(b, sizeof b, "0x%04x%02x%02x%02x%02x%02x%02x\n", prefix, m[0], m[1], m[2], m[3], m[4], m[5]);
  return b;
}

// WriteStorageTree fills this by position, so reordering these three strings would silently swap
// folder, host and driver.
struct HostFiles {
  std::string parent;       // folder of the PCI function the host hangs below
  std::string host;
  std::string procName;     // driver of the SCSI host
};

// The SCSI host folder and its scsi_host class entry; answers the host folder.
std::string ScsiHost(TreeWriter& w, const HostFiles& hf, const std::string& extraScsiFile = "",
                     const std::string& extraValue = "") {
  std::string dir = hf.parent + "/" + hf.host;
  std::string scsi = dir + "/scsi_host/" + hf.host;
  w.File(dir + "/uevent", "DEVTYPE=scsi_host\n");
  w.File(scsi + "/proc_name", hf.procName + "\n");
  w.File(scsi + "/state", "running\n");
  w.File(scsi + "/host_busy", "0\n");
  // Drops the four letters of "host", so "host3" gives 3. A name shorter than four characters
  // would make substr throw.
  w.File(scsi + "/unique_id", hf.host.substr(4) + "\n");
  // The value is written unchanged, so the caller supplies its own newline.
  if (!extraScsiFile.empty()) w.File(scsi + "/" + extraScsiFile, extraValue);
  w.Link(scsi + "/device", dir);
  w.Link("sys/class/scsi_host/" + hf.host, scsi);
  return dir;
}

// Hangs below the folder ScsiHost returned, and its "device" link leads back there, so a reader
// can get from the class entry to the SCSI host and its PCI function.
void IscsiHost(TreeWriter& w, const std::string& hostDir, const std::string& host, const std::string& netdev,
               const Mac& mac, const std::string& initiator) {
  std::string d = hostDir + "/iscsi_host/" + host;
  w.File(d + "/netdev", netdev + "\n");
  w.File(d + "/hwaddress", MacText(mac) + "\n");
  w.File(d + "/ipaddress", "0.0.0.0\n");
  w.File(d + "/initiatorname", initiator + "\n");
  w.Link(d + "/device", hostDir);
  w.Link("sys/class/iscsi_host/" + host, d);
}

// The FC host of the FCoE function of the port <port>.
void FcHost(TreeWriter& w, const HostDesc& desc, const std::string& port, const std::string& hostDir,
            const std::string& host, const Mac& mac, const std::string& symbolicName, bool online, uint32_t speedMbps) {
  std::string d = hostDir + "/fc_host/" + host;
  w.File(d + "/node_name", Wwn(0x2000, mac));
  w.File(d + "/port_name", Wwn(0x2001, mac));
  // The fabric name is made from the port's own MAC, so two ports never show a common fabric
  // unless their MACs are equal.
  w.File(d + "/fabric_name", online ? Wwn(0x1000, mac) : "0x0\n");
  w.File(d + "/port_id", online ? "0x0a0b01\n" : "0x000000\n");
  w.File(d + "/port_state", online ? "Online\n" : "Linkdown\n");
  w.File(d + "/port_type", online ? "NPort (fabric via point-to-point)\n" : "Unknown\n");
  w.File(d + "/speed", online ? SpeedText(speedMbps) : "unknown\n");
  // Written even with the link down, since it tells what the port can do rather than its current
  // speed.
  w.File(d + "/supported_speeds", SpeedText(speedMbps));
  w.File(d + "/supported_classes", "Class 3\n");
  w.File(d + "/symbolic_name", symbolicName + "\n");
  w.File(d + "/max_npiv_vports", "64\n");
  w.File(d + "/npiv_vports_inuse", "0\n");
  w.File(d + "/tgtid_bind_type", "wwpn (World Wide Port Name)\n");
  w.File(d + "/dev_loss_tmo", "60\n");
  // The statistics the kernel keeps per FC host, printed as hexadecimal:
  // the values the description's fcoestat lines give the port's FCoE
  // function, the others made up of the counter's place and the MAC.
  unsigned n = 0;
  for (const std::string& s : FcHostStatNames()) {
    char b[32];
    // Picks by place in FcHostStatNames: 0 to 4 and 15 onwards get a made-up count, 5 to 14 stay
    // zero.
    bool traffic = n == 0 || (n >= 1 && n <= 4) || n >= 15;
    // With the link up and a last MAC byte of 0x1a, tx_frames at place 1 gives 0x1000 * 2 + 0x1a =
    // 0x201a. With the link down every made-up value is 0, though a value from the description
    // still shows.
    uint64_t made = online && traffic ? 0x1000u * (n + 1) + mac[5] : 0u;
    snprintf(b, sizeof b, "0x%llx\n", static_cast<unsigned long long>(GivenStat(desc, StatOf::kFcoe, port, s, made)));
    w.File(d + "/statistics/" + s, b);
    ++n;
  }
  // Mode 0200 makes the file write-only, as a reset trigger has nothing to read.
  w.File(d + "/statistics/reset_statistics", "", 0200);
  w.Link(d + "/device", hostDir);
  w.Link("sys/class/fc_host/" + host, d);
}

void Transport(TreeWriter& w, const std::string& name, unsigned handle) {
  std::string d = "sys/devices/virtual/iscsi_transport/" + name;
  w.File(d + "/handle", std::to_string(handle) + "\n");
  w.File(d + "/caps", "0x39\n");
  w.Link("sys/class/iscsi_transport/" + name, d);
}

}  // namespace

// The layout is ignored; a child of any kind other than iSCSI gets the FCoE driver's name.
std::string StorageDriverOf(const HostLayout&, const ChildLayout& c) {
  return c.kind == FunctionKind::kIscsi ? "kzx2i" : "kzx2fc";
}

// Runs three passes: children that sit on a network function's own PCI folder, storage functions
// with a PCI folder of their own, then RDMA devices. Each pass may add iSCSI transport names, so
// the transports are written last.
void WriteStorageTree(const HostLayout& h, TreeWriter& w) {
  const std::string initiator = "iqn.2001-04.com.veltrin:" + h.desc->hostname;
  // A set, so a driver used by several ports gets one transport folder, and the sorted order makes
  // the handles repeatable.
  std::set<std::string> transports;
  // Counts across all ports, because the class folder holds the uio links of the whole host and
  // their names must differ.
  int uio = 0;

  for (const ChildLayout& c : h.children) {
    // The child's index must be a valid place in h.functions. The function found there supplies
    // the PCI folder, interface name, carrier and speed, while the MAC is the child's own.
    const FunctionLayout& f = h.functions[static_cast<size_t>(c.function)];
    bool online = CarrierUp(h, f);
    std::string dir = ScsiHost(w, {f.sysPath, c.host, StorageDriverOf(h, c)});
    if (c.kind == FunctionKind::kIscsi) {
      IscsiHost(w, dir, c.host, f.ifname, c.mac, initiator);
      transports.insert("kzx2i");
      // The offload engine's user-space I/O device, through which the iSCSI
      // daemon drives the port.
      std::string u = f.sysPath + "/uio/uio" + std::to_string(uio);
      w.File(u + "/name", f.driver == "kzx2x" ? "kzx2x_cnic\n" : "kzx2_cnic\n");
      w.File(u + "/version", std::string(DriverVersion(f.driver)) + "\n");
      w.File(u + "/event", "0\n");
      w.Link(u + "/device", f.sysPath);
      w.Link("sys/class/uio/uio" + std::to_string(uio), u);
      ++uio;
    } else {
      std::string name = "kzx2fc v" + std::string(DriverVersion("kzx2fc")) + " over " + f.ifname;
      FcHost(w, *h.desc, f.ifname, dir, c.host, c.mac, name, online, f.speedMbps);
    }
  }

  for (const FunctionLayout& f : h.functions) {
    if (f.kind == FunctionKind::kNetwork) continue;
    // A storage function has no carrier or interface name of its own here; both come from its
    // network function, so netFunction must be a valid index. That interface name is also the key
    // for the description's fcoestat lines.
    const FunctionLayout& net = h.functions[static_cast<size_t>(f.netFunction)];
    bool online = CarrierUp(h, net);
    if (f.kind == FunctionKind::kIscsi) {
      std::string dir = ScsiHost(w, {f.sysPath, f.host, f.driver});
      std::string scsi = dir + "/scsi_host/" + f.host;
      w.File(scsi + "/port_state", online ? "Online\n" : "Linkdown\n");
      w.File(scsi + "/speed", online ? SpeedText(f.speedMbps) : "unknown\n");
      // This kind of host has no network interface to name, so the literal text "(null)" goes into
      // the netdev file.
      IscsiHost(w, dir, f.host, "(null)", f.mac, initiator);
      transports.insert(f.driver);
    } else {
      std::string dir = ScsiHost(w, {f.sysPath, f.host, f.driver}, "fcoe_mac", MacText(f.mac) + "\n");
      std::string name = f.driver + " v" + DriverVersion(f.driver) + " port " + net.ifname;
      FcHost(w, *h.desc, net.ifname, dir, f.host, f.mac, name, online, f.speedMbps);
    }
  }

  for (size_t i = 0; i < h.functions.size(); ++i) {
    // rdmaDevices runs parallel to h.functions and needs an entry for each function; an empty name
    // means the function has no RDMA device.
    const std::string& rdma = h.rdmaDevices[i];
    if (rdma.empty()) continue;
    const FunctionLayout& f = h.functions[i];
    std::string d = f.sysPath + "/infiniband/" + rdma;
    const Mac& m = f.mac;
    char guid[32];
    // Forms an EUI-64 from the MAC by flipping the universal/local bit of the first byte and
    // putting ff:fe in the middle: 00:11:22:33:44:55 gives 0211:22ff:fe33:4455.
    snprintf(guid, sizeof guid, "%02x%02x:%02xff:fe%02x:%02x%02x\n", m[0] ^ 0x02, m[1], m[2], m[3], m[4], m[5]);
    w.File(d + "/node_type", "1: CA\n");
    w.File(d + "/node_guid", guid);
    w.File(d + "/fw_ver", std::string(DriverVersion("ozdr")) + "\n");
    w.File(d + "/ports/1/state", CarrierUp(h, f) ? "4: ACTIVE\n" : "1: DOWN\n");
    w.File(d + "/ports/1/link_layer", "Ethernet\n");
    w.Link(d + "/device", f.sysPath);
    w.Link("sys/class/infiniband/" + rdma, d);
    // The RDMA driver's counters in its debugfs folder, one "name: value" line each.
    static const char* const kRdmaCounters[] = {
        "sent_bytes", "sent_pkts", "rcv_bytes", "rcv_pkts", "icrc_errors", "retransmit_events",
        "silent_drops", "rnr_nacks_sent", "ecn_pkt_rcv", "cnp_pkt_rcv", "cnp_pkt_sent", "cnp_pkt_reject",
        "implied_nak_seq_err", "duplicate_request", "local_ack_timeout_err", "out_of_sequence",
        "packet_seq_err", "rnr_nak_retry_err", "req_cqe_error", "req_remote_access_errors",
        "req_remote_invalid_request", "resp_cqe_error", "resp_local_length_error", "resp_remote_access_errors"};
    std::string stats;
    uint64_t n = 0;
    for (const char* c : kRdmaCounters) {
      ++n;
      // The first four names, bytes and packets, get large values and the rest small ones, with
      // the function's index mixed in so devices differ. For index 2, sent_bytes is 4000000 + 2000
      // + 1 = 4002001 and icrc_errors is 50 + 2 = 52. Reordering the names changes which ones
      // count as traffic.
      uint64_t v = n <= 4 ? 1000000 * (5 - n) + 1000 * static_cast<uint64_t>(i) + n : 10 * n + i;
      stats += std::string(c) + ": " + std::to_string(v) + "\n";
    }
    w.File("sys/kernel/debug/ozdr/" + rdma + "/stats", stats, 0600);
    transports.insert("iser");
  }

  // "tcp" joins only when another transport exists, so a host with FCoE functions alone gets no
  // transport folders.
  if (!transports.empty()) transports.insert("tcp");
  unsigned handle = 1;
  // Handles follow the set's sorted order from 1: with iser, kzx2i and tcp present they are 1, 2
  // and 3.
  for (const std::string& t : transports) Transport(w, t, handle++);
}

}  // namespace simhost
}  // namespace vtdm
