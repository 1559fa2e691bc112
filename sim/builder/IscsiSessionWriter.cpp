// The kernel's view of the logged-in iSCSI sessions: the iscsi_session and
// iscsi_connection classes, the SCSI devices of each session's LUNs with
// their device numbers, the offload driver's iSCSI counters in debugfs, and
// what the SCSI tool stand-ins answer for each LUN.
//
// A root folder cannot hold device nodes, so "sim/dev-numbers" lists the
// nodes of /dev the LUNs have: one line "<b|c> <major>:<minor> /dev/<name>
// <h:c:t:l>" each. The stand-ins of sg_inq, sg_readcap and lsblk read a
// LUN's answers from sim/scsi/<h:c:t:l>/.
#include "FirmwareTables.h"
#include "HostWriters.h"
#include "StorageStats.h"

#include <cstdio>

namespace vtdm {
namespace simhost {
namespace {

constexpr unsigned kScsiGenericMajor = 21;
constexpr unsigned kScsiDiskMajor = 8;
constexpr unsigned kScsiTapeMajor = 9;

std::string Num(uint64_t v) { return std::to_string(v) + "\n"; }

// The driver's iSCSI counters of one SCSI host, one file each: the values
// the description's iscsistat lines give the child of the port, the others
// numbered from the seed.
void IscsiStats(TreeWriter& w, const HostDesc& d, const std::string& ifname, const std::string& host,
                unsigned seed) {
  unsigned n = 0;
  for (const std::string& c : IscsiCounterNames()) {
    ++n;
    w.File("sys/kernel/debug/kzx2i/iscsi_stats/" + host + "/" + c, Num(GivenStat(d, StatOf::kIscsi, ifname, c,
                                                                                  100 * seed + n)),
           0600);
  }
}

std::string DiskName(unsigned index) {
  std::string name = "sd";
  if (index >= 26) name += static_cast<char>('a' + index / 26 - 1);
  return name + static_cast<char>('a' + index % 26);
}

}  // namespace

void WriteScsiLun(TreeWriter& w, const LunDesc& l, const std::string& targetDir, const std::string& hctl,
                  ScsiNumbering& n) {
  std::string dev = targetDir + "/" + hctl;
  w.File(dev + "/state", "running\n");
  w.File(dev + "/type", l.tape ? "1\n" : "0\n");
  w.File(dev + "/vendor", l.vendor + "\n");
  w.File(dev + "/model", l.product + "\n");
  w.File(dev + "/rev", l.revision + "\n");
  w.Link("sys/bus/scsi/devices/" + hctl, dev);

  std::string sg = "sg" + std::to_string(n.sg);
  w.File(dev + "/scsi_generic/" + sg + "/dev", std::to_string(kScsiGenericMajor) + ":" + std::to_string(n.sg) + "\n");
  n.map += "c " + std::to_string(kScsiGenericMajor) + ":" + std::to_string(n.sg) + " /dev/" + sg + " " + hctl + "\n";
  ++n.sg;

  std::string data = "sim/scsi/" + hctl;
  if (l.tape) {
    std::string st = "st" + std::to_string(n.tape);
    w.File(dev + "/scsi_tape/" + st + "/dev", std::to_string(kScsiTapeMajor) + ":" + std::to_string(n.tape) + "\n");
    n.map += "c " + std::to_string(kScsiTapeMajor) + ":" + std::to_string(n.tape) + " /dev/" + st + " " + hctl + "\n";
    ++n.tape;
  } else {
    std::string sd = DiskName(n.disk);
    unsigned minor = 16 * n.disk;
    std::string mm = std::to_string(kScsiDiskMajor) + ":" + std::to_string(minor);
    w.File(dev + "/block/" + sd + "/dev", mm + "\n");
    w.File(dev + "/block/" + sd + "/size", Num(l.sizeMiB * 2048));
    n.map += "b " + mm + " /dev/" + sd + " " + hctl + "\n";
    // lsblk's lines: the disk and its one partition.
    std::string part = sd + "1", pmm = std::to_string(kScsiDiskMajor) + ":" + std::to_string(minor + 1);
    w.File(dev + "/block/" + sd + "/" + part + "/dev", pmm + "\n");
    n.map += "b " + pmm + " /dev/" + part + " " + hctl + "\n";
    w.File(data + "/lsblk", sd + " " + mm + " \n" + part + " " + pmm + " " + l.mount + "\n");
    ++n.disk;
  }
  w.File(data + "/vendor", l.vendor + "\n");
  w.File(data + "/product", l.product + "\n");
  w.File(data + "/revision", l.revision + "\n");
  w.File(data + "/type", l.tape ? "1\n" : "0\n");
  w.File(data + "/size", Num(l.sizeMiB));
}

void WriteIscsiSessions(const HostLayout& h, TreeWriter& w) {
  const HostDesc& d = *h.desc;
  unsigned seed = 0;
  for (const ChildLayout& c : h.children)
    if (c.kind == FunctionKind::kIscsi)
      IscsiStats(w, d, h.functions[static_cast<size_t>(c.function)].ifname, c.host, ++seed);

  ScsiNumbering n;
  for (size_t i = 0; i < d.boot.size(); ++i) {
    const ChildLayout* child = nullptr;
    for (const ChildLayout& c : h.children)
      if (c.kind == FunctionKind::kIscsi && h.functions[static_cast<size_t>(c.function)].ifname == d.boot[i].ifname)
        child = &c;
    if (child == nullptr) continue;  // a session of the software transport has no offload host
    const FunctionLayout& f = h.functions[static_cast<size_t>(child->function)];
    unsigned host = static_cast<unsigned>(std::stoul(child->host.substr(4)));
    std::string k = std::to_string(i + 1);
    std::string sess = f.sysPath + "/" + child->host + "/session" + k;

    // The negotiated parameters and the login's credentials (one-way CHAP).
    std::string s = sess + "/iscsi_session/session" + k;
    const struct {
      const char* name;
      const char* value;
      mode_t mode;
    } attrs[] = {
        {"targetname", nullptr, 0444},     {"tpgt", "1", 0444},
        {"initial_r2t", "0", 0444},        {"immediate_data", "1", 0444},
        {"max_outstanding_r2t", "1", 0444}, {"first_burst_len", "65536", 0444},
        {"max_burst_len", "262144", 0444}, {"data_seq_in_order", "1", 0444},
        {"data_pdu_in_order", "1", 0444},  {"recovery_tmo", "120", 0444},
        {"erl", "0", 0444},
        {"username", "iqn.2001-04.com.veltrin:initiator", 0600},
        {"password", "chap-secret-01", 0600},
        {"username_in", "(null)", 0600},   {"password_in", "(null)", 0600},
        {"state", "LOGGED_IN", 0444},
    };
    for (const auto& a : attrs)
      w.File(s + "/" + a.name, std::string(a.value != nullptr ? a.value : BootTargetName(d, i).c_str()) + "\n",
             a.mode);
    w.Link(s + "/device", sess);
    w.Link("sys/class/iscsi_session/session" + k, s);

    std::string conn = sess + "/connection" + k + ":0/iscsi_connection/connection" + k + ":0";
    w.File(conn + "/header_digest", "1\n");
    w.File(conn + "/data_digest", "0\n");
    w.File(conn + "/address", BootTargetAddress(h, i) + "\n");
    w.File(conn + "/port", "3260\n");
    w.Link("sys/class/iscsi_connection/connection" + k + ":0", conn);

    for (const LunDesc& l : d.luns)
      if (l.target == BootTargetName(d, i))
        WriteScsiLun(w, l, sess + "/target" + std::to_string(host) + ":0:0",
                     std::to_string(host) + ":0:0:" + std::to_string(l.lun), n);
  }
  WriteFcRemotePorts(h, w, n);
  if (!n.map.empty()) w.File("sim/dev-numbers", n.map);
}

}  // namespace simhost
}  // namespace vtdm
