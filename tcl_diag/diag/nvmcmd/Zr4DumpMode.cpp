// The decision to reach a Zr4 adapter's configuration images through its
// driver's dump files (see use_ethtool_f_upgrade in Zr4SecureUpgrade.h).
//
// The driver's dump is split in memory into the split's private folder,
// never written to a fixed name in a shared one; the VPD is copied from the
// driver's sysfs node with open, read and write; the interface name is
// checked before any program is run on it.
#include "Zr4SecureUpgrade.h"

#include "DebugDump.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "OndlDebug.h"
#include "SysRoot.h"

#include <fcntl.h>
#include <net/if.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Zr4DumpModeToeText(Tcl_Interp* interp, const char* name) {
  const char* v = interp != nullptr ? Tcl_GetVar2(interp, "::toe", name, TCL_GLOBAL_ONLY) : nullptr;
  return v != nullptr ? v : "";
}

// A network interface name as the kernel allows it: 1 to IFNAMSIZ - 1
// characters, no '/', ':' or white space, not "." or "..".
bool ValidInterfaceName(const std::string& name) {
  if (name.empty() || name.size() >= IFNAMSIZ || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == ':' || isspace(c) || !isprint(c)) return false;
  return true;
}

bool CopyFile(const std::string& from, const char* to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = out >= 0;
  char buf[4096];
  while (ok) {
    const ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = write(out, buf, static_cast<size_t>(n)) == n;
  }
  close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  return ok;
}

// The VPD of function 0 of the adapter into "vpd" of the working directory.
void CopyVpd(Tcl_Interp* interp) {
  unsigned domain = 0, bus = 0, dev = 0;
  sscanf(Zr4DumpModeToeText(interp, "DOMAIN_NUM").c_str(), "%u", &domain);
  sscanf(Zr4DumpModeToeText(interp, "BUS").c_str(), "%u", &bus);
  sscanf(Zr4DumpModeToeText(interp, "PCI_DEV_NUM").c_str(), "%u", &dev);
  char address[32];
  snprintf(address, sizeof address, "%04x:%02x:%02x.0", domain & 0xFFFF, bus & 0xFF, dev & 0x1F);
  const std::string node = vtdm::RootPath(std::string("/sys/bus/pci/drivers/ozde/") + address + "/vpd");
  if (!CopyFile(node, "vpd")) LOG_LINENO.Print(ONDL_DBG_WARN, "Copying the VPD from %s failed", node.c_str());
}

}  // namespace

void copy_vpd_from_driver(Tcl_Interp* interp) { CopyVpd(interp); }

int use_ethtool_f_upgrade(Tcl_Interp* interp, uint32_t mask, bool copy_vpd) {
  const std::string ifname = Zr4DumpModeToeText(interp, "SERVICE_NAME");
  if (!ValidInterfaceName(ifname)) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Invalid interface name (%s)", ifname.c_str());
    return 0;
  }
  int allowed = 1;
  if (check_nvram_access_support(ifname.c_str(), &allowed) != 0 || allowed != 0 ||
      ethtool_f_supported(ifname.c_str()) == 0)
    return 0;
  // The driver's dump is split as the program gives it: a file of its own,
  // in a folder of its own, was made only to be read back and removed, and
  // removing a folder waits for the disk on some file systems.
  std::string dump;
  const bool split = get_ethtool_dump_text(ifname.c_str(), &dump) == 0 &&
                     parse_dump_text(dump, &g_parsed_file_names, mask) == 0;
  if (!split) return 0;
  if (copy_vpd) CopyVpd(interp);
  if (g_is_in_upgrade) print_msg("Using 'ethtool -f' to upgrade firmwares.\n", kMsgNote);
  int rc = 0;
  for (int i = 0; i < 2; ++i)
    if (g_parsed_file_names.name[i][0] != '\0') rc = reverse_endianity_file(interp, g_parsed_file_names.name[i]);
  g_use_dump_files = true;
  return rc;
}
