// Writes into the attribute files of a simulated FC host, acted on as the FC
// transport class acts on them: "vport_create" and "vport_delete" take
// "<WWPN>:<WWNN>" (16 hexadecimal digits each) and make or remove an NPIV
// port with its own SCSI and FC host; "dev_loss_tmo" takes a number.
#include "SimRequests.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vtdm {
namespace sim {
namespace {

namespace fs = std::filesystem;

// A missing or empty file gives an empty string, which WwnValue refuses and strtol reads as 0. The
// newline is dropped, so callers that copy a value add it back.
std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

bool Put(const fs::path& file, const std::string& text) {
  std::error_code ec;
  // The error is ignored because a missing folder makes the open below fail, which the return
  // value then reports.
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// A link at "link" to "target", relative to the link's folder (the root can move).
void Link(const fs::path& link, const fs::path& target) {
  std::error_code ec;
  fs::create_directories(link.parent_path(), ec);
  // An existing link has to go first, since creating a symlink over an existing name fails. For
  // the "device" link in hdir/fc_host/host7 the relative target comes out as "../..".
  fs::remove(link, ec);
  fs::create_directory_symlink(fs::relative(target, link.parent_path(), ec), link, ec);
}

// "0x..." of a WWN file, or the 16 digits written: the 64-bit number.
bool WwnValue(const std::string& text, unsigned long long* v) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an older error would
  // otherwise look like a bad number.
  errno = 0;
  *v = strtoull(text.c_str(), &end, 16);
  return errno == 0 && end != text.c_str() && *end == '\0';
}

bool ParseWwns(std::string text, unsigned long long* wwpn, unsigned long long* wwnn) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  size_t colon = text.find(':');
  // 16 digits, the colon and 16 digits make 33 characters.
  if (colon != 16 || text.size() != 33) return false;
  // Checked digit by digit because strtoull alone would also take leading blanks, a sign or a "0x"
  // prefix.
  for (size_t i = 0; i < text.size(); ++i)
    if (i != colon && !isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return WwnValue(text.substr(0, 16), wwpn) && WwnValue(text.substr(17), wwnn);
}

std::string WwnText(unsigned long long v) {
  char b[24];
  snprintf(b, sizeof b, "0x%016llx\n", v);
  return b;
}

// Skips the four letters of "host", so "host12" gives 12; the name must have at least four
// characters.
unsigned HostNumber(const std::string& name) { return static_cast<unsigned>(strtoul(name.c_str() + 4, nullptr, 10)); }

// The vport folders "vport-N:0-K" below the physical port's SCSI host folder.
std::vector<fs::path> Vports(const fs::path& hostDir, unsigned n) {
  std::vector<fs::path> out;
  std::error_code ec;
  // The ":0-" after the number keeps host 3 from also matching the vports of host 31. An
  // unreadable folder gives an empty list.
  const std::string prefix = "vport-" + std::to_string(n) + ":0-";
  for (const fs::directory_entry& e : fs::directory_iterator(hostDir, ec))
    if (e.path().filename().string().compare(0, prefix.size(), prefix) == 0) out.push_back(e.path());
  return out;
}

// Reads the counter, adds delta and writes it back, stopping at 0; an empty or missing file counts
// as 0.
void AddInUse(const fs::path& fcDir, int delta) {
  long v = strtol(FirstLine(fcDir / "npiv_vports_inuse").c_str(), nullptr, 10) + delta;
  Put(fcDir / "npiv_vports_inuse", std::to_string(v < 0 ? 0 : v) + "\n");
}

// Returns 0 or an errno value. The duplicate check comes before the first write, so EEXIST leaves
// the tree unchanged; it compares the WWPN with the vports of this physical port. Each folder is
// filled before its class link is made, and the in-use counter goes up last.
int CreateVport(const fs::path& root, const fs::path& fcDir, const fs::path& hostDir, unsigned n,
                unsigned long long wwpn, unsigned long long wwnn) {
  unsigned k = 0;
  for (const fs::path& v : Vports(hostDir, n)) {
    unsigned long long p = 0;
    std::string name = v.filename().string();
    if (WwnValue(FirstLine(v / "fc_vports" / name / "port_name"), &p) && p == wwpn) return EEXIST;
    // One above the highest index in use, so gaps stay open: with vports 0 and 2 present, k
    // becomes 3.
    k = std::max(k, static_cast<unsigned>(strtoul(name.c_str() + name.rfind('-') + 1, nullptr, 10)) + 1);
  }
  // The new SCSI host takes the next free number.
  unsigned m = 0;
  // Also highest plus one, over all SCSI hosts: host0 and host4 lead to host5, and an empty class
  // folder to host0.
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(root / "sys/class/scsi_host", ec))
    m = std::max(m, HostNumber(e.path().filename().string()) + 1);
  const std::string vname = "vport-" + std::to_string(n) + ":0-" + std::to_string(k);
  const std::string host = "host" + std::to_string(m);
  const fs::path vdir = hostDir / vname;
  const fs::path vcls = vdir / "fc_vports" / vname;
  Put(vcls / "port_name", WwnText(wwpn));
  Put(vcls / "node_name", WwnText(wwnn));
  Put(vcls / "vport_state", "Active\n");
  Put(vcls / "vport_type", "NPIV VPORT\n");
  Link(vcls / "device", vdir);
  Link(root / "sys/class/fc_vports" / vname, vcls);

  const fs::path hdir = vdir / host;
  const fs::path scsi = hdir / "scsi_host" / host;
  Put(scsi / "proc_name", FirstLine(hostDir / "scsi_host" / hostDir.filename() / "proc_name") + "\n");
  Put(scsi / "state", "running\n");
  Put(scsi / "unique_id", std::to_string(m) + "\n");
  Link(scsi / "device", hdir);
  Link(root / "sys/class/scsi_host" / host, scsi);
  const fs::path fc = hdir / "fc_host" / host;
  Put(fc / "port_name", WwnText(wwpn));
  Put(fc / "node_name", WwnText(wwnn));
  // The fabric gives the new port the address after its physical port's.
  unsigned long id = strtoul(FirstLine(fcDir / "port_id").c_str(), nullptr, 16);
  char idText[16];
  // With port_id 0x010200, index 0 gets 0x010201 and index 2 gets 0x010203. A physical port
  // without an address (0) gives the vport 0 too.
  snprintf(idText, sizeof idText, "0x%06lx\n", id == 0 ? 0 : id + k + 1);
  Put(fc / "port_id", idText);
  // Copied once from the physical port; later changes there do not reach the vport.
  for (const char* a : {"fabric_name", "port_state", "speed", "supported_classes", "symbolic_name", "dev_loss_tmo"})
    Put(fc / a, FirstLine(fcDir / a) + "\n");
  // The new host gets no npiv_vports_inuse file, so a vport_create written to it is answered with
  // EOPNOTSUPP.
  Put(fc / "port_type", "NPIV VPORT\n");
  Link(fc / "device", hdir);
  Link(root / "sys/class/fc_host" / host, fc);
  AddInUse(fcDir, 1);
  return 0;
}

// Both names must match the same vport; a right WWPN with a wrong WWNN ends in ENOENT.
int DeleteVport(const fs::path& root, const fs::path& fcDir, const fs::path& hostDir, unsigned n,
                unsigned long long wwpn, unsigned long long wwnn) {
  for (const fs::path& v : Vports(hostDir, n)) {
    const std::string vname = v.filename().string();
    unsigned long long p = 0, q = 0;
    if (!WwnValue(FirstLine(v / "fc_vports" / vname / "port_name"), &p) ||
        !WwnValue(FirstLine(v / "fc_vports" / vname / "node_name"), &q) || p != wwpn || q != wwnn)
      continue;
    std::error_code ec;
    // The host's name is known only from the folder inside the vport, so its class links must be
    // removed before remove_all takes that folder away.
    for (const fs::directory_entry& e : fs::directory_iterator(v, ec)) {
      const std::string host = e.path().filename().string();
      if (host.compare(0, 4, "host") != 0) continue;
      fs::remove(root / "sys/class/scsi_host" / host, ec);
      fs::remove(root / "sys/class/fc_host" / host, ec);
    }
    // Removes the link itself, not the folder it points to.
    fs::remove(root / "sys/class/fc_vports" / vname, ec);
    fs::remove_all(v, ec);
    AddInUse(fcDir, -1);
    return 0;
  }
  return ENOENT;
}

}  // namespace

// Returns 0 or the errno value a real write would fail with. The attribute is settled first, then
// whether the port can carry vports, then the text.
int SimFcHostWrite(const std::string& root, const std::string& fcDir, const std::string& attribute,
                   const std::string& text) {
  std::error_code ec;
  const fs::path fc(fcDir);
  // Follows the "device" link to the real SCSI host folder, whose last component CreateVport uses
  // as the host's name.
  const fs::path hostDir = fs::canonical(fc / "device", ec);
  if (ec) return ENODEV;
  if (attribute == "dev_loss_tmo") {
    char* end = nullptr;
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    errno = 0;
    unsigned long v = strtoul(t.c_str(), &end, 10);
    // The empty text needs its own test, because strtoul reads it as 0 and leaves end at the
    // terminator. "30" with a newline is stored as 30; "30s" is refused.
    if (t.empty() || *end != '\0' || errno != 0 || v > 0xFFFFFFFFul) return EINVAL;
    return Put(fc / attribute, std::to_string(v) + "\n") ? 0 : EIO;
  }
  if (attribute != "vport_create" && attribute != "vport_delete") return EACCES;
  // Only a physical port makes NPIV ports.
  if (!fs::exists(fc / "npiv_vports_inuse")) return EOPNOTSUPP;
  unsigned long long wwpn = 0, wwnn = 0;
  if (!ParseWwns(text, &wwpn, &wwnn)) return EINVAL;
  // An empty root means the machine's own file system.
  const fs::path r = fs::canonical(root.empty() ? std::string("/") : root, ec);
  if (ec) return ENODEV;
  const unsigned n = HostNumber(fc.filename().string());
  return attribute == "vport_create" ? CreateVport(r, fc, hostDir, n, wwpn, wwnn)
                                     : DeleteVport(r, fc, hostDir, n, wwpn, wwnn);
}

}  // namespace sim
}  // namespace vtdm
