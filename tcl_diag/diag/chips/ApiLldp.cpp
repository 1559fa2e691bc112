// LLDP data of a Morvik port, as the driver's LLDP agent keeps it: its
// configuration, its admin status, the neighbour's Chassis ID and Port ID
// TLVs and the port's own identifiers. The driver's debugfs "tests" file
// answers "lldp_get" with one "<key> <values>" line per item (DriverSeam.h).
#include "ChipApiServices.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "DriverSeam.h"
#include "TextFiles.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The whole answer: two TLVs of up to 258 bytes as hexadecimal text and a
// few short lines.
constexpr size_t kApiLldpAnswerMax = 4096;

uint32_t Exchange(const std::string& node, const char* command, std::string* answer) {
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle hGuard = vtdm::OpenNode(node, O_RDWR);
  const int h = hGuard.Get();
  if (h < 0) return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  std::vector<char> text(kApiLldpAnswerMax + 1, '\0');
  size_t len = strlen(command);
  ssize_t n = -1;
  if (drv.Pwrite(h, command, len, 0) == static_cast<ssize_t>(len)) n = drv.Pread(h, text.data(), kApiLldpAnswerMax, 0);
  hGuard.Reset();
  if (n < 0) return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  answer->assign(text.data(), static_cast<size_t>(n));
  return VTMAPI_OK;
}

// Hexadecimal text into at most `words` words, four bytes each, the first
// byte in the most significant one; the rest of the words zeroed. False for
// text that is not whole bytes of hex or does not fit; "-" (none) zeroes
// them.
bool PackHex(const std::string& hex, uint32_t* out, size_t words) {
  memset(out, 0, words * 4);
  if (hex == "-") return true;
  if (hex.size() % 2 != 0 || hex.size() / 2 > words * 4) return false;
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    char byte[3] = {hex[2 * i], hex[2 * i + 1], '\0'};
    char* end = nullptr;
    unsigned long v = strtoul(byte, &end, 16);
    if (end != byte + 2) return false;
    out[i / 4] |= static_cast<uint32_t>(v) << (8 * (3 - i % 4));
  }
  return true;
}

// Unsigned decimal numbers of a line; false when one is not.
bool Numbers(std::istringstream& in, uint32_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    std::string w;
    if (!(in >> w)) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long v = strtoul(w.c_str(), &end, 10);
    if (w[0] == '-' || *end != '\0' || errno != 0 || v > 0xFFFFFFFFul) return false;
    out[i] = static_cast<uint32_t>(v);
  }
  return true;
}

// Fills the record from the answer; false when a line does not read.
bool ApiLldpParse(const std::string& answer, Vt_LLDP_PARAMS* p) {
  for (const std::string& line : vtdm::SplitLines(answer)) {
    std::istringstream in(line);
    std::string key, hex;
    if (!(in >> key)) continue;
    if (key == "admin_status") {
      if (!Numbers(in, &p->admin_status, 1)) return false;
    } else if (key == "cfg") {
      uint32_t v[6];
      if (!Numbers(in, v, 6)) return false;
      p->cfg.overwrite_settings = v[0];
      p->cfg.msg_tx_hold = v[1];
      p->cfg.msg_fast_tx = v[2];
      p->cfg.tx_credit_max = v[3];
      p->cfg.msg_tx_interval = v[4];
      p->cfg.tx_fast = v[5];
    } else if (key == "remote_chassis_id" || key == "remote_port_id" || key == "local_chassis_id" ||
               key == "local_port_id") {
      if (!(in >> hex)) return false;
      bool ok = key == "remote_chassis_id" ? PackHex(hex, p->remote_chassis_id, 65)
                : key == "remote_port_id"  ? PackHex(hex, p->remote_port_id, 65)
                : key == "local_chassis_id" ? PackHex(hex, p->local_chassis_id, 2)
                                            : PackHex(hex, p->local_port_id, 2);
      if (!ok) return false;
    }
  }
  return true;
}

}  // namespace

uint32_t GetLldpParams(_ADAPTER_INFO* adapter, Vt_LLDP_PARAMS* params) {
  if (params->version != VT_LLDP_PARAMS_VERSION) return VTMAPI_UNSUPPORTED_VERSION;
  std::string answer;
  uint32_t s = Exchange(vtdm::chips::Kzx2xDebugfsNode(adapter, "tests"), "lldp_get\n", &answer);
  if (s != VTMAPI_OK) return s;
  // Filled in a copy so that an answer that does not read leaves the caller's
  // record as it was.
  Vt_LLDP_PARAMS p = *params;
  if (!ApiLldpParse(answer, &p)) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetLldpParams() %s: unreadable answer\n", adapter->service_name);
    return VTMAPI_INVALID_DATA_FROM_DRIVER;
  }
  *params = p;
  return VTMAPI_OK;
}
