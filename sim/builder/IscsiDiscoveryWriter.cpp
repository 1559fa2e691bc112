// The SendTargets discovery a host has made before the suite starts: each
// portal's discovery record, the node records of the targets its server
// offered (through the offload iface of the discovering port, not logged in)
// with the record's links to them, and what the server offers, so that the
// iscsiadm stand-in logs in to those targets and discovers again.
#include "HostWriters.h"

#include <map>

namespace vtdm {
namespace simhost {
namespace {

// The offload iface of the port's iSCSI child: its name, MAC text and
// transport.
struct IfaceOf {
  std::string name, hw, transport;
};

IfaceOf DiscoveringIface(const HostLayout& h, const std::string& ifname) {
  IfaceOf i;
  for (const ChildLayout& c : h.children)
    if (c.kind == FunctionKind::kIscsi && h.functions[static_cast<size_t>(c.function)].ifname == ifname) {
      i.transport = StorageDriverOf(h, c);
      i.hw = MacText(c.mac);
      i.name = i.transport + "." + i.hw;
    }
  return i;
}

}  // namespace

void WriteIscsiDiscovery(const HostLayout& h, TreeWriter& w, const std::string& dbDir) {
  // Each server by the address and port it answers at: its "portal target"
  // lines.
  std::map<std::string, std::string> offers;
  for (const SendTargetsDesc& s : h.desc->sendTargets) {
    const std::string portal = s.address + "," + std::to_string(s.port);
    const std::string record = dbDir + "/send_targets/" + portal;
    w.File(record + "/st_config",
           "discovery.startup = manual\ndiscovery.type = sendtargets\ndiscovery.sendtargets.address = " + s.address +
               "\ndiscovery.sendtargets.port = " + std::to_string(s.port) +
               "\ndiscovery.sendtargets.auth.authmethod = None\n",
           0600);
    const IfaceOf i = DiscoveringIface(h, s.ifname);
    const std::string node = dbDir + "/nodes/" + s.target + "/" + s.targetIp + ",3260,1";
    w.File(node + "/" + i.name,
           "# BEGIN RECORD 2.0-874\nnode.name = " + s.target + "\nnode.tpgt = 1\nnode.startup = manual\n"
               "iface.hwaddress = " + i.hw + "\niface.iscsi_ifacename = " + i.name + "\niface.net_ifacename = " +
               s.ifname + "\niface.transport_name = " + i.transport + "\nnode.discovery_address = " + s.address +
               "\nnode.discovery_port = " + std::to_string(s.port) +
               "\nnode.discovery_type = send_targets\nnode.conn[0].address = " + s.targetIp +
               "\nnode.conn[0].port = 3260\nnode.conn[0].startup = manual\nnode.conn[0].iscsi.HeaderDigest = None\n"
               "node.conn[0].iscsi.DataDigest = None\n# END RECORD\n",
           0600);
    w.Link(record + "/" + s.target + "," + s.targetIp + ",3260,1," + i.name, node);
    offers[portal] += s.targetIp + ":3260,1 " + s.target + "\n";
  }
  for (const auto& o : offers) w.File("sim/iscsi/st-server/" + o.first, o.second);
}

}  // namespace simhost
}  // namespace vtdm
