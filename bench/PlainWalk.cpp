// See PlainWalk.h.
#include "PlainWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class Walker {
 public:
  explicit Walker(const std::string& root) : root_(root) {}

  // Reads a whole file (or len bytes at off); missing files are skipped.
  void Read(const std::string& path, off_t off = 0, size_t len = static_cast<size_t>(-1)) {
    int fd = open((root_ + path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    stats_.files++;
    char buf[65536];
    size_t left = len;
    while (left > 0) {
      ssize_t n = pread(fd, buf, left < sizeof buf ? left : sizeof buf, off);
      if (n <= 0) break;
      stats_.bytes += static_cast<size_t>(n);
      off += n;
      left -= static_cast<size_t>(n);
    }
    close(fd);
  }

  // The entries of a folder (without "." and "..").
  std::vector<std::string> List(const std::string& path) {
    std::vector<std::string> names;
    DIR* d = opendir((root_ + path).c_str());
    if (d == nullptr) return names;
    stats_.dirs++;
    while (struct dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
  }

  // Every regular file directly in a folder.
  void ReadFilesIn(const std::string& path) {
    for (const std::string& n : List(path)) {
      struct stat st;
      if (stat((root_ + path + "/" + n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) Read(path + "/" + n);
    }
  }

  WalkStats stats() const { return stats_; }

 private:
  std::string root_;
  WalkStats stats_;
};

}  // namespace

WalkStats PlainWalk(const std::string& root) {
  Walker w(root);
  // Tables of /proc and the few host files.
  for (const char* f : {"/proc/net/dev", "/proc/net/route", "/proc/net/if_inet6", "/proc/net/ipv6_route",
                        "/proc/net/vlan/config", "/proc/bus/pci/devices", "/proc/sys/kernel/osrelease",
                        "/etc/tmapi.conf", "/etc/vmware-release", "/usr/share/hwdata/pci.ids",
                        "/opt/Veltrin_Corporation/vtmapilnx/vltn_pci.ids", "/usr/share/vltn_pci.ids"})
    w.Read(f);
  // The firmware windows: the iSCSI boot table area and the BIOS area.
  w.Read("/dev/mem", 0x80000, 0x20000);
  w.Read("/dev/mem", 0xF0000, 0x10000);
  // Interfaces and PCI functions.
  for (const std::string& n : w.List("/sys/class/net")) {
    w.List("/sys/class/net/" + n);
    w.Read("/sys/class/net/" + n + "/device/modalias");
  }
  for (const std::string& b : w.List("/sys/bus/pci/devices"))
    for (const char* f : {"vendor", "device", "irq", "resource", "class", "config"})
      w.Read("/sys/bus/pci/devices/" + b + "/" + f);
  // Storage classes, drivers and modules.
  for (const char* cls : {"/sys/class/iscsi_transport", "/sys/class/iscsi_host", "/sys/class/fc_host",
                          "/sys/class/scsi_host", "/sys/class/uio"})
    for (const std::string& n : w.List(cls)) w.ReadFilesIn(std::string(cls) + "/" + n);
  for (const std::string& dev : w.List("/sys/class/infiniband")) {
    const std::string net = "/sys/class/infiniband/" + dev + "/device/net";
    for (const std::string& n : w.List(net)) w.Read(net + "/" + n + "/address");
  }
  for (const char* drv : {"/sys/bus/pci/drivers/ozdi", "/sys/bus/pci/drivers/ozdf"})
    for (const std::string& fn : w.List(drv)) {
      if (fn.find(':') == std::string::npos) continue;
      w.List(std::string(drv) + "/" + fn);
      for (const char* f : {"vendor", "device", "subsystem_vendor", "subsystem_device", "config"})
        w.Read(std::string(drv) + "/" + fn + "/" + f);
    }
  for (const std::string& m : w.List("/sys/module")) w.Read("/sys/module/" + m + "/version");
  for (const char* leases : {"/var/lib/dhcp", "/var/lib/dhclient", "/var/lib/dhcpcd", "/var/lib/dhcpv6"})
    w.ReadFilesIn(leases);
  // What the drivers answer from: each simulated adapter's state, once.
  w.Read("/sim/host");
  w.Read("/sim/index");
  for (const std::string& n : w.List("/sim"))
    for (const char* f : {"desc", "state"}) w.Read("/sim/" + n + "/" + f);
  return w.stats();
}
