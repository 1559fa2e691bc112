// The packet totals of an interface from /proc/net/dev.
#include "EthtoolStats.h"

#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// RootPath is applied to this path when the file is opened; the log shows the path as written
// here.
constexpr const char* kProcNetDev = "/proc/net/dev";
// get_interface_name trusts its caller to pass a name buffer of at least this size.
constexpr size_t kNameSize = 256;

// The order is the column order of the file, eight received and eight sent; ReadFields goes by
// position alone, so a moved entry shifts counters into wrong fields.
uint64_t proc_stats::*const kVersion3[] = {
    &proc_stats::rx_bytes,       &proc_stats::rx_packets,     &proc_stats::rx_errors,
    &proc_stats::rx_dropped,     &proc_stats::rx_fifo_errors, &proc_stats::rx_frame_errors,
    &proc_stats::rx_compressed,  &proc_stats::rx_multicast,   &proc_stats::tx_bytes,
    &proc_stats::tx_packets,     &proc_stats::tx_errors,      &proc_stats::tx_dropped,
    &proc_stats::tx_fifo_errors, &proc_stats::collisions,     &proc_stats::tx_carrier_errors,
    &proc_stats::tx_compressed};
// Thirteen columns: six received, seven sent, with no compressed or multicast ones.
uint64_t proc_stats::*const kVersion2[] = {
    &proc_stats::rx_bytes,       &proc_stats::rx_packets,      &proc_stats::rx_errors,
    &proc_stats::rx_dropped,     &proc_stats::rx_fifo_errors,  &proc_stats::rx_frame_errors,
    &proc_stats::tx_bytes,       &proc_stats::tx_packets,      &proc_stats::tx_errors,
    &proc_stats::tx_dropped,     &proc_stats::tx_fifo_errors,  &proc_stats::collisions,
    &proc_stats::tx_carrier_errors};
// Eleven columns, without byte counts: five received, six sent.
uint64_t proc_stats::*const kVersion1[] = {
    &proc_stats::rx_packets,     &proc_stats::rx_errors,      &proc_stats::rx_dropped,
    &proc_stats::rx_fifo_errors, &proc_stats::rx_frame_errors, &proc_stats::tx_packets,
    &proc_stats::tx_errors,      &proc_stats::tx_dropped,     &proc_stats::tx_fifo_errors,
    &proc_stats::collisions,     &proc_stats::tx_carrier_errors};

// The table's length decides how many numbers are read; text after them is ignored.
template <size_t N>
void ReadFields(const char* text, proc_stats* s, uint64_t proc_stats::*const (&fields)[N]) {
  for (auto f : fields) {
    char* end = nullptr;
    // Where no number is found strtoull gives 0, so "5 7" under version 3 sets rx_bytes 5,
    // rx_packets 7 and rx_errors 0, and the later fields keep their values.
    s->*f = strtoull(text, &end, 10);
    if (end == text) break;  // a short line leaves the rest as they were
    text = end;
  }
}

}  // namespace

// "compressed" must be looked for first, because a header that has it names "bytes" too.
int get_procnetdev_version(const char* header) {
  if (strstr(header, "compressed") != nullptr) return 3;
  if (strstr(header, "bytes") != nullptr) return 2;
  return 1;
}

// Copies the name and returns where the counters start: "  eth0: 12 3" gives "eth0" and " 12 3".
// Without a colon it stops at the first blank or the end of the line.
const char* get_interface_name(char* name, const char* line) {
  while (isspace(static_cast<unsigned char>(*line))) ++line;
  size_t n = 0;
  const char* p = line;
  while (*p != '\0' && !isspace(static_cast<unsigned char>(*p))) {
    if (*p == ':') {
      // An alias line ("eth0:1:") keeps the first colon and its digits.
      const char* q = p + 1;
      while (isdigit(static_cast<unsigned char>(*q))) ++q;
      // Digits after a colon belong to the name only when another colon follows: "eth0:1:500"
      // gives "eth0:1" and "500", while "eth0:500 7" gives "eth0" and "500 7".
      if (q > p + 1 && *q == ':') {
        for (const char* c = p; c < q; ++c)
          if (n < kNameSize - 1) name[n++] = *c;
        p = q;
      }
      name[n] = '\0';
      return p + 1;
    }
    // An overlong name is cut to 255 characters, but the scan goes on so that the returned pointer
    // still lies past all of it.
    if (n < kNameSize - 1) name[n++] = *p;
    ++p;
  }
  name[n] = '\0';
  return p;
}

// Multicast and byte counts that the older layouts lack are set to 0 here; the two compressed
// counters keep whatever the caller had in them.
int get_proc_stats_fields(const char* text, proc_stats* stats, int version) {
  switch (version) {
    case 3:
      ReadFields(text, stats, kVersion3);
      break;
    case 2:
      ReadFields(text, stats, kVersion2);
      stats->rx_multicast = 0;
      break;
    default:
      ReadFields(text, stats, kVersion1);
      stats->rx_bytes = stats->tx_bytes = stats->rx_multicast = 0;
      break;
  }
  return 0;
}

// Answers 21 only when the file cannot be opened. An interface that is not listed also gives 0,
// with stats unchanged.
int get_nicstats_proc(const char* ifname, proc_stats* stats) {
  FILE* f = fopen(vtdm::RootPath(kProcNetDev).c_str(), "re");
  if (f == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "get_nicstats_proc()Failed to open [%s]\n", kProcNetDev);
    return 21;
  }
  char line[512];
  int version = 1;
  // Two header lines come before the interfaces, and the second one names the columns. Both must
  // be consumed here, or the loop below would parse them as interfaces.
  if (fgets(line, sizeof line, f) != nullptr && fgets(line, sizeof line, f) != nullptr)
    version = get_procnetdev_version(line);
  char name[kNameSize];
  while (fgets(line, sizeof line, f) != nullptr) {
    const char* counters = get_interface_name(name, line);
    // The whole name must match, so "eth1" does not take the line of "eth10".
    if (strcmp(name, ifname) == 0) {
      get_proc_stats_fields(counters, stats, version);
      break;
    }
  }
  fclose(f);
  return 0;
}
