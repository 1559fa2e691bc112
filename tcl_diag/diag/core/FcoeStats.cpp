// FCoE counters of a Zr4 storage function: the kernel's FC host statistics.
#include "VtmapiStatistics.h"

#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

// The position in this list is the slot number in FCoEK8YxxStats, so entries must not be
// reordered. For example, "dumped_frames" fills slot 0 and "rx_frames" slot 25. The null entry
// holds place 24, which no file fills.
const char* const kFcoeStatFiles[kFcoeStatSlots] = {
    "dumped_frames",        "error_frames",          "fc_no_free_exch",
    "fc_no_free_exch_xid",  "fc_non_bls_resp",       "fcp_control_requests",
    "fcp_frame_alloc_failures", "fcp_input_megabytes", "fcp_input_requests",
    "fcp_output_megabytes", "fcp_output_requests",   "fcp_packet_aborts",
    "fcp_packet_alloc_failures", "fc_seq_not_found", "fc_xid_busy",
    "fc_xid_not_found",     "invalid_crc_count",     "invalid_tx_word_count",
    "link_failure_count",   "lip_count",             "loss_of_signal_count",
    "loss_of_sync_count",   "nos_count",             "prim_seq_protocol_err_count",
    nullptr,                "rx_frames",             "rx_words",
    "seconds_since_last_reset", "tx_frames",         "tx_words",
};

// Walks the host's statistics directory and stores each file whose name is in the list. A slot
// without a file keeps the caller's value, so the record should be zeroed beforehand. Results are
// 0, 128 when the directory cannot be opened, and 28 when a read fails.
VTMAPI_STATUS GetK8YxxFcoEStats(const char* fcHost, FCoEK8YxxStats* stats) {
  char dir[256];
  int n = snprintf(dir, sizeof dir, "/sys/class/fc_host/%s/statistics/", fcHost);
  // A host name too long for the path is no host of this system.
  DIR* d = n > 0 && static_cast<size_t>(n) < sizeof dir && strchr(fcHost, '/') == nullptr
               ? opendir(vtdm::RootPath(dir).c_str())
               : nullptr;
  if (d == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "GetK8YxxFcoEStats(): %s is not existing\n", dir);
    return 128;
  }
  LogMsg(VTMAPI_LOG_INFO, "GetK8YxxFcoEStats(): %s IS existing\n", dir);
  while (dirent* e = readdir(d)) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    char path[128];
    // A path that does not fit is treated like a file that cannot be opened: the entry is skipped
    // and the walk goes on.
    n = snprintf(path, sizeof path, "/sys/class/fc_host/%s/statistics/%s", fcHost, e->d_name);
    int fd = n > 0 && static_cast<size_t>(n) < sizeof path
                 ? open(vtdm::RootPath(path).c_str(), O_RDONLY | O_CLOEXEC)
                 : -1;
    if (fd < 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "GetK8YxxFcoEStats(): open failure %s\n", e->d_name);
      continue;
    }
    // One byte is held back from the read, so the zeroed buffer always ends the text for strtoull.
    char text[128] = {};
    ssize_t got = pread(fd, text, sizeof text - 1, 0);
    close(fd);
    // A failed read ends the whole walk, unlike a failed open. Slots stored from earlier files
    // stay filled although the result is 28.
    if (got < 0) {
      closedir(d);
      LogMsg(VTMAPI_LOG_DEBUG, "GetK8YxxFcoEStats(): pread() failure\n");
      return 28;
    }
    // The kernel prints these counters as "0x" and hexadecimal digits.
    uint64_t value = strtoull(text, nullptr, 16);
    // File names without an entry match nothing and are dropped. A text of "0x1f" stores 31 in the
    // matching slot.
    for (uint32_t i = 0; i < kFcoeStatSlots; ++i)
      if (kFcoeStatFiles[i] != nullptr && strcmp(kFcoeStatFiles[i], e->d_name) == 0)
        stats->slot[i] = value;
  }
  closedir(d);
  return 0;
}
