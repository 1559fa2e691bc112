#include "DeviceNodes.h"

#include "SysRoot.h"

#include <cstdio>
#include <dirent.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace vtdm {

namespace {

// The list of a simulated host's nodes; false when the root has none.
bool ListSimulatedNodes(std::vector<DeviceNode>& nodes) {
  struct stat st;
  if (stat(RootPath("/sim").c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  std::string text;
  if (!ReadFile(RootPath("/sim/dev-numbers"), text)) return true;  // a host without LUNs
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind, numbers, path;
    if (!(words >> kind >> numbers >> path)) continue;
    DeviceNode n;
    if ((kind != "b" && kind != "c") || path.compare(0, 5, "/dev/") != 0 ||
        sscanf(numbers.c_str(), "%u:%u", &n.major, &n.minor) != 2)
      continue;
    n.block = kind == "b";
    n.path = path;
    nodes.push_back(n);
  }
  return true;
}

}  // namespace

bool ListDeviceNodes(std::vector<DeviceNode>& nodes) {
  if (!SysRootIsHost() && ListSimulatedNodes(nodes)) return true;
  DIR* d = opendir(RootPath("/dev").c_str());
  if (d == nullptr) return false;
  while (struct dirent* e = readdir(d)) {
    std::string path = std::string("/dev/") + e->d_name;
    struct stat st;
    if (lstat(RootPath(path).c_str(), &st) != 0) continue;
    if (!S_ISBLK(st.st_mode) && !S_ISCHR(st.st_mode)) continue;
    DeviceNode n;
    n.block = S_ISBLK(st.st_mode);
    n.major = major(st.st_rdev);
    n.minor = minor(st.st_rdev);
    n.path = path;
    nodes.push_back(n);
  }
  closedir(d);
  return true;
}

}  // namespace vtdm
