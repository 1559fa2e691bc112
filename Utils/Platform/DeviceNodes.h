// The device nodes of the root's /dev: which node has which device number.
//
// On the machine's own root the nodes are found by stat. A root that holds a
// simulated host (<root>/sim) is a plain folder and cannot hold device
// nodes: its file "sim/dev-numbers" lists them instead, one line
// "<b|c> <major>:<minor> /dev/<name> ..." each.
#ifndef VTDM_DEVICE_NODES_H
#define VTDM_DEVICE_NODES_H

#include <string>
#include <vector>

namespace vtdm {

struct DeviceNode {
  bool block = false;     // a block node, else a character node
  unsigned major = 0;
  unsigned minor = 0;
  std::string path;       // "/dev/sdb" (a path of the platform, not rooted)
};

// The block and character nodes directly in /dev; false when /dev cannot be listed.
bool ListDeviceNodes(std::vector<DeviceNode>& nodes);

}  // namespace vtdm

#endif
