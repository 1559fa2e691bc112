// Groups of the extended maker record that only the rivulet and Zr4 drivers
// deliver: a shorter dialogue, names compared with letter case.
#include "EthtoolStats.h"

#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "StatTables.h"

#include <cstdlib>
#include <cstring>
#include <linux/ethtool.h>
#include <sys/socket.h>

namespace {

// Keeps both buffer sizes bounded, as the driver's count is used directly in the allocations.
constexpr uint32_t kExtraStatsMaxStats = 1u << 16;

// True when every request succeeded and the driver reports statistics.
bool ReadExtra(const _ADAPTER_INFO* adapter, const vtdm::stats::Table<vtdm::stats::MakerRow>& table,
               Vt_TSLY_STATISTICS_EX* stats) {
  // Requests go straight to the driver under the interface's own name, without the second attempt
  // under the "p" name that EthtoolOnSocket makes.
  vtdm::Driver& drv = vtdm::GetDriver();
  const char* ifname = adapter->service_name;
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) return false;
  ethtool_drvinfo info;
  memset(&info, 0, sizeof info);
  info.cmd = ETHTOOL_GDRVINFO;
  bool ok = false;
  ethtool_gstrings* names = nullptr;
  ethtool_stats* values = nullptr;
  uint32_t n = 0;
  // A driver that reports no statistics counts as a failure here, as does a count above the limit;
  // both leave ok false and the record untouched.
  if (drv.Ethtool(sock, ifname, &info, sizeof info) >= 0 && info.n_stats > 0 &&
      info.n_stats <= kExtraStatsMaxStats) {
    n = info.n_stats;
    size_t namesLen = sizeof(ethtool_gstrings) + static_cast<size_t>(ETH_GSTRING_LEN) * n;
    size_t valuesLen = sizeof(ethtool_stats) + 8ull * n;
    names = static_cast<ethtool_gstrings*>(calloc(1, namesLen));
    values = static_cast<ethtool_stats*>(calloc(1, valuesLen));
    if (names != nullptr && values != nullptr) {
      names->cmd = ETHTOOL_GSTRINGS;
      names->string_set = ETH_SS_STATS;
      names->len = n;
      values->cmd = ETHTOOL_GSTATS;
      values->n_stats = n;
      // The names are requested first, and the values only if that succeeded. Nothing is stored
      // until both are in, so a failed read never leaves a half-filled group.
      ok = drv.Ethtool(sock, ifname, names, namesLen) >= 0 &&
           drv.Ethtool(sock, ifname, values, valuesLen) >= 0;
    }
  }
  // The remaining work uses only memory, so the socket need not stay open during the matching.
  sockGuard.Reset();
  // Testing ok first matters: without it the loop could read buffers that were not allocated or
  // not filled.
  for (uint32_t i = 0; ok && i < n; ++i) {
    char name[ETH_GSTRING_LEN + 1];
    memcpy(name, names->data + static_cast<size_t>(i) * ETH_GSTRING_LEN, ETH_GSTRING_LEN);
    name[ETH_GSTRING_LEN] = '\0';
    // The search does not stop at a match, so a name listed in several rows fills every field
    // those rows point to.
    for (size_t r = 0; r < table.count; ++r) {
      if (strcmp(name, table.rows[r].name) != 0) continue;
      // The row holds the field's byte offset in the record, and exactly 8 bytes are copied, so a
      // row must point to a 64-bit field.
      memcpy(reinterpret_cast<char*>(stats) + table.rows[r].offset, &values->data[i], 8);
    }
  }
  free(names);
  free(values);
  return ok;
}

}  // namespace

int GetRvuStats(const _ADAPTER_INFO* adapter, Vt_TSLY_STATISTICS_EX* stats) {
  return ReadExtra(adapter, vtdm::stats::kRvuExtraTable, stats) ? 0 : 28;
}

int GetK8YXXAdditionalStats(const _ADAPTER_INFO* adapter, Vt_TSLY_STATISTICS_EX* stats) {
  return ReadExtra(adapter, vtdm::stats::kOzdeExtraTable, stats) ? 0 : 1;
}
