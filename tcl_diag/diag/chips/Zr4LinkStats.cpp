// FEC data, link data and RoCE counters of a Zr4 port (Zr4Stats.h).
#include "Zr4Stats.h"

#include "AdapterInfo.h"
#include "ChipSupport.h"
#include "DriverSeam.h"
#include "SysRoot.h"
#include "TextFiles.h"
#include "VtmapiStatus.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <new>
#include <string>
#include <sys/stat.h>

namespace vtdm {
namespace zr4 {
const char* const kRoceStatNames[kRoceStatSlots] = {
    "sent_bytes",          "sent_pkts",          "rcv_bytes",
    "rcv_pkts",            "icrc_errors",        "retransmit_events",
    "silent_drops",        "rnr_nacks_sent",     "ecn_pkt_rcv",
    "cnp_pkt_rcv",         "cnp_pkt_sent",       "cnp_pkt_reject",
    "implied_nak_seq_err", "duplicate_request",  "local_ack_timeout_err",
    "out_of_sequence",     "packet_seq_err",     "rnr_nak_retry_err",
    "req_cqe_error",       "req_remote_access_errors", "req_remote_invalid_request",
    "resp_cqe_error",      "resp_local_length_error",  "resp_remote_access_errors",
};
}  // namespace zr4
}  // namespace vtdm

namespace {

using namespace vtdm::zr4;
using namespace vtdm::chipregs;

constexpr const char* kZr4LinkStatsRdmaClass = "/sys/class/infiniband";
constexpr size_t kMaxStatsFile = 64 * 1024;

// The port of the chip whose blocks hold the adapter's data; false when the
// port cannot be identified.
bool PortOf(_ADAPTER_INFO* adapter, uint32_t* port) {
  if (UpdateK8YxxAdapterInfo(adapter) != 0) return false;
  *port = adapter->port_id;
  return true;
}

// The RDMA device whose network interface is the adapter's: 0 with the
// name, 200 when there is none, or the errno of the listing.
uint32_t Zr4LinkStatsFindRdmaDevice(const _ADAPTER_INFO* adapter, std::string* device) {
  std::string cls = vtdm::RootPath(kZr4LinkStatsRdmaClass);
  DIR* d = opendir(cls.c_str());
  if (d == nullptr) return errno == ENOENT ? VTMAPI_FEATURE_NOT_AVAILABLE : static_cast<uint32_t>(errno);
  size_t n = strnlen(adapter->service_name, IFNAMSIZ);
  uint32_t result = VTMAPI_FEATURE_NOT_AVAILABLE;
  if (n > 0 && n < IFNAMSIZ) {
    std::string ifname(adapter->service_name, n);
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      struct stat st;
      if (stat((cls + "/" + e->d_name + "/device/net/" + ifname).c_str(), &st) == 0) {
        *device = e->d_name;
        result = 0;
        break;
      }
    }
  }
  closedir(d);
  return result;
}

// The whole statistics file through the driver seam; false when it cannot
// be opened or read.
bool ReadStatsFile(const std::string& path, std::string* text) {
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle hGuard = vtdm::OpenNode(path, O_RDONLY);
  const int h = hGuard.Get();
  if (h < 0) return false;
  char buf[4096];
  bool ok = true;
  for (off_t off = 0; text->size() < kMaxStatsFile;) {
    ssize_t got = drv.Pread(h, buf, sizeof buf, off);
    if (got < 0) ok = false;
    if (got <= 0) break;
    text->append(buf, static_cast<size_t>(got));
    off += got;
  }
  return ok;
}

}  // namespace

uint32_t get_fec_data(_ADAPTER_INFO* adapter, uint32_t* mode, uint32_t* corrected,
                      uint32_t* uncorrected) {
  uint32_t port = 0;
  if (!PortOf(adapter, &port)) return 1;
  uint32_t base = kZr4RegFecBase + port * kZr4RegFecPortStride;
  uint32_t* const out[] = {mode, corrected, uncorrected};
  for (uint32_t i = 0; i < 3; ++i)
    if (uint32_t err = reg_read(adapter, base + 4 * i, out[i])) return err;
  return 0;
}

uint32_t get_link_data(_ADAPTER_INFO* adapter, uint64_t* slots) {
  uint32_t port = 0;
  if (!PortOf(adapter, &port)) return 1;
  uint32_t base = kZr4RegLinkDataBase + port * kZr4RegLinkDataPortStride;
  for (uint32_t i = 0; i < kLinkDataSlots; ++i) {
    uint32_t v = 0;
    if (uint32_t err = reg_read(adapter, base + 4 * i, &v)) return err;
    slots[i] = v;
  }
  return 0;
}

uint32_t get_K8Yxx_roce_stats(const _ADAPTER_INFO* adapter, uint64_t* slots) {
  std::string device;
  if (uint32_t err = Zr4LinkStatsFindRdmaDevice(adapter, &device)) return err;
  std::string text;
  try {
    if (!ReadStatsFile("/sys/kernel/debug/ozdr/" + device + "/stats", &text))
      return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  } catch (const std::bad_alloc&) {
    return VTMAPI_MEMALLOC;
  }
  // One "name: value" line per counter; names the driver adds are ignored.
  for (const std::string& line : vtdm::SplitLines(text)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    size_t start = name.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    name.erase(0, start);
    for (uint32_t i = 0; i < kRoceStatSlots; ++i)
      if (name == kRoceStatNames[i]) slots[i] = strtoull(line.c_str() + colon + 1, nullptr, 10);
  }
  return 0;
}
