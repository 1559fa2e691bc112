// The FC side of the FCoE functions as the FC transport class and the FCoE
// drivers show it: every FC host's remote ports (the fabric's FCF, reached at
// the directory-service address 0xfffffc, and the rport lines' targets with
// their LUNs), the NPIV attribute files vport_create and vport_delete (the
// simulated driver acts on writes to them), the driver's per-host counters in
// the SCSI host's "stats", and the FIP keep-alive period: per FCF entry of
// the host's FCoE controller for the offload children, in the SCSI host for
// the Zr4 FCoE functions.
#include "HostWriters.h"
#include "StorageStats.h"

#include <cstdio>

namespace vtdm {
namespace simhost {
namespace {

constexpr uint32_t kFcfPortId = 0xfffffc;
constexpr uint32_t kFirstTargetId = 0x0a0c01;
constexpr unsigned kFipKeepAliveMs = 8000;

struct FcHostAt {
  std::string hostDir;  // the SCSI host folder
  std::string host;     // "hostN"
  unsigned number = 0;
  const FunctionLayout* net = nullptr;
  Mac mac{};
  bool online = false;
  bool zr4 = false;     // a Zr4 FCoE PCI function (else an offload child)
};

std::vector<FcHostAt> FcHosts(const HostLayout& h) {
  std::vector<FcHostAt> out;
  for (const ChildLayout& c : h.children) {
    if (c.kind != FunctionKind::kFcoe) continue;
    const FunctionLayout& f = h.functions[static_cast<size_t>(c.function)];
    out.push_back({f.sysPath + "/" + c.host, c.host, 0, &f, c.mac, CarrierUp(h, f), false});
  }
  for (const FunctionLayout& f : h.functions) {
    if (f.kind != FunctionKind::kFcoe) continue;
    const FunctionLayout& net = h.functions[static_cast<size_t>(f.netFunction)];
    out.push_back({f.sysPath + "/" + f.host, f.host, 0, &net, f.mac, CarrierUp(h, net), true});
  }
  for (FcHostAt& a : out) a.number = static_cast<unsigned>(std::stoul(a.host.substr(4)));
  return out;
}

std::string Hex6(uint32_t v) {
  char b[16];
  snprintf(b, sizeof b, "0x%06x\n", v);
  return b;
}

std::string WwnOf(unsigned prefix, const Mac& m) {
  char b[24];
  snprintf(b, sizeof b, "0x%04x%02x%02x%02x%02x%02x%02x\n", prefix, m[0], m[1], m[2], m[3], m[4], m[5]);
  return b;
}

// One remote port "rport-H:0-k" below the SCSI host, with its class entry.
std::string RemotePort(TreeWriter& w, const FcHostAt& a, unsigned k, uint32_t portId, const std::string& wwpn,
                       const std::string& wwnn, bool online, const char* roles) {
  std::string name = "rport-" + std::to_string(a.number) + ":0-" + std::to_string(k);
  std::string dir = a.hostDir + "/" + name;
  std::string cls = dir + "/fc_remote_ports/" + name;
  w.File(cls + "/port_id", Hex6(portId));
  w.File(cls + "/port_name", wwpn + "\n");
  w.File(cls + "/node_name", wwnn + "\n");
  w.File(cls + "/port_state", online ? "Online\n" : "Blocked\n");
  w.File(cls + "/roles", std::string(roles) + "\n");
  w.File(cls + "/supported_classes", "Class 3\n");
  w.File(cls + "/dev_loss_tmo", "60\n");
  w.Link(cls + "/device", dir);
  w.Link("sys/class/fc_remote_ports/" + name, cls);
  return dir;
}

}  // namespace

void WriteFcRemotePorts(const HostLayout& h, TreeWriter& w, ScsiNumbering& n) {
  const HostDesc& d = *h.desc;
  unsigned ctlr = 0;
  for (const FcHostAt& a : FcHosts(h)) {
    const std::string fc = a.hostDir + "/fc_host/" + a.host;
    const std::string scsi = a.hostDir + "/scsi_host/" + a.host;
    w.File(fc + "/vport_create", "", 0200);
    w.File(fc + "/vport_delete", "", 0200);

    // The driver's counters of the host's fabric logins and exchanges: the
    // values the description's fcoestat lines give the port's FCoE function,
    // the others made up of the host's number, in the order of the names.
    const uint64_t s = a.number;
    const uint64_t made[] = {a.online ? 1u : 0u, 0, 3 * s, s, 0, 2 * s, 0, s + 7, 0, s + 1, s + 2};
    std::string counters;
    size_t i = 0;
    for (const std::string& name : FcDriverCounterNames()) {
      const uint64_t value = i < sizeof made / sizeof made[0] ? made[i] : 0;
      counters += name + ": " + std::to_string(GivenStat(d, StatOf::kFcoe, a.net->ifname, name, value)) + "\n";
      ++i;
    }
    w.File(scsi + "/stats", counters);
    if (a.zr4) {
      w.File(scsi + "/fka_period", std::to_string(kFipKeepAliveMs) + "\n");
    } else {
      // The FCoE controller of the interface; its FCF entry while the fabric is up.
      std::string c = a.net->sysPath + "/net/" + a.net->ifname + "/ctlr_" + std::to_string(ctlr);
      w.File(c + "/mode", "Fabric\n");
      w.File(c + "/enabled", "1\n");
      w.File(c + "/fcf_dev_loss_tmo", "1800\n");
      w.Link(c + "/" + a.host, a.hostDir);
      w.Link("sys/bus/fcoe/devices/ctlr_" + std::to_string(ctlr), c);
      if (a.online) {
        std::string f = c + "/fcf_" + std::to_string(ctlr);
        w.File(f + "/fabric_name", WwnOf(0x1000, a.mac));
        w.File(f + "/state", "Connected\n");
        w.File(f + "/fka_period", std::to_string(kFipKeepAliveMs) + "\n");
        w.File(f + "/vlan_id", "0\n");
        w.Link("sys/bus/fcoe/devices/fcf_" + std::to_string(ctlr), f);
      }
      ++ctlr;
    }
    // A host whose link is down has logged into no fabric: no remote ports.
    if (!a.online) continue;
    const Mac fcf = {0x00, 0x0d, 0xec, a.mac[3], a.mac[4], a.mac[5]};
    std::string fcfPort = WwnOf(0x2000, fcf), fcfNode = WwnOf(0x1000, fcf);
    fcfPort.pop_back();
    fcfNode.pop_back();
    RemotePort(w, a, 0, kFcfPortId, fcfPort, fcfNode, true, "Fabric");

    unsigned k = 0;
    for (const RportDesc& r : d.rports) {
      if (r.ifname != a.net->ifname) continue;
      ++k;
      uint32_t id = r.portId != 0 ? r.portId : kFirstTargetId + k - 1;
      std::string dir = RemotePort(w, a, k, id, r.wwpn, r.wwnn, r.online, "FCP Target");
      if (!r.online) continue;
      // The SCSI target and its LUNs; target numbers count the targets from 0.
      std::string t = std::to_string(a.number) + ":0:" + std::to_string(k - 1);
      for (const LunDesc& l : d.luns)
        if (l.target == r.wwpn) WriteScsiLun(w, l, dir + "/target" + t, t + ":" + std::to_string(l.lun), n);
    }
  }
}

}  // namespace simhost
}  // namespace vtdm
