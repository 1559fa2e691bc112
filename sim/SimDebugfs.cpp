// Debugfs command files of the simulated kzx2x and ozd drivers (the command
// set is listed in DriverSeam.h).
#include "SimRequests.h"

#include <cerrno>
#include <cstdio>
#include <linux/ethtool.h>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace vtdm {
namespace sim {
namespace {

// FEC type codes of the debugfs protocol and the kernel's FEC bits.
struct FecCode {
  uint32_t code;
  uint32_t bits;
};
constexpr FecCode kFecCodes[] = {
    {1, ETHTOOL_FEC_OFF}, {2, ETHTOOL_FEC_BASER}, {4, ETHTOOL_FEC_RS}, {8, ETHTOOL_FEC_AUTO}};

// Base 0 lets a word be decimal, hex or octal: 16, 0x10 and 020 are the same number. The whole
// word must be used up, so 12x is refused, and *v keeps its old value on failure.
bool ParseNumber(const std::string& w, uint64_t* v) {
  if (w.empty()) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long x = strtoull(w.c_str(), &end, 0);
  if (errno != 0 || *end != '\0') return false;
  *v = x;
  return true;
}

int RegCommand(SimPort& p, const std::vector<std::string>& w, std::string* answer) {
  uint64_t off = 0, val = 0;
  // The offset must be a multiple of 4 and leave a whole register inside BAR 0, so kSimBar0Size -
  // 4 is the last one accepted.
  if (w.size() < 2 || !ParseNumber(w[1], &off) || off % 4 || off > kSimBar0Size - 4) return EINVAL;
  if (w[0] == "reg_read") {
    char b[24];
    // Values are printed as signed decimal: a register holding 0xFFFFFFFF answers -1.
    snprintf(b, sizeof b, "%d\n", static_cast<int32_t>(p.ReadReg(0, static_cast<uint32_t>(off))));
    *answer = b;
    return 0;
  }
  // A value wider than 32 bits is refused here, since the cast below would silently cut it.
  if (w.size() < 3 || !ParseNumber(w[2], &val) || val > 0xFFFFFFFFull) return EINVAL;
  p.WriteReg(0, static_cast<uint32_t>(off), static_cast<uint32_t>(val));
  *answer = "0\n";
  return 0;
}

int FecCommand(SimPort& p, const std::vector<std::string>& w, std::string* answer) {
  if (!p.family().fec) return EINVAL;
  if (w[0] == "get_fec") {
    uint32_t bits = static_cast<uint32_t>(p.U("fec_configured", ETHTOOL_FEC_AUTO));
    uint32_t code = 16;  // none
    // The loop does not stop at a match, so with several bits configured the last table row wins:
    // BASER and RS together answer 4.
    for (const FecCode& c : kFecCodes)
      if (bits & c.bits) code = c.code;
    *answer = std::to_string(code) + "\n";
    return 0;
  }
  uint64_t code = 0;
  if (w.size() < 2 || !ParseNumber(w[1], &code)) return EINVAL;
  for (const FecCode& c : kFecCodes) {
    // Codes are compared whole and not as a mask, so 3 is refused, and so is the 16 that get_fec
    // may answer.
    if (c.code == code) {
      p.Set("fec_configured", Hex(c.bits));
      *answer = "0\n";
      return 0;
    }
  }
  return EINVAL;
}

int SfpCommand(SimPort& p, const std::vector<std::string>& w, std::string* answer) {
  uint64_t addr = 0;
  if (w.size() < 2 || !ParseNumber(w[1], &addr) || (addr != 0xA0 && addr != 0xA2)) return EINVAL;
  if (p.desc().module == SimModule::kNone) return EIO;
  uint8_t page[256];
  // module.bin holds the two pages back to back: 0xA0 is bytes 0 to 255, 0xA2 bytes 256 to 511.
  if (!p.ReadImage("module.bin", addr == 0xA0 ? 0 : 256, page, sizeof page)) return EIO;
  static const char kDigits[] = "0123456789abcdef";
  answer->clear();
  for (uint8_t b : page) {
    *answer += kDigits[b >> 4];
    *answer += kDigits[b & 0xF];
  }
  *answer += '\n';
  return 0;
}

}  // namespace

// Runs one command written to a debugfs node and returns 0 or an errno value. The driver commits
// the port afterwards and keeps the answer for later reads; after an error the handle still holds
// its previous answer.
int SimDebugfsCommand(SimPort& p, const std::string& node, const std::string& command,
                      std::string* answer) {
  std::istringstream in(command);
  std::vector<std::string> w;
  // Splitting at white space also drops the newline that a shell's echo adds.
  for (std::string x; in >> x;) w.push_back(x);
  if (w.empty()) return EINVAL;
  // An injected fault is looked up before the node is checked, so it also hits a command this node
  // does not have.
  if (int e = p.Fault("debugfs." + w[0])) return e;
  bool tests = node == "kzx2x.tests" || node == "ozd.tests";
  if (tests && (w[0] == "reg_read" || w[0] == "reg_write")) return RegCommand(p, w, answer);
  if (node == "ozd.tests" && (w[0] == "get_fec" || w[0] == "set_fec"))
    return FecCommand(p, w, answer);
  if (node == "ozd.phy" && w[0] == "read_sfp") return SfpCommand(p, w, answer);
  if (node == "ozd.tests" && w[0] == "get_mfw_media") {
    // The management firmware's media code: 1 optical module, 0 none, unless set.
    *answer = std::to_string(p.U("mfw_media", p.desc().module == SimModule::kNone ? 0 : 1)) + "\n";
    return 0;
  }
  // Only the first eight characters are compared, so the whole nvm_cfg_ group goes to one handler.
  if (node == "ozd.tests" && w[0].compare(0, 8, "nvm_cfg_") == 0)
    return SimNvmCfgCommand(p, w, answer);
  if (node == "kzx2x.tests" && w[0] == "lldp_get") return SimLldpCommand(p, w, answer);
  return EINVAL;
}

}  // namespace sim
}  // namespace vtdm
